// Session context of the ERP: clock, user, company, rights, national-language settings and roles.
#include "erpdb/erpdb.h"
#include "platform/db/errors.h"

#include <QCryptographicHash>

namespace erpdb {
namespace {

db::Value prohibition(db::Connection& conn, const char* column) {
    db::Value v = conn.scalar(QStringLiteral("SELECT %1 FROM USUARIO_PERMISSAO WHERE USUARIO = :U").arg(column),
                              {{"U", conn.userName()}});
    return db::Value(v.isNull() ? std::int64_t(0) : v.toInt());
}

} // namespace

void registerSessionCode(db::Connection& conn) {
    db::Connection* c = &conn;
    conn.registerFunction("SYSDATE", 0, [c](const std::vector<db::Value>&) { return db::Value(c->serverNow()); });
    conn.registerFunction("USER", 0, [c](const std::vector<db::Value>&) { return db::Value(c->userName()); });

    // ZOLVA.PKG_ZOLVA: company of the session and the user's prohibitions (1 = prohibited).
    conn.registerFunction("PKG_ZOLVA_GET_EMPRESA", 0,
                          [c](const std::vector<db::Value>&) { return c->sessionValue("EMPRESA"); });
    conn.registerProcedure("ZOLVA.PKG_ZOLVA.SET_EMPRESA", [](db::Connection& conn, db::Params& p) {
        conn.setSessionValue("EMPRESA", db::Value(p.byName("EMPRESA").asInteger()));
    });
    conn.registerFunction("PKG_ZOLVA_GET_NO_INSERT", 0,
                          [c](const std::vector<db::Value>&) { return prohibition(*c, "NO_INSERT"); });
    conn.registerFunction("PKG_ZOLVA_GET_NO_UPDATE", 0,
                          [c](const std::vector<db::Value>&) { return prohibition(*c, "NO_UPDATE"); });
    conn.registerFunction("PKG_ZOLVA_GET_NO_DELETE", 0,
                          [c](const std::vector<db::Value>&) { return prohibition(*c, "NO_DELETE"); });

    // ZOLVA.PERMISSAO_EMPRESA: 1 when the session's user may work with the company.
    conn.registerFunction("PERMISSAO_EMPRESA", 1, [c](const std::vector<db::Value>& a) {
        return db::Value(c->scalar("SELECT COUNT(*) FROM USUARIO_EMPRESA WHERE USUARIO = :U AND CODIGO_EMPRESA = :E",
                                   {{"U", c->userName()}, {"E", a[0]}})
                                 .toInt() > 0
                             ? std::int64_t(1)
                             : std::int64_t(0));
    });

    // ZOLVA.SET_NLS_PARAMETERS: the session's date and number formats. This database keeps dates as ISO text
    // and numbers as numbers, so the call only records that it ran.
    conn.registerProcedure("ZOLVA.SET_NLS_PARAMETERS", [](db::Connection& conn, db::Params&) {
        conn.setSessionValue("NLS_SET", db::Value(std::int64_t(1)));
    });

    // Enables a role of the session when the password matches (never stored in the clear).
    conn.registerProcedure("DBMS_SESSION.SET_ROLE", [](db::Connection& conn, db::Params& p) {
        QString role = p.byName("ROLE").asString().toUpper();
        QByteArray hash = QCryptographicHash::hash(p.byName("PASSWORD").asString().toUtf8(), QCryptographicHash::Sha256)
                              .toHex();
        db::Value stored = conn.scalar("SELECT PASSWORD_SHA256 FROM DB_ROLE WHERE ROLE_NAME = :R", {{"R", role}});
        if (stored.isNull() || stored.toString().toLatin1() != hash)
            throw db::DatabaseError(QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role));
        conn.setSessionValue("ROLE", role);
    });
}

} // namespace erpdb
