// zolva.pkg_erro: the user text of a raw database error.
#include "erpdb/erpdb.h"

#include <QRegularExpression>

namespace erpdb {

void registerErrorCode(db::Connection& conn) {
    db::Connection* c = &conn;
    // The longest registered key found in the raw text decides. Without one, an error the stored code raised for
    // the user (ORA-20000 to ORA-20999) is its own text; any other text comes back unchanged.
    conn.registerFunction("PKG_ERRO_MENSAGEM_ERRO", 1, [c](const std::vector<db::Value>& a) -> db::Value {
        if (a[0].isNull()) return db::Value();
        db::Value m = c->scalar("SELECT MENSAGEM FROM MENSAGEM_ERRO WHERE instr(:T, CHAVE) > 0 "
                                "ORDER BY length(CHAVE) DESC LIMIT 1",
                                {{"T", a[0]}});
        if (!m.isNull()) return m;
        static const QRegularExpression doUsuario(QStringLiteral("^ORA-20\\d{3}: ([^\\n]+)"));
        const QRegularExpressionMatch u = doUsuario.match(a[0].toString());
        return u.hasMatch() ? db::Value(u.captured(1)) : a[0];
    });
}

} // namespace erpdb
