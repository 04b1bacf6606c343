#pragma once
// A small, believable ERP for running and trying the module: companies, users and rights, and what each
// screen reads. Each area adds one step.
#include "platform/db/connection.h"

namespace erpdb::demo {

/// The demo user, who may use the head office, its branch and the associated company.
inline constexpr const char* kUser = "DEMO";

/// Fills an empty database with every step, in one transaction.
void fillDemoData(db::Connection& conn);

// Steps, in the order they run.
void demoCompanies(db::Connection& conn);
void demoApuracao(db::Connection& conn);
/// A closed assessment of May 2012 (layout 002) whose EFD file has every record type of that layout.
void demoEfd(db::Connection& conn);
/// A closed assessment of April 2014 (layout 003) whose EFD file has every record type of that layout.
void demoEfd003(db::Connection& conn);
/// A closed assessment of June 2018 (layout 004) whose EFD file has every record type of that layout.
void demoEfd004(db::Connection& conn);
/// A closed assessment of March 2019 (layout 005) whose EFD file has every record type of that layout.
void demoEfd005(db::Connection& conn);
/// A closed assessment of March 2020 (layout 006) whose EFD file has every record type of that layout.
void demoEfd006(db::Connection& conn);
/// Documents of the head office's assessments of September to November 2026 and of the associated company.
void demoApuracaoDocumentos(db::Connection& conn);
/// What the documents show besides their figures (operation, category, unit price, ICMS shown ...).
void demoNotasComoMostradas(db::Connection& conn);
/// Accounts, cost objects and rows of every entry list of the head office's open assessment.
void demoLancamentos(db::Connection& conn);
/// The wholesaler's open April 2020: a contribution code at two rates with manual adjustments.
void demoAjustesDuasAliquotas(db::Connection& conn);
/// The closing page's demo: May 2012's revenue outside its documents and the wholesaler's accounting office.
void demoFechamento(db::Connection& conn);
/// Every closed month run, given its credit uses and closed by the module, in order (runs last).
void demoApuracoesFechadas(db::Connection& conn);

} // namespace erpdb::demo
