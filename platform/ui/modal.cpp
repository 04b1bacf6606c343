#include "platform/ui/modal.h"

#include "platform/ui/qt_translations.h"

#include <QApplication>
#include <QFileDialog>
#include <QLayout>
#include <QScreen>
#include <algorithm>

namespace ui {
namespace {
ModalDriver& driver() {
    static ModalDriver d;
    return d;
}
} // namespace

void setModalDriver(ModalDriver d) { driver() = std::move(d); }
ModalDriver modalDriver() { return driver(); }

namespace {
// The window a form opens over: its owner's; without one, the active window or, when none is active yet (the
// last one is coming back), the visible window on top.
QWidget* ownerOf(QWidget& form) {
    QWidget* owner = form.parentWidget() ? form.parentWidget()->window() : QApplication::activeWindow();
    if (owner == &form || (owner && !owner->isVisible())) owner = nullptr;
    if (!owner && !form.parentWidget())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &form && w->isVisible() && !w->isMinimized() && !(w->windowFlags() & Qt::Popup)) owner = w;
    return owner;
}
} // namespace

void placeOnScreen(QWidget& form) {
    QWidget* owner = ownerOf(form);
    QScreen* screen = owner ? owner->screen() : form.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window's frame as the owner has it (the form's own is known only once it is shown).
    QMargins frame;
    if (owner) {
        const QRect f = owner->frameGeometry(), g = owner->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const QSize room(area.width() - frame.left() - frame.right(), area.height() - frame.top() - frame.bottom());
    // The size the form will show at: its layout's minimum is known once the layout has run.
    form.ensurePolished();
    if (QLayout* l = form.layout()) l->activate();
    const QSize size = form.size().boundedTo(room).expandedTo(form.minimumSize());
    if (size != form.size()) form.resize(size);
    const QSize outer = size.grownBy(frame);
    // Over the middle of its owner (of the screen when it has none), wholly on the screen; the same place each
    // time it opens, whatever the window manager made of its last position.
    const QPoint middle = owner ? owner->frameGeometry().center() : area.center();
    const int x = std::clamp(middle.x() - outer.width() / 2, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(middle.y() - outer.height() / 2, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    // The client area by itself: a window not yet shown has no frame to place.
    form.setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), size));
}

int execModal(QDialog& form) {
    applyQtTranslations();  // Qt's own texts of the form (a file dialog) in the interface language
    if (auto* files = qobject_cast<QFileDialog*>(&form)) prepareFileDialog(*files);
    if (!form.isVisible()) placeOnScreen(form);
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
