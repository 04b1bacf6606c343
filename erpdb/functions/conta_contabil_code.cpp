// Stored code of ZOLVA_FIS.PKG_CONTA_CONTABIL that the entry dialogs call.
#include "erpdb/erpdb.h"

namespace erpdb {

void registerContaContabilCode(db::Connection& conn) {
    db::Connection* c = &conn;
    // POSSUI_FILHOS(account key): 1 when another account hangs below it, else 0 (a leaf takes entries).
    conn.registerFunction("PKG_CONTA_CONTABIL_POSSUI_FILHOS", 1, [c](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value(0);
        return db::Value(c->scalar("SELECT COUNT(*) FROM CONTA_CONTABIL WHERE CODIGO_CONTA_PAI = :K", {{"K", a[0]}})
                                     .toInt() > 0
                             ? 1
                             : 0);
    });
}

} // namespace erpdb
