/*
 * Puts Qt's own texts into the interface language with two application-wide translators: one
 * loaded from Qt's file and a small one for texts that file leaves in English. A switch removes
 * and deletes the old pair before the new one goes in. File dialogs get a proxy model that
 * rewrites their date column.
 */
#include "platform/ui/qt_translations.h"

#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {
namespace {

const char* localeOf(int language) { return language == 2 ? "es" : language == 3 ? "en" : "pt_BR"; }

// The texts Qt's own translations leave in English: a key's name in the menus, a folder's type in the file dialog.
class ComplementaryTranslator : public QTranslator {
public:
    explicit ComplementaryTranslator(int language) : language_(language) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        struct Text {
            const char *context, *source, *pt, *es;
        };
        static const Text texts[] = {{"QShortcut", "Return", "Enter", "Intro"},
                                     {"QAbstractFileIconProvider", "Folder", "Pasta", "Carpeta"},
                                     {"QFileSystemModel", "Folder", "Pasta", "Carpeta"}};
        // A null text means "not translated here": Qt goes on to the next translator and at last
        // to the source text, which is already English.
        if (language_ == 3) return QString();
        for (const Text& t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(language_ == 2 ? t.es : t.pt);
        return QString();
    }

private:
    int language_;
};

// The file dialog's dates in the interface language (Qt writes them in the machine's language).
class DatesInLanguage : public QIdentityProxyModel {
public:
    DatesInLanguage(int language, QObject* parent) : QIdentityProxyModel(parent), locale_(QLatin1String(localeOf(language))) {}
    QVariant data(const QModelIndex& index, int role) const override {
        // Column 3 of QFileSystemModel is the modification date. The index belongs to this proxy,
        // so it has to be mapped before the source model can use it.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return locale_.toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }

private:
    QLocale locale_;
};

} // namespace

void applyQtTranslations(int language) {
    static int loaded = 0;
    static QTranslator* translator = nullptr;
    static QTranslator* complement = nullptr;
    if (!QCoreApplication::instance() || language == loaded) return;
    // Noted before the file is tried, so a missing translation is not looked for again until the
    // language changes. The starting 0 matches no language, so the first call loads.
    loaded = language;
    for (QTranslator** t : {&translator, &complement})
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    auto* t = new QTranslator();
    if (t->load(QStringLiteral("qtbase_") + QLatin1String(localeOf(language)),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        translator = t;
    } else {
        delete t;
    }
    // Installed last, asked first.
    complement = new ComplementaryTranslator(language);
    QCoreApplication::installTranslator(complement);
}

void applyQtTranslations() { applyQtTranslations(LanguageDispatcher::instance().activeLanguage()); }

void prepareFileDialog(QFileDialog& dialog) {
    // A proxy already set is kept, so a dialog prepared twice does not gain a second one. The
    // dialog is the parent and frees it.
    if (!dialog.proxyModel())
        dialog.setProxyModel(new DatesInLanguage(LanguageDispatcher::instance().activeLanguage(), &dialog));
}

} // namespace ui
