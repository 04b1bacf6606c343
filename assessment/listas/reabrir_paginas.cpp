// The refreshes the entry lists ask of the detail form after each action. The contribution summary and the credits
// by credit base belong to the contribution and credits pages, which fill these in; the contribution-base list
// reopens itself.
#include "assessment/apuracao_detalhe_form.h"

void TF_ApuracaoPISCOFINSDetalhe::reabrirResumoContribuicao() {}

void TF_ApuracaoPISCOFINSDetalhe::reabrirCreditosBaseCredito() {}

void TF_ApuracaoPISCOFINSDetalhe::reabrirAjustesBC() {
    Q_PC_Ajuste_Contribuicao_BC.close();
    Q_PC_Ajuste_Contribuicao_BC.bind("id_apuracao_pis_cofins", registro()["ID_APURACAO_PIS_COFINS"].value());
    Q_PC_Ajuste_Contribuicao_BC.open();
}
