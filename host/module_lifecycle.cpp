/*
 * Builds the module's global forms and data module once, ties them to the host's connection, opens
 * the assessment list and takes everything down again. InicializaModulo must have run before
 * DBSync, which works on the data module it creates. An error at library load is parked in
 * loadError and thrown by the next InicializaModulo, while LibExit clears started so that a later
 * call builds everything anew. The screens opened here are handed to ownByApplication, apart from
 * the start-up globals.
 */
#include "host/module_lifecycle.h"

#include "assessment/apuracao_list_form.h"
#include "data/data_module.h"
#include "data/rotinas.h"
#include "forms/base/erro_form.h"
#include "forms/base/pesquisa_global.h"
#include "forms/base/print_form.h"
#include "forms/base/report_hooks.h"
#include "host/application_object.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"
#include "services/registration.h"

#include <QApplication>
#include <QPointer>
#include <exception>

namespace host {
namespace {
// Set only after the whole start-up has succeeded; while it is true, InicializaModulo returns at
// once.
bool started = false;
// A start-up error met while the library was loaded, kept for the host's first call.
std::exception_ptr loadError;

// Rethrows the error to sort it by type. The prefix goes on both message and explanation, but an
// empty explanation stays empty; what is not a std::exception gets the bare sentence.
[[noreturn]] void startUpFailed(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString explanation = core::explanationOf(e);
        throw core::Error(QStringLiteral("O módulo não pôde ser iniciado: %1").arg(core::messageOf(e)),
                          explanation.isEmpty() ? QString()
                                                : QStringLiteral("O módulo não pôde ser iniciado: %1").arg(explanation));
    } catch (...) {
        throw core::Error(QStringLiteral("O módulo não pôde ser iniciado."));
    }
}

// The global is nulled before the deletion, so code that runs during the destructor finds null and
// not a half-destroyed object. A global that is already null is fine, which lets LibExit clean up
// after a partial start-up.
template <typename T>
void freeGlobal(T*& global) {
    T* object = global;
    global = nullptr;
    delete object;
}

// The first LANGUAGE line decides, with spaces and case ignored in the name: "Language = 2" gives
// 2. A value that is no number, or no such line, gives 1.
int languageOf(const QStringList& params) {
    for (const QString& line : params) {
        int eq = line.indexOf('=');
        if (eq >= 0 && line.left(eq).trimmed().compare("LANGUAGE", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            int v = line.mid(eq + 1).trimmed().toInt(&ok);
            return ok ? v : 1;
        }
    }
    return 1;
}
} // namespace

void CarregaModulo() noexcept {
    // Nothing may unwind through the dynamic loader: an error waits for the host's first call.
    try {
        services::InicializaServicos();
        // Widgets cannot be built before a QApplication exists.
        if (QApplication::instance()) InicializaModulo();
    } catch (...) {
        loadError = std::current_exception();
    }
}

void DescarregaModulo() {
    // Widgets depend on the application object, so the forms are deleted only while it still
    // exists.
    if (QApplication::instance()) freeApplicationOwned();
    services::FinalizaServicos();
}

void InicializaModulo() {
    if (loadError) {
        const std::exception_ptr error = loadError;
        // Cleared before the throw, so the kept error is reported once and does not block later
        // calls.
        loadError = nullptr;
        startUpFailed(error);
    }
    if (started) return;
    try {
        F_PesquisaGlobal = new TF_PesquisaGlobal();
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
        F_Erro = new TF_Erro();
        DataModule_Library = new TDataModule_Library();
    } catch (...) {
        // What was created goes again; a later call starts over.
        const std::exception_ptr error = std::current_exception();
        LibExit();
        startUpFailed(error);
    }
    ConectaRelatorios();
    // Dates the module shows or reads as text are "dd/mm/yyyy" (the Value and form layers use that format).
    started = true;
}

bool moduleStarted() { return started; }

void DBSync(void* handle) {
    auto* connection = static_cast<db::Connection*>(handle);
    // F_Erro is looked up at each error and not captured, so the message box takes over whenever
    // there is no error form.
    ui::setExceptionHandler([](const std::exception& e) {
        if (F_Erro) F_Erro->Translate(e);
        else ui::showMessage(ui::MsgKind::Error, core::userMessageOf(e));
    });
    db::Database& database = DataModule_Library->Database1;
    database.closeDatasets();
    database.close();
    database.attach(connection);
    // The first attach serves to read the session parameters; they are then set while the database
    // is detached, so they are in place before the second attach.
    QStringList params = LeParametrosSessao();
    database.detach();
    database.setParams(params);
    database.attach(connection);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageOf(params));
}

void Ex_F_ApuracaoPisCofins(bool modal) {
    ui::guarded([&] {
        F_ApuracaoPisCofins = new TF_ApuracaoPisCofins();
        // Handed over right after its creation, so the form still has an owner if a later step
        // throws.
        ownByApplication(F_ApuracaoPisCofins);
        F_Print_Form5 = new TF_Print_Form5();
        ownByApplication(F_Print_Form5);
        // The print form made for this screen goes with it.
        QObject::connect(F_ApuracaoPisCofins, &QObject::destroyed, [print = QPointer<TF_Print_Form5>(F_Print_Form5)] {
            // A later opening may have put its own print form in the global, which must then stay.
            if (F_Print_Form5 == print) F_Print_Form5 = nullptr;
            delete print.data();
        });
        ExibeFormApuracao(F_ApuracaoPisCofins, modal);
    });
}

void ExibeFormApuracao(TF_ApuracaoPisCofins* form, bool modal) {
    const QDateTime server = DataHoraServidor();
    const QDateTime local = core::localNow();
    if (!modal) {
        // A closed modeless screen frees itself (and with it its detail and print forms).
        form->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(form, &QObject::destroyed, [form] {
            if (F_ApuracaoPisCofins == form) F_ApuracaoPisCofins = nullptr;
        });
        form->show();
        return;
    }
    // 0.125 day = 3 hours; exactly 3 hours apart passes.
    const qint64 limit = 3LL * 3600 * 1000;
    // Positive when the local clock is ahead: server 10:00 and local 13:01 give 10,860,000 ms,
    // above the limit of 10,800,000.
    const qint64 diff = server.msecsTo(local);
    // Frees the form on each way out from here: the clock warning, the normal end of the modal
    // loop and an exception.
    struct FreeAfter {
        TF_ApuracaoPisCofins* f;
        ~FreeAfter() {
            if (F_ApuracaoPisCofins == f) F_ApuracaoPisCofins = nullptr;
            delete f;
        }
    } freeAfter{form};
    if (diff < -limit || diff > limit) {
        ui::showMessage(ui::MsgKind::Warning, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    ui::execModal(*form);
}

void LibExit() {
    freeGlobal(F_PesquisaGlobal);
    freeGlobal(F_PesquisaGlobal2);
    freeGlobal(F_PesquisaGlobal5);
    freeGlobal(F_PesquisaGlobal5Report);
    freeGlobal(F_Erro);
    freeGlobal(DataModule_Library);
    ui::setExceptionHandler(nullptr);
    started = false;
}

} // namespace host
