#include "assessment/pagina_documentos.h"

#include "assessment/coluna_conferido.h"
#include "forms/base/db_controls.h"

namespace paginas {

const char* const kEscopo =
    "(SELECT :CODIGO_EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND COLIGADA = 0)";

QString noPeriodo(const QString& coluna) {
    return QStringLiteral("%1 >= DATE(:DATA_INICIAL) AND %1 < DATE(:DATA_FINAL, '+1 day')").arg(coluna);
}

void marcaTodas(TDBGrid* grid, const QString& campo, Marcacao m) {
    db::Dataset* ds = grid->dataset();
    if (!ds || !ds->active() || ds->isEmpty()) return;
    const int coluna = ds->fieldIndex(campo);
    ds->first();
    ds->disableControls();
    struct Reativa {
        db::Dataset* ds;
        ~Reativa() { ds->enableControls(); }
    } reativa{ds};
    for (int row = 0; row < ds->recordCount(); ++row) {
        const int atual = int(ds->valueAt(row, coluna).toInt());
        const int novo = m == Marcacao::Marcar ? 1 : m == Marcacao::Desmarcar ? 0 : (atual == 0 ? 1 : 0);
        ColunaConferido::marca(grid, campo, row, novo);
    }
}

void preparaConferido(db::UpdateSQL& upd, bool comPresumido) {
    upd.modifySQL = QStringList{
        QStringLiteral("UPDATE ITEM_NOTA SET"),
        QStringLiteral("  CONFERIDO = :CONFERIDO,"),
        QStringLiteral("  USUARIO_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN USER() END,"),
        QStringLiteral("  DATA_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN SYSDATE() END") +
            (comPresumido ? QStringLiteral(",") : QString())};
    if (comPresumido) upd.modifySQL << QStringLiteral("  CREDITO_PRESUMIDO_PIS_COFINS = :CREDITO_PRESUMIDO_PIS_COFINS");
    upd.modifySQL << QStringLiteral("WHERE ID_ITEM_NOTA = :OLD_ID_ITEM_NOTA");
}

} // namespace paginas
