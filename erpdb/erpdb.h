#pragma once
// The ERP database this module works on: one SQLite file with the tables of every schema (names without the
// schema prefix) and the ERP's stored code registered as C++ procedures and SQL functions.
//
// Naming of the stored code:
//  - procedures are called by their full name, e.g. "ZOLVA.PKG_ZOLVA.SET_EMPRESA";
//  - functions usable in SQL drop the schema and join package and function with '_', e.g.
//    PKG_ZOLVA_GET_EMPRESA(), PKG_ERRO_MENSAGEM_ERRO(text); functions outside packages keep their name
//    (PERMISSAO_EMPRESA, FORMATA_CNPJ, NEXTVAL('SQ_...'), SYSDATE(), USER()).
#include "platform/db/connection.h"

#include <QString>
#include <memory>

namespace erpdb {

/// Creates every table and view in an empty database.
void createSchema(db::Connection& conn);
/// Whether the database holds the schema this build knows.
bool schemaIsCurrent(db::Connection& conn);
/// Per-session set-up: private scratch and session tables, stored code, the session's user.
void install(db::Connection& conn, const QString& user);
/// Opens the database file and installs the stored code. A missing file is created and an empty one gets the
/// schema; with OpenMode::Existing, a missing file is refused and an empty one left as it is (creating a database
/// is an explicit step: make_demo_db).
std::unique_ptr<db::Connection> open(const QString& path, const QString& user,
                                     db::Connection::OpenMode mode = db::Connection::OpenMode::CreateWhenMissing);
/// Lets a db::Database open sessions of its own from its parameters ("SERVER NAME" = file, which must exist,
/// "USER NAME").
void installConnectionFactory();

// Stored code, by area (each registers its procedures and functions).
void registerSessionCode(db::Connection& conn);
void registerTextCode(db::Connection& conn);
void registerErrorCode(db::Connection& conn);
void registerSequenceCode(db::Connection& conn);
void registerInconsistenciaContabilCode(db::Connection& conn);
void registerApuracaoCode(db::Connection& conn);
void registerEfdCode(db::Connection& conn);
void registerContaContabilCode(db::Connection& conn);
void registerApuracaoListasCode(db::Connection& conn);
void registerApuracaoProcessaCode(db::Connection& conn);
void registerApuracaoReceitaCode(db::Connection& conn);

} // namespace erpdb
