// Stored code of ZOLVA_FIS.PKG_APURACAO_PIS_COFINS that the assessment screens call.
#include "erpdb/erpdb.h"

namespace erpdb {

void registerApuracaoCode(db::Connection& conn) {
    db::Connection* c = &conn;
    // BUSCAVERSAOEFDFISCAL(period start): the EFD-Contribuições layout version in force on that day, from the
    // table of published versions; null before the first one.
    conn.registerFunction("PKG_APURACAO_PIS_COFINS_BUSCAVERSAOEFDFISCAL", 1,
                          [c](const std::vector<db::Value>& a) -> db::Value {
                              if (a[0].isNull()) return db::Value();
                              return c->scalar("SELECT VERSAO FROM VERSAO_LAYOUT_EFD_CONTRIBUICOES "
                                               "WHERE DATA_INICIAL <= DATE(:D) ORDER BY DATA_INICIAL DESC LIMIT 1",
                                               {{"D", a[0].toSqlText()}});
                          });
}

} // namespace erpdb
