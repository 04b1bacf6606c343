#pragma once
// The interface language (1 Portuguese, 2 Spanish, 3 English) and the dispatcher that tells every form to
// translate itself again when it changes.
#include <QObject>
#include <QString>
#include <functional>

namespace ui {

class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    static LanguageDispatcher& instance();
    int activeLanguage() const { return active_; }
    /// Sets the language (values outside 1..3 give 1) and tells the forms.
    void setActiveLanguage(int language);

signals:
    void languageChanged(int language);

private:
    int active_ = 1;
};

/// The text for the active language; Portuguese where the other is missing.
QString tr3(const QString& pt, const QString& es = QString(), const QString& en = QString());

/// Keeps a form's texts in the active language: calls retranslate now and at every change.
void followLanguage(QObject* form, const std::function<void()>& retranslate);

} // namespace ui
