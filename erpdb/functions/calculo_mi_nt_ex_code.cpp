// ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX: splits the base and the value of one credit into
// its MI (taxed domestic), NT (untaxed domestic) and EX (export) parts.
//
// The destinations a credit may go to are those whose link flag is 1. Under the proportional method (2) each
// linked destination takes its share of the gross revenue among the linked ones; under direct appropriation (1)
// the whole credit goes to the first linked destination. A credit linked to none, or whose linked shares are
// all 0, goes wholly to MI. The value of a part is the given tax value split alike, or, when no tax value is
// given, the part's base times the rate. No commit: the call runs inside the caller's transaction.
#include "erpdb/erpdb.h"
#include "platform/core/decimal.h"

#include <array>

namespace erpdb {

void registerCalculoMiNtExCode(db::Connection& conn) {
    conn.registerProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX", [](db::Connection&, db::Params& p) {
        auto num = [&p](const char* name) {
            const db::Param* q = p.find(QString::fromLatin1(name));
            return q ? q->asFloat() : 0.0;
        };
        const std::array<bool, 3> ligado{num("P_VINCULAR_MI") == 1, num("P_VINCULAR_NT") == 1,
                                         num("P_VINCULAR_EX") == 1};
        const std::array<double, 3> percentual{num("P_PERCENTUAL_MI"), num("P_PERCENTUAL_NT"), num("P_PERCENTUAL_EX")};
        const int metodo = int(num("P_METODO_APROPRIACAO_CREDITOS"));
        const double base = num("P_BASE_CALCULO"), aliquota = num("P_ALIQUOTA"), valor = num("P_VALOR_IMPOSTO");

        std::array<double, 3> peso{0, 0, 0};
        if (metodo == 2) {
            for (int i = 0; i < 3; ++i) peso[i] = ligado[i] ? percentual[i] : 0;
        } else {
            for (int i = 0; i < 3; ++i)
                if (ligado[i]) {
                    peso[i] = 1;
                    break;
                }
        }
        double total = peso[0] + peso[1] + peso[2];
        if (total <= 0) {
            peso = {1, 0, 0};
            total = 1;
        }
        const char* bases[] = {"P_BASE_MI", "P_BASE_NT", "P_BASE_EX"};
        const char* valores[] = {"P_VALOR_MI", "P_VALOR_NT", "P_VALOR_EX"};
        for (int i = 0; i < 3; ++i) {
            const double parte = decimal::round(base * peso[i] / total, 2);
            const double v = valor != 0 ? decimal::round(valor * peso[i] / total, 4) : decimal::round(parte * aliquota / 100, 4);
            p.add(QString::fromLatin1(bases[i]), db::ParamDirection::InputOutput).set(db::Value(parte));
            p.add(QString::fromLatin1(valores[i]), db::ParamDirection::InputOutput).set(db::Value(v));
        }
    });
}

} // namespace erpdb
