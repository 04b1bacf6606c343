// Sequences SQ_<table>: NEXTVAL('SQ_X') advances the counter inside the caller's transaction.
#include "erpdb/erpdb.h"
#include "platform/db/errors.h"

namespace erpdb {

void registerSequenceCode(db::Connection& conn) {
    db::Connection* c = &conn;
    conn.registerFunction("NEXTVAL", 1, [c](const std::vector<db::Value>& a) -> db::Value {
        QString name = a[0].toSqlText().trimmed().toUpper();
        // The update runs first: a count of zero reveals an unknown name, and the select then
        // reads the advanced value. With VALOR 10 and INCREMENTO 1 the call stores and returns 11.
        if (c->exec("UPDATE SEQUENCIA SET VALOR = VALOR + INCREMENTO WHERE NOME = :N", {{"N", name}}) == 0)
            throw db::DatabaseError(QStringLiteral("ORA-02289: sequence %1 does not exist").arg(name));
        return c->scalar("SELECT VALOR FROM SEQUENCIA WHERE NOME = :N", {{"N", name}});
    });
}

} // namespace erpdb
