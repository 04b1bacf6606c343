/*
 * Reads the session's three prohibitions with a single query and returns them by value.
 */
#include "forms/base/proibicoes.h"

#include "platform/db/query.h"

Proibicoes LeProibicoes() {
    db::Query q(QStringLiteral("Data_Base"));
    // A select from DUAL without a filter yields one row, so the fields are read without an
    // end-of-data check.
    q.setSql(QStringList{
        "SELECT COALESCE(PKG_ZOLVA_GET_NO_INSERT(), 0) AS NO_INSERT,",
        "       COALESCE(PKG_ZOLVA_GET_NO_UPDATE(), 0) AS NO_UPDATE,",
        "       COALESCE(PKG_ZOLVA_GET_NO_DELETE(), 0) AS NO_DELETE",
        "  FROM DUAL"});
    q.open();
    Proibicoes p;
    p.NO_Insert = q.fieldByName("NO_INSERT").asFloat() == 1;
    p.NO_Update = q.fieldByName("NO_UPDATE").asFloat() == 1;
    p.NO_Delete = q.fieldByName("NO_DELETE").asFloat() == 1;
    return p;
}
