// ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of the online accounting integration.
#include "erpdb/erpdb.h"

namespace erpdb {

void registerInconsistenciaContabilCode(db::Connection& conn) {
    // Records the entries the integration refused in the session as the inconsistencies the error form lists.
    conn.registerProcedure("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                           [](db::Connection& c, db::Params&) {
                               c.exec("INSERT INTO INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                      "DOCUMENTO, DESCRICAO_ERRO) SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                      "DOCUMENTO, DESCRICAO_ERRO FROM CONTABILIZACAO_ONLINE_RECUSA");
                           });
    // Starts the session afresh: no refused entry pending and no inconsistency recorded.
    conn.registerProcedure("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                           [](db::Connection& c, db::Params&) {
                               c.exec("DELETE FROM CONTABILIZACAO_ONLINE_RECUSA");
                               c.exec("DELETE FROM INCONSISTENCIA_CONTABILIZACAO");
                           });
}

} // namespace erpdb
