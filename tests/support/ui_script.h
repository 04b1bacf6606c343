#pragma once
// Scripted answers for message boxes and modal forms, for tests.
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

namespace testing_ui {

/// While alive, message boxes are answered from `answers` (Ok, or No/Cancel for questions, when empty) and
/// recorded in `shown`.
struct ScriptedMessages {
    struct Shown {
        ui::MsgKind kind;
        QString text;
    };
    std::deque<ui::MsgResult> answers;
    std::vector<Shown> shown;

    ScriptedMessages() {
        ui::setMessageHandler([this](ui::MsgKind kind, const QString& text, const QString&) {
            shown.push_back({kind, text});
            if (!answers.empty()) {
                ui::MsgResult r = answers.front();
                answers.pop_front();
                return r;
            }
            switch (kind) {
            case ui::MsgKind::YesNo:
            case ui::MsgKind::WarningYesNo:
            case ui::MsgKind::InformationYesNo: return ui::MsgResult::No;
            case ui::MsgKind::YesNoCancel:
            case ui::MsgKind::OkCancel: return ui::MsgResult::Cancel;
            default: return ui::MsgResult::Ok;
            }
        });
    }
    ~ScriptedMessages() { ui::setMessageHandler(nullptr); }
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    QStringList texts() const {
        QStringList l;
        for (const auto& s : shown) l << s.text;
        return l;
    }
};

/// While alive, modal forms are handed to `drivers` in turn (a form with no driver left is rejected).
struct ScriptedModals {
    std::deque<ui::ModalDriver> drivers;
    std::vector<QString> opened;  // object names of the forms shown

    ScriptedModals() {
        ui::setModalDriver([this](QDialog& form) {
            opened.push_back(form.objectName());
            if (drivers.empty()) return int(QDialog::Rejected);
            ui::ModalDriver d = drivers.front();
            drivers.pop_front();
            return d(form);
        });
    }
    ~ScriptedModals() { ui::setModalDriver(nullptr); }
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;
};

/// While alive, modal forms run their own event loop, as in a real run (the driver in place is put back after).
struct RealModalLoops {
    ui::ModalDriver saved = ui::modalDriver();
    RealModalLoops() { ui::setModalDriver(nullptr); }
    ~RealModalLoops() { ui::setModalDriver(saved); }
    RealModalLoops(const RealModalLoops&) = delete;
    RealModalLoops& operator=(const RealModalLoops&) = delete;
};

/// Runs `step` on the next modal window other than `current` once that window's own event loop runs.
inline void onNextModal(std::function<void(QWidget&)> step, QWidget* current = nullptr) {
    auto* timer = new QTimer();
    timer->setInterval(5);
    QPointer<QWidget> skip(current);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, skip, hadSkip = current != nullptr] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (hadSkip && w == skip.data())) return;
        timer->stop();
        timer->deleteLater();
        step(*w);
    });
    timer->start();
}

/// A guard against a modal loop that never ends: after `seconds` it ends the loop of `form` and records that.
struct HangGuard {
    QTimer timer;
    bool fired = false;
    HangGuard(QDialog& form, int seconds = 10) {
        timer.setSingleShot(true);
        QPointer<QDialog> f(&form);
        QObject::connect(&timer, &QTimer::timeout, [this, f] {
            fired = true;
            // A hidden dialog is not closed by done(): it is shown first, so that its loop ends.
            if (f && !f->isVisible()) f->show();
            if (f) f->done(QDialog::Rejected);
        });
        timer.start(seconds * 1000);
    }
};

} // namespace testing_ui
