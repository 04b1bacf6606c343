#pragma once
// The module's data module: its one database connection "Data_Base", the language dispatcher of the forms
// and the localizer of the grid captions.
#include "data/grid_localizer.h"
#include "platform/db/database.h"
#include "platform/ui/language.h"

class TDataModule_Library {
public:
    TDataModule_Library();
    ~TDataModule_Library();

    db::Database Database1{QStringLiteral("Data_Base")};
    ui::LanguageDispatcher& siLangDispatcher_Main;
    data::GridLocalizer cxLocalizer;

    /// Create handler: loads "traducaodevexpress.ini" from the host program's folder when it exists.
    void DataModuleCreate();
    /// Runs when Database1 opens a session by itself: role, national-language settings, company.
    void Database1AfterConnect(db::Database& database);
    /// Sets the company of the database session.
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;
