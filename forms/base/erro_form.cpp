#include "forms/base/erro_form.h"

#include "platform/core/errors.h"
#include "platform/ui/message_box.h"

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) { setObjectName("F_Erro"); }

void TF_Erro::Translate(const std::exception& e) {
    if (dynamic_cast<const core::Abort*>(&e)) return;
    ui::showMessage(ui::MsgKind::Error, core::messageOf(e));
}
