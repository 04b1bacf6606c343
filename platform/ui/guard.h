#pragma once
// Exceptions must not cross Qt's event loop: every event handler runs through guarded(), which swallows a
// silent cancel (core::Abort) and hands any other exception to the installed handler (the error form).
#include <QObject>
#include <exception>
#include <functional>

namespace ui {

using ExceptionHandler = std::function<void(const std::exception& e)>;
/// Installs the application's exception handler; an empty one shows the raw message in an error box.
void setExceptionHandler(ExceptionHandler handler);
/// Passes an exception to the installed handler.
void handleException(const std::exception& e);

/// Runs an event handler; returns false when it ended in an exception.
bool guarded(const std::function<void()>& handler);

/// connect() whose slot runs guarded.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Fn fn) {
    return QObject::connect(sender, signal, context, [fn](auto&&... args) {
        guarded([&] { fn(std::forward<decltype(args)>(args)...); });
    });
}

} // namespace ui
