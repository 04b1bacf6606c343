/*
 * Turns an exception from an event handler into a false result and reports it through the
 * installed handler or, without one, a message box; core::Abort is not reported.
 */
#include "platform/ui/guard.h"

#include "platform/core/errors.h"
#include "platform/ui/message_box.h"

namespace ui {
namespace {
ExceptionHandler& installed() {
    static ExceptionHandler h;
    return h;
}
} // namespace

void setExceptionHandler(ExceptionHandler h) { installed() = std::move(h); }

void handleException(const std::exception& e) {
    if (dynamic_cast<const core::Abort*>(&e)) return;
    if (installed()) {
        try {
            installed()(e);
            return;
        } catch (const std::exception& inner) {
            // The handler's own failure is shown in place of the original; a throw outside
            // std::exception falls through to the last line, which shows the original.
            showMessage(MsgKind::Error, core::userMessageOf(inner));
            return;
        } catch (...) {
        }
    }
    showMessage(MsgKind::Error, core::userMessageOf(e));
}

bool guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const core::Abort&) {
        return false;
    } catch (const std::exception& e) {
        handleException(e);
        return false;
    } catch (...) {
        handleException(std::runtime_error("Unknown error"));
        return false;
    }
}

} // namespace ui
