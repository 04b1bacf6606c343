#pragma once
// Number fields formatted by the writer rather than by the engine. A record statement writes an amount field as
// FORMATA_VALOR(expr, n) or FORMATA_VALOR_TRUNC(expr, n); for the columns of its result written so, the engine
// may hand the number over and the query give it the same text (db::Query::FixedFormat), which costs a fraction
// of a function call per row and field.
#include "platform/db/query.h"

#include <QList>
#include <QString>

namespace efd {

struct ColunaFormatada {
    QString nome;
    db::Query::FixedFormat formato;
};

struct ConsultaFormatada {
    QString sql;                     // the statement, those columns without the function
    QList<ColunaFormatada> colunas;  // the formats the query gives them
};

/// Takes out of a query (a statement that starts with SELECT or WITH and whose result is one SELECT: no INSERT,
/// compound or DISTINCT at the outer level) every result column written exactly "FORMATA_VALOR(expr, n) AS NAME"
/// or "FORMATA_VALOR_TRUNC(expr, n) AS NAME", n a whole number, whose NAME the statement names nowhere else (an
/// ORDER BY or GROUP BY of the formatted text stays with the engine). Any other statement comes back as it is.
ConsultaFormatada separaFormatos(const QString& sql);

} // namespace efd
