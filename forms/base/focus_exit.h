#pragma once
// When a data-aware edit runs its exit step: only when the focus moves to another control of the same form.
// Another window (the error form, a message box, another screen) or a pop-up taking the focus is no exit, nor is
// a focus cleared by code (the form's own ExecutaOnExit writes and runs the handler itself).
#include <QApplication>
#include <QWidget>

inline bool focusMovedWithinForm(const QWidget& edit) {
    const QWidget* now = QApplication::focusWidget();
    return now && now != &edit && now->window() == edit.window();
}
