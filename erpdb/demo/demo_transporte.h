#pragma once
// Carrying a demo month to a later period: the rows of a month copied with their dates moved on, the keys of
// their documents, credits and assessments moved by fixed amounts, and their access keys redone.
#include "platform/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>

namespace erpdb::demo {

struct Transporte {
    int meses;       // dates move this many months on (a month's last day stays its month's last day)
    int documentos;  // added to the keys and sequences of documents and credits
    int apuracoes;   // added to the assessment keys
};

/// Copies the rows of `tabela` that `filtro` selects: keys of documents, credits and assessments moved on, dates
/// moved on, other integer keys new (the table's sequence, when it has one, then passes them); `proprias` gives
/// a column its own expression.
void carregaMes(db::Connection& c, const Transporte& t, const QString& tabela, const QString& filtro,
                const QHash<QString, QString>& proprias = {});
/// Copies whole assessments of the company (their keys in `apuracoes`) with the documents that `documentos`
/// selects (a condition on ID_NOTA_FISCAL), their returns and taxes, the reductions Z of the dates `diasReducaoZ`
/// ("'first' AND 'last'") and, with `cupons`, the coupons of those days and their outgoing notes; the entries
/// of the assessments come along (their results are made by running them).
void carregaApuracoes(db::Connection& c, const Transporte& t, const QList<int>& apuracoes, const QString& documentos,
                      const QString& diasReducaoZ, bool cupons = false);
/// The check digit of an access key (modulo 11 over the first 43 digits, weights 2 to 9 from the right).
QChar digitoChave(const QString& chave43);
/// The 44-digit access keys of the documents keyed above `acimaDe` take their year and month of issue and their
/// own check digit.
void refazChaves(db::Connection& c, int acimaDe);

} // namespace erpdb::demo
