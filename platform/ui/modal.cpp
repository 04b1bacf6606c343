#include "platform/ui/modal.h"

namespace ui {
namespace {
ModalDriver& driver() {
    static ModalDriver d;
    return d;
}
} // namespace

void setModalDriver(ModalDriver d) { driver() = std::move(d); }
ModalDriver modalDriver() { return driver(); }

int execModal(QDialog& form) {
    if (driver()) {
        ModalDriver d = driver();  // the driver may open further modal forms
        form.setModal(true);
        form.show();
        int result = d(form);
        form.hide();
        return result;
    }
    return form.exec();
}

} // namespace ui
