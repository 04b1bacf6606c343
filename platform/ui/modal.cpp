#include "platform/ui/modal.h"

#include "platform/ui/qt_translations.h"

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
    applyQtTranslations();  // Qt's own texts of the form (a file dialog) in the interface language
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
