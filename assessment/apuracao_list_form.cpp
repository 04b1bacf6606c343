#include "assessment/apuracao_list_form.h"

TF_ApuracaoPisCofins* F_ApuracaoPisCofins = nullptr;

TF_ApuracaoPisCofins::TF_ApuracaoPisCofins(QWidget* parent) : QDialog(parent) {
    setObjectName("F_ApuracaoPisCofins");
    setWindowTitle(QStringLiteral("Registro de Apuração PIS/COFINS"));
    resize(900, 600);
}
