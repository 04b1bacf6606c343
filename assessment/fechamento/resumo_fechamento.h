#pragma once
// The result of a period as the closing page shows it (Q_Resumo): the contribution of the period per tax
// (non-cumulative or cumulative), the credits of the period and of earlier periods used in it, the credits used
// through refund or compensation requests, and the total due.
#include "platform/db/query.h"

#include <QStringList>

namespace apuracao {

/// The contribution code of an entry of other contributions O: its type, 1 (basic rate) or 2 (specific rates), is
/// code 01 or 02, and 51 or 52 when the month's `regime` (an SQL expression) is the cumulative one (2).
QString codigoDaOperacao(const QString& regime);

/// The statement of Q_Resumo (parameters CODIGO_INCIDENCIA_TRIBUTARIA, DATA_INICIAL, DATA_FINAL,
/// ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA); one row, every amount rounded to cents.
QStringList sqlResumo();

/// Display formats of the amounts of Q_Resumo.
void formataResumo(db::Dataset& resumo);

/// Closes and opens Q_Resumo for the assessment record (its regime, period, key and company).
void abreResumo(db::Query& resumo, db::Dataset& registro);

/// The columns of Q_Resumo with their captions, in the order the closing page and the report show them.
struct LinhaResumo {
    const char* colunaPis;
    const char* colunaCofins;
    const char* titulo;
};
const std::vector<LinhaResumo>& linhasResumo();

} // namespace apuracao
