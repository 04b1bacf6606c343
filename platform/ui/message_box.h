#pragma once
// Every message box of the module goes through showMessage, so that a test can answer it by script.
#include <QString>
#include <functional>

class QWidget;

namespace ui {

/// YesNo asks with the question icon; WarningYesNo with the warning icon; InformationYesNo with the information icon.
enum class MsgKind { Warning, Information, Error, YesNo, WarningYesNo, InformationYesNo, YesNoCancel, OkCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

/// Shows a message box and returns the answer (Ok for the single-button kinds).
MsgResult showMessage(MsgKind kind, const QString& text, const QString& caption = QString(), QWidget* parent = nullptr);

inline void warning(const QString& text) { showMessage(MsgKind::Warning, text); }
inline void information(const QString& text) { showMessage(MsgKind::Information, text); }
inline void error(const QString& text) { showMessage(MsgKind::Error, text); }
inline bool confirm(const QString& text) { return showMessage(MsgKind::YesNo, text) == MsgResult::Yes; }

/// Replaces the real message boxes (tests); an empty function restores them.
using MessageHandler = std::function<MsgResult(MsgKind kind, const QString& text, const QString& caption)>;
void setMessageHandler(MessageHandler handler);

} // namespace ui
