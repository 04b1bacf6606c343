/*
 * Prepares each database session as soon as it opens: the connect handler enables the role, then
 * applies the national-language settings, then selects the company. SetEmpresa repeats only that
 * last step, on the same connection.
 */
#include "data/data_module.h"

#include "data/installation_settings.h"
#include "platform/core/decimal.h"
#include "platform/db/stored_proc.h"


TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library() : siLangDispatcher_Main(ui::LanguageDispatcher::instance()) {
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
}

TDataModule_Library::~TDataModule_Library() = default;

void TDataModule_Library::Database1AfterConnect(db::Database& database) {
    db::StoredProc role(database);
    role.storedProcName = QStringLiteral("DBMS_SESSION.SET_ROLE");
    // A missing settings file or value throws here, before the language and company steps run.
    role.bind("ROLE", QStringLiteral("ZOLVA_USER")).bind("PASSWORD", data::installationSetting("RolePassword"));
    role.execProc();

    db::StoredProc nls(database);
    nls.storedProcName = QStringLiteral("ZOLVA.SET_NLS_PARAMETERS");
    nls.execProc();

    bool ok = false;
    double company = decimal::parse(database.paramValue(QStringLiteral("DEFAULT COMPANY")), &ok);
    db::StoredProc empresa(database);
    empresa.storedProcName = QStringLiteral("ZOLVA.PKG_ZOLVA.SET_EMPRESA");
    // A "DEFAULT COMPANY" that does not parse as a number selects company 1, so the session still
    // gets a company.
    empresa.bind("empresa", ok ? company : 1.0).execProc();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::StoredProc sp(Database1);
    sp.storedProcName = QStringLiteral("ZOLVA.PKG_ZOLVA.SET_EMPRESA");
    sp.bind("empresa", codigo_empresa).execProc();
}
