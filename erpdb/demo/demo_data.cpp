/*
 * Runs the demo steps in a fixed order inside one transaction, committed only after
 * demoApuracoesFechadas has rerun the closed assessments inserted by earlier steps.
 */
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {

void fillDemoData(db::Connection& conn) {
    db::Transaction tx(conn);
    demoCompanies(conn);
    demoApuracao(conn);
    demoEfd(conn);
    demoEfd003(conn);
    demoEfd004(conn);
    demoEfd005(conn);
    demoEfd006(conn);
    demoApuracaoDocumentos(conn);
    demoLancamentos(conn);
    demoAjustesDuasAliquotas(conn);
    demoNotasComoMostradas(conn);
    demoFechamento(conn);
    demoApuracoesFechadas(conn);
    tx.commit();
}

} // namespace erpdb::demo
