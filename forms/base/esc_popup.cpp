#include "forms/base/esc_popup.h"

#include <QApplication>
#include <QKeyEvent>

namespace escpopup {
namespace {

bool closedPopup = false;

class Watcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                // The same key visits several receivers; any of them seeing the pop-up open counts.
                if (QApplication::activePopupWidget()) closedPopup = true;
            } else {
                closedPopup = false;
            }
            break;
        case QEvent::KeyRelease: closedPopup = false; break;
        default: break;
        }
        return false;
    }
};

} // namespace

void watch() {
    static Watcher* watcher = nullptr;
    if (watcher || !qApp) return;
    watcher = new Watcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

bool escClosedPopup() { return closedPopup; }

} // namespace escpopup
