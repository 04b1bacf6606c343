/*
 * Holds the interface language as one shared number and has the forms that follow it redo their
 * texts when it changes.
 */
#include "platform/ui/language.h"

#include "platform/ui/qt_translations.h"

namespace ui {

LanguageDispatcher& LanguageDispatcher::instance() {
    static LanguageDispatcher d;
    return d;
}

void LanguageDispatcher::setActiveLanguage(int language) {
    if (language < 1 || language > 3) language = 1;
    if (language == active_) return;
    active_ = language;
    // Qt's translations are swapped before the signal, so forms retranslating in response already
    // find them in place.
    applyQtTranslations(active_);
    emit languageChanged(active_);
}

QString tr3(const QString& pt, const QString& es, const QString& en) {
    switch (LanguageDispatcher::instance().activeLanguage()) {
    case 2: return es.isEmpty() ? pt : es;
    case 3: return en.isEmpty() ? pt : en;
    default: return pt;
    }
}

void followLanguage(QObject* form, const std::function<void()>& retranslate) {
    retranslate();
    // With the form as context, the connection ends when the form is destroyed.
    QObject::connect(&LanguageDispatcher::instance(), &LanguageDispatcher::languageChanged, form,
                     [retranslate](int) { retranslate(); });
}

} // namespace ui
