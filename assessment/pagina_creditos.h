#pragma once
// The page "Créditos" of the detail form: the incoming documents with their credit bases split by destination and
// their check flags, and the summary of the credits by credit type and credit base.
#include "platform/db/update_sql.h"

#include <QObject>

class QToolButton;
class TF_ApuracaoPISCOFINSDetalhe;

class PaginaCreditos : public QObject {
    Q_OBJECT
public:
    explicit PaginaCreditos(TF_ApuracaoPISCOFINSDetalhe& form);

    void carregarCreditos();
    /// Gives a credit list the six apportionment percentages of the gross revenue as it stands now (when it is
    /// open); whether any of them changed.
    bool aplicaPercentuais(db::Query& q);
    void B_SelecionarTodos_NFEClick();
    void B_DesmarcarTodos_NFEClick();
    void B_InverterSelecao_NFEClick();

    QToolButton *B_SelecionarTodos_NFE, *B_DesmarcarTodos_NFE, *B_InverterSelecao_NFE;
    db::UpdateSQL Upd_NotasEntrada;

private:
    TF_ApuracaoPISCOFINSDetalhe& f_;
};
