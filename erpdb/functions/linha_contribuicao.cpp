/*
 * Chooses the contribution line that takes an amount, for C++ callers and for SQL alike. The SQL
 * function loads one tax's stored lines and passes them to linhaQueRecebe, whose index leads back
 * to the line's ID. Rates are matched and ranked as integers from aliquotaChave, so floating-point
 * noise cannot split equal rates.
 */
#include "erpdb/functions/linha_contribuicao.h"

#include "erpdb/calculo/calculo_pis_cofins.h"
#include "platform/db/connection.h"

#include <tuple>

namespace erpdb::apuracao {

// The added half turns the truncating cast into rounding for non-negative rates: 1.65 gives 16500
// even if the product lands just below it.
std::int64_t aliquotaChave(double aliquota) { return std::int64_t(calculo::arredonda(aliquota, 4) * 10000 + 0.5); }

int linhaQueRecebe(const std::vector<LinhaDeContribuicao>& linhas, std::optional<int> codigo, double aliquota) {
    const std::int64_t chave = aliquotaChave(aliquota);
    int escolhida = -1;
    // Order of preference: the rate's own line first, then the lower code, then the lower rate.
    auto preferencia = [&](const LinhaDeContribuicao& l) {
        return std::make_tuple(aliquotaChave(l.aliquota) == chave ? 0 : 1, l.codigo, aliquotaChave(l.aliquota));
    };
    for (int i = 0; i < int(linhas.size()); ++i) {
        const LinhaDeContribuicao& l = linhas[std::size_t(i)];
        if (l.aliquota <= 0 || (codigo && l.codigo != *codigo)) continue;
        // The strict comparison keeps the earlier of equal lines. Without a code, rate 7.6 against
        // lines (1, 1.65) and (2, 7.6) compares (1, 1, 16500) with (0, 2, 76000), so the second
        // wins.
        if (escolhida < 0 || preferencia(l) < preferencia(linhas[std::size_t(escolhida)])) escolhida = i;
    }
    return escolhida;
}

void registraLinhaContribuicao(db::Connection& conn) {
    db::Connection* c = &conn;
    conn.registerFunction("PKG_APURACAO_PIS_COFINS_LINHA_CONTRIBUICAO", 4, [c](const std::vector<db::Value>& a) {
        if (a[0].isNull() || a[1].isNull()) return db::Value();
        db::Statement& st = c->sessionStatement(
            "SELECT ID_PC_CONTRIBUICAO, CODIGO_CONTRIBUICAO, ALIQUOTA FROM PC_CONTRIBUICAO "
            "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_TIPO_IMPOSTO = :IMPOSTO ORDER BY ID_PC_CONTRIBUICAO");
        for (int i = 1; i <= st.parameterCount(); ++i) st.bind(i, st.parameterName(i) == "ID" ? a[0] : a[1]);
        std::vector<db::Value> ids;
        std::vector<LinhaDeContribuicao> linhas;
        while (st.step()) {
            // ids and linhas grow in step, so one index serves both; the ORDER BY makes the lowest
            // ID win a tie.
            ids.push_back(st.column(0));
            linhas.push_back({int(st.column(1).toInt()), st.column(2).toDouble()});
        }
        st.reset();
        const int i = linhaQueRecebe(linhas, a[2].isNull() ? std::nullopt : std::optional<int>(int(a[2].toInt())),
                                     a[3].toDouble());
        return i < 0 ? db::Value() : ids[std::size_t(i)];
    });
}

} // namespace erpdb::apuracao
