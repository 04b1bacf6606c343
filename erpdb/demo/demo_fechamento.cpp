// The closing page on the demo: the sequence of credit uses continues after the uses the demo months hold.
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {

void demoFechamento(db::Connection& c) {
    c.exec("UPDATE SEQUENCIA SET VALOR = (SELECT COALESCE(MAX(ID_PC_UTILIZACAO_CREDITO), 0) FROM PC_UTILIZACAO_CREDITO) "
           "WHERE NOME = 'SQ_PC_UTILIZACAO_CREDITO'");
}

} // namespace erpdb::demo
