#pragma once
// The page "Contribuição" of the detail form: the outgoing documents with their check flags, the summary of the
// contribution, the other revenues and the gross revenue with its apportionment percentages.
#include "platform/db/update_sql.h"

#include <QObject>

class QToolButton;
class TF_ApuracaoPISCOFINSDetalhe;

class PaginaContribuicao : public QObject {
    Q_OBJECT
public:
    explicit PaginaContribuicao(TF_ApuracaoPISCOFINSDetalhe& form);

    void carregarContribuicao();
    /// Reopens the gross revenue when it is closed or was read with another return-deduction choice, and shows
    /// the returns column only when returns are deducted.
    void TabSheet2Show();
    void B_SelecionarTodos_NFSClick();
    void B_DesmarcarTodos_NFSClick();
    void B_InverterSelecao_NFSClick();

    QToolButton *B_SelecionarTodos_NFS, *B_DesmarcarTodos_NFS, *B_InverterSelecao_NFS;
    db::UpdateSQL Upd_NotasSaida;

private:
    void defineColunas();
    TF_ApuracaoPISCOFINSDetalhe& f_;
};
