#include "forms/base/esc_popup.h"

#include <QApplication>
#include <QKeyEvent>

namespace escpopup {
namespace {

bool closedPopup = false;
ulong popupEscStamp = 0;  // the time stamp of the Esc press that met an open pop-up

class Watcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (auto* k = static_cast<QKeyEvent*>(e); k->key() == Qt::Key_Escape) {
                // The same press visits several receivers (one time stamp); any of them seeing the pop-up open
                // counts. A later press without a pop-up starts afresh.
                if (QApplication::activePopupWidget()) {
                    closedPopup = true;
                    popupEscStamp = k->timestamp();
                } else if (k->timestamp() != popupEscStamp) {
                    closedPopup = false;
                }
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
