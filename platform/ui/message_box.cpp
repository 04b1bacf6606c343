/*
 * Shows a modal message box and turns the pressed button into a MsgResult, unless a handler is
 * installed; then the handler gives the answer and no box is built. The kind picks the icon and
 * the buttons.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/qt_translations.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {
namespace {
// A local static is built on first use, so a handler can be set even while other globals are still
// being initialized.
MessageHandler& handler() {
    static MessageHandler h;
    return h;
}
} // namespace

void setMessageHandler(MessageHandler h) { handler() = std::move(h); }

MsgResult showMessage(MsgKind kind, const QString& text, const QString& caption, QWidget* parent) {
    // The handler gets the text and caption as passed: line breaks are unchanged and an empty
    // caption stays empty.
    if (handler()) return handler()(kind, text, caption);
    applyQtTranslations();  // the buttons read Sim/Não/Cancelar, Sí/No/Cancelar or Yes/No/Cancel
    QString title = caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
    QMessageBox box(parent);
    box.setWindowTitle(title);
    // A lone carriage return breaks the line too, as in the ERP's own message boxes.
    QString shown = text;
    // Pairs go first: with lone returns first, "a\r\nb" would become "a\n\nb" and show an empty
    // line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    box.setText(shown);
    switch (kind) {
    case MsgKind::Warning: box.setIcon(QMessageBox::Warning); box.setStandardButtons(QMessageBox::Ok); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); box.setStandardButtons(QMessageBox::Ok); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); box.setStandardButtons(QMessageBox::Ok); break;
    case MsgKind::YesNo:
        box.setIcon(QMessageBox::Question);
        // Without a Cancel button Qt takes No as the escape button, so Escape or closing the box
        // answers No.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgKind::WarningYesNo:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgKind::InformationYesNo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgKind::YesNoCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MsgKind::OkCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return kind == MsgKind::OkCancel || kind == MsgKind::YesNoCancel ? MsgResult::Cancel : MsgResult::Ok;
    }
}

} // namespace ui
