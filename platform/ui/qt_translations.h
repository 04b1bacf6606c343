#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog) in the interface language, from Qt's
// translations (Debian package qt6-translations-l10n); without them Qt's English texts stay.
class QFileDialog;

namespace ui {

/// Loads Qt's translation of the language (1 Portuguese, 2 Spanish, 3 English) when it is not the one loaded.
void applyQtTranslations(int language);
/// The same for the active language.
void applyQtTranslations();
/// A file dialog of the module (Qt's own, not the desktop's) with its dates in the interface language.
void prepareFileDialog(QFileDialog& dialog);

} // namespace ui
