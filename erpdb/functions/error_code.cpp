// zolva.pkg_erro: the user text of a raw database error.
#include "erpdb/erpdb.h"

namespace erpdb {

void registerErrorCode(db::Connection& conn) {
    db::Connection* c = &conn;
    // The longest registered key found in the raw text decides; an unknown text comes back unchanged.
    conn.registerFunction("PKG_ERRO_MENSAGEM_ERRO", 1, [c](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        db::Value m = c->scalar("SELECT MENSAGEM FROM MENSAGEM_ERRO WHERE instr(:T, CHAVE) > 0 "
                                "ORDER BY length(CHAVE) DESC LIMIT 1",
                                {{"T", a[0]}});
        return m.isNull() ? a[0] : m;
    });
}

} // namespace erpdb
