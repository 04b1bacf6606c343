#include "erpdb/erpdb.h"

#include "platform/db/database.h"
#include "platform/db/errors.h"

#include <QCryptographicHash>

const std::vector<std::pair<std::string_view, std::string_view>>& erpSchemaFiles();

namespace erpdb {
namespace {

QString schemaHash() {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& [name, text] : erpSchemaFiles()) h.addData(QByteArrayView(text.data(), qsizetype(text.size())));
    return QString::fromLatin1(h.result().toHex());
}

} // namespace

void createSchema(db::Connection& conn) {
    db::Transaction tx(conn);
    for (const auto& [name, text] : erpSchemaFiles()) {
        try {
            conn.driver().execScript(QString::fromUtf8(text.data(), qsizetype(text.size())));
        } catch (const db::DatabaseError& e) {
            throw db::DatabaseError(QStringLiteral("%1: %2").arg(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                                               e.message()),
                                    e.code(), e.kind(), e.explanation());
        }
    }
    conn.exec("CREATE TABLE ERP_SCHEMA (VERSAO VARCHAR(64) NOT NULL)");
    conn.exec("INSERT INTO ERP_SCHEMA VALUES (:V)", {{"V", schemaHash()}});
    tx.commit();
}

bool schemaIsCurrent(db::Connection& conn) {
    if (conn.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ERP_SCHEMA'").toInt() == 0) return false;
    return conn.scalar("SELECT VERSAO FROM ERP_SCHEMA").toString() == schemaHash();
}

void install(db::Connection& conn, const QString& user) {
    // Each session sees only its own scratch rows and session parameters.
    conn.driver().execScript(
        "CREATE TEMP TABLE IF NOT EXISTS CLAUSULA_IN (CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR(4000));"
        "CREATE INDEX IF NOT EXISTS temp.CLAUSULA_IN_CHAVE ON CLAUSULA_IN (CHAVE);"
        "CREATE TEMP TABLE IF NOT EXISTS zolva_session (name VARCHAR(200), c_value VARCHAR(4000), n_value NUMBER);"
        // The EFD writer's month of one establishment, read once for block 0: its documents with what block 0
        // asks of them, and the distinct item values of those documents.
        "CREATE TEMP TABLE IF NOT EXISTS BLOCO0_DOCUMENTO (ID_NOTA_FISCAL INTEGER PRIMARY KEY, ENTRADA INTEGER,"
        " ID_ENTIDADE INTEGER, BLOCO_EFD VARCHAR(4), MODELO VARCHAR(2), TRIBUTADO INTEGER, CONTRIBUICAO REAL,"
        " LINHAS INTEGER, LINHAS_LISTADAS INTEGER, NATUREZA INTEGER);"
        "CREATE TEMP TABLE IF NOT EXISTS BLOCO0_ITEM (UNIDADE_LISTADA INTEGER, CADASTRO INTEGER, NATUREZA INTEGER,"
        " UNIDADE_MEDIDA VARCHAR(6), CODIGO_MATERIAL INTEGER, CODIGO_PRODUTO VARCHAR(20), DESCRICAO VARCHAR(120),"
        " NCM VARCHAR(10), ALIQUOTA_ICMS NUMBER(7,4), CFOP NUMBER(7,2));");
    conn.setUserName(user.toUpper());
    registerSessionCode(conn);
    registerTextCode(conn);
    registerErrorCode(conn);
    registerSequenceCode(conn);
    registerInconsistenciaContabilCode(conn);
    registerApuracaoCode(conn);
    registerEfdCode(conn);
    registerContaContabilCode(conn);
    registerApuracaoListasCode(conn);
    registerApuracaoProcessaCode(conn);
    registerApuracaoReceitaCode(conn);
}

std::unique_ptr<db::Connection> open(const QString& path, const QString& user, db::Connection::OpenMode mode) {
    auto conn = db::Connection::openSqlite(path, mode);
    // A database file keeps a write-ahead journal, so that the many short transactions of the screens (one per
    // ticked row) commit cheaply. The page cache stays at the driver's 32 MB and the file is not memory-mapped: a
    // mapped file or a larger cache made neither the long lists nor the EFD file faster, and made a large month's
    // run hold hundreds of megabytes.
    if (path != QLatin1String(":memory:"))
        conn->driver().execScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    if (mode == db::Connection::OpenMode::CreateWhenMissing &&
        conn->scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'").toInt() == 0)
        createSchema(*conn);
    install(*conn, user);
    return conn;
}

void installConnectionFactory() {
    db::Database::setConnectionFactory([](const QStringList& params) {
        QString path, user;
        for (const QString& line : params) {
            int eq = line.indexOf('=');
            QString name = line.left(eq).trimmed().toUpper();
            if (name == "SERVER NAME") path = line.mid(eq + 1);
            if (name == "USER NAME") user = line.mid(eq + 1);
        }
        if (path.isEmpty()) throw db::DatabaseError(QStringLiteral("No database file given (SERVER NAME)"));
        return open(path, user, db::Connection::OpenMode::Existing);
    });
}

} // namespace erpdb
