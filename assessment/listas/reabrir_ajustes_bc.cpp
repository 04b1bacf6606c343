// The contribution-base list reopens itself after each action (the other lists reopen the summaries of their
// pages).
#include "assessment/apuracao_detalhe_form.h"

void TF_ApuracaoPISCOFINSDetalhe::reabrirAjustesBC() {
    Q_PC_Ajuste_Contribuicao_BC.close();
    Q_PC_Ajuste_Contribuicao_BC.bind("id_apuracao_pis_cofins", registro()["ID_APURACAO_PIS_COFINS"].value());
    Q_PC_Ajuste_Contribuicao_BC.open();
}
