#pragma once
// What the two document pages share: the check flag of an invoice item saved in its own transaction, the bulk
// ticking of a grid's rows, and the statements' company scope and period.
#include "forms/base/grid_bands.h"
#include "platform/db/update_sql.h"

#include <QString>
#include <functional>
#include <vector>

class QObject;
class QToolButton;
class QWidget;

class TDBGrid;
namespace lancamentos {
class RodapeLista;
}

namespace paginas {

/// The company of the list and its own branches (parameter :CODIGO_EMPRESA).
extern const char* const kEscopo;
/// A date column within :DATA_INICIAL and :DATA_FINAL (whole days).
QString noPeriodo(const QString& coluna);

enum class Marcacao { Marcar, Desmarcar, Inverter };
/// Every row of the grid in the order it shows them (as the user sorted it), from the first: edit, flag 1, 0 or flipped, post (each saved on its own).
/// An empty list stays as it is; a failure stops the run, the rows before it stay saved.
void marcaTodas(TDBGrid* grid, const QString& campo, Marcacao m);

/// The page's check column and, above the grid, "Marcar todas", "Desmarcar todas" and "Inverter"
/// (B_SelecionarTodos_<sufixo>, B_DesmarcarTodos_<sufixo>, B_InverterSelecao_<sufixo>); a click runs `acao`.
struct BotoesMarcacao {
    QToolButton *marcar, *desmarcar, *inverter;
};
BotoesMarcacao preparaMarcacao(QWidget* pagina, TDBGrid* grid, const QString& sufixo, QObject* contexto,
                               std::function<void(Marcacao)> acao);

/// The captions of the columns both document grids show (the invoice, its participant, the item, PIS and COFINS).
void rotulaColunasDasNotas(db::Dataset& ds);

/// The bands above a grid (none when `bandas` is empty) and the footer with the sums of `somados` under it (none
/// when empty); the footer, or null.
lancamentos::RodapeLista* preparaBandasERodape(TDBGrid* grid, std::vector<GridBand> bandas, const QStringList& somados);

/// The update object of the check flags of ZOLVA_NFE.ITEM_NOTA (with the presumed-credit percentage when asked).
void preparaConferido(db::UpdateSQL& upd, bool comPresumido);

} // namespace paginas
