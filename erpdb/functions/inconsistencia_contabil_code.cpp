// ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of the online accounting integration.
#include "erpdb/erpdb.h"

namespace erpdb {

void registerInconsistenciaContabilCode(db::Connection& conn) {
    // The integration of this database writes its inconsistencies straight into INCONSISTENCIA_CONTABILIZACAO
    // when it refuses an entry, so recording them has nothing further to do.
    conn.registerProcedure("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                           [](db::Connection&, db::Params&) {});
    // Clears the integration's state for the session; the caller empties the table itself.
    conn.registerProcedure("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
                           [](db::Connection&, db::Params&) {});
}

} // namespace erpdb
