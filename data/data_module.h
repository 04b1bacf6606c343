#pragma once
// The module's data module: its one database connection "Data_Base" and the language dispatcher of the forms.
// The grids of this module show no captions of their own (no grouping box, filter row or empty-grid text), so
// the grid pack's translation file "traducaodevexpress.ini" has nothing to translate and is not read.
#include "platform/db/database.h"
#include "platform/ui/language.h"

class TDataModule_Library {
public:
    TDataModule_Library();
    ~TDataModule_Library();

    db::Database Database1{QStringLiteral("Data_Base")};
    ui::LanguageDispatcher& siLangDispatcher_Main;
    /// Runs when Database1 opens a session by itself: role, national-language settings, company.
    void Database1AfterConnect(db::Database& database);
    /// Sets the company of the database session.
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;
