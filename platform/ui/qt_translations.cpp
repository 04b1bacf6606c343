#include "platform/ui/qt_translations.h"

#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

void applyQtTranslations(int language) {
    static int loaded = 0;
    static QTranslator* translator = nullptr;
    if (!QCoreApplication::instance() || language == loaded) return;
    loaded = language;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    const char* locale = language == 2 ? "es" : language == 3 ? "en" : "pt_BR";
    auto* t = new QTranslator();
    if (t->load(QStringLiteral("qtbase_") + QLatin1String(locale), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        translator = t;
    } else {
        delete t;
    }
}

void applyQtTranslations() { applyQtTranslations(LanguageDispatcher::instance().activeLanguage()); }

} // namespace ui
