/*
 * Works out from the code's number range which regime it belongs to, compares that with the regime
 * of the assessment and returns the finished message on a mismatch; both rows are only read, and
 * showing the message is left to the caller.
 */
#include "assessment/listas/codigo_do_regime.h"

namespace lancamentos {

QString recusaCodigoDeOutroRegime(db::Dataset& ajuste, db::Dataset& apuracao) {
    if (ajuste["CODIGO_CONTRIBUICAO"].isNull()) return {};
    const int codigo = ajuste["CODIGO_CONTRIBUICAO"].asInteger();
    const bool naoCumulativo = (codigo >= 1 && codigo <= 4) || codigo == 71;
    const bool cumulativo = (codigo >= 51 && codigo <= 54) || codigo == 72;
    const int regime = apuracao["CODIGO_INCIDENCIA_TRIBUTARIA"].asInteger();
    // Code 51 under regime 1 is refused. A code outside both groups, such as 60, leaves both flags
    // false and is accepted.
    if (!(regime == 2 && naoCumulativo) && !(regime == 1 && cumulativo)) return {};
    const QString doCodigo = naoCumulativo ? QStringLiteral("não cumulativo") : QStringLiteral("cumulativo");
    const QString doPeriodo = regime == 2 ? QStringLiteral("cumulativo") : QStringLiteral("não cumulativo");
    return QStringLiteral("O ajuste da contribuição do %1 com o Código Contribuição %2 é do regime %3, e o período é "
                          "apurado no regime %4: nenhuma contribuição do período tem esse código. Por favor verifique!")
        .arg(ajuste["CODIGO_TIPO_IMPOSTO"].asInteger() == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
             QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')), doCodigo, doPeriodo);
}

} // namespace lancamentos
