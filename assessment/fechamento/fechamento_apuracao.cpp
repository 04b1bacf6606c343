/*
 * Decides whether an assessment period may be closed or reopened, and tests it for inconsistent
 * documents. The refusal functions return the text to show, where an empty text means no
 * objection, and stop at the first failed check. They read the record's current field values and
 * query the database for the rest, mostly through one helper that fetches a single value. Nothing
 * here writes: closing or reopening is left to the caller.
 */
#include "assessment/fechamento/fechamento_apuracao.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

namespace apuracao {

namespace {

// Returns the first column of the first row, or a null value when the query yields no row.
db::Value escalar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& valores) {
    db::Query q;
    q.setSql(sql);
    for (const auto& [nome, valor] : valores) q.bind(nome, valor);
    q.open();
    return q.isEmpty() ? db::Value() : q.field(0).value();
}

// The flag picks the wording that follows the description: "de Ajustes de Crédito que foram
// alterados", or without "que" for a description that needs the plain verb.
QString alteradosAposApuracao(const char* descricao, bool comQue) {
    return QStringLiteral("ATENÇÃO: Não é possível realizar o fechamento, pois existem registros de %1 %2"
                          "alterados após a apuração. \rPor favor, efetue novamente o processo de apuração!")
        .arg(QString::fromUtf8(descricao), comQue ? QStringLiteral("que foram ") : QStringLiteral("foram "));
}

} // namespace

// The order matters: recusaFechamento walks this list and names only the first table with later
// changes. It also serves as the list of names semAlteracoesAposApuracao accepts.
const std::vector<TabelaLancamentos>& tabelasFechamento() {
    static const std::vector<TabelaLancamentos> tabelas = {
        {"PC_OUTRAS_CONTRIBUICOES", "Outras Operações de Contribuição"},
        {"PC_OUTROS_CREDITOS", "Outras Operações de Créditos"},
        {"PC_AJUSTE_CONTRIBUICAO", "Ajustes de Contribuição"},
        {"PC_AJUSTE_CREDITO", "Ajustes de Crédito"},
        {"PC_AQUISICAO_BEM", "Aquisição de Ativo Imobilizado"},
        {"PC_DEPRECIACAO", "Depreciação de Ativo Imobilizado"},
        // The calculation-base adjustments change the result of the period as much as the lists above.
        {"PC_AJUSTE_CONTRIBUICAO_BC", "Ajustes de Base de Cálculo"}};
    return tabelas;
}

bool semAlteracoesAposApuracao(const QString& tabela, const db::Value& idApuracao, const QDateTime& dataApuracao) {
    const TabelaLancamentos* t = nullptr;
    for (const TabelaLancamentos& c : tabelasFechamento())
        if (tabela.compare(QLatin1String(c.tabela), Qt::CaseInsensitive) == 0) t = &c;
    // A table name cannot be a bound parameter and is put into the statement as text, so only a
    // name found in the list gets that far, in the list's own spelling.
    if (!t) throw core::Error(QStringLiteral("Tabela de lançamentos desconhecida: %1").arg(tabela));
    // The comparison is strict: a row stamped at exactly the run's time counts as unchanged. A
    // null DATA_ALTERACAO never matches, which leaves such a row to its creation date.
    const db::Value n = escalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID "
                                               "AND (DATA_CRIACAO > :DATA OR DATA_ALTERACAO > :DATA)")
                                    .arg(QLatin1String(t->tabela)),
                                {{"ID", idApuracao}, {"DATA", db::Value(dataApuracao)}});
    return n.toInt() == 0;
}

QString recusaPeriodosAnterioresAbertos(const QString& mensagem, const db::Value& empresa, const db::Value& id,
                                        const QDate& inicio) {
    db::Query q;
    // Open means that both closing user and closing date are null. DATE() drops the time of day,
    // so only an earlier calendar day counts.
    q.setSql(QStringLiteral("SELECT DATA_INICIAL FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :EMPRESA "
                            "AND ID_APURACAO_PIS_COFINS <> :ID AND DATE(DATA_INICIAL) < DATE(:INICIO) "
                            "AND USUARIO_FECHAMENTO IS NULL AND DATA_FECHAMENTO IS NULL ORDER BY DATA_INICIAL"));
    // A null key becomes 0, because "<> NULL" is never true in SQL and would hide every open
    // month.
    q.bind("EMPRESA", empresa).bind("ID", id.isNull() ? db::Value(0) : id).bind("INICIO", db::Value(inicio)).open();
    QStringList meses;
    for (q.first(); !q.eof(); q.next()) meses << q["DATA_INICIAL"].asDate().toString(QStringLiteral("MM/yyyy"));
    if (meses.isEmpty()) return QString();
    // With January and February 2024 open, the text ends in " Períodos abertos: 01/2024, 02/2024."
    // The arg call applies to the suffix alone, so a percent sign in the message stays as it is.
    return mensagem + (meses.size() == 1 ? QStringLiteral(" Período aberto: %1.") : QStringLiteral(" Períodos abertos: %1."))
                          .arg(meses.join(QStringLiteral(", ")));
}

// Later is judged by the final date, strictly, so a period ending on the given day does not count.
bool existePeriodoPosteriorFechado(const db::Value& empresa, const QDate& fim) {
    return escalar(QStringLiteral("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :EMPRESA "
                                  "AND DATE(DATA_FINAL) > DATE(:FIM) AND USUARIO_FECHAMENTO IS NOT NULL "
                                  "AND DATA_FECHAMENTO IS NOT NULL"),
                   {{"EMPRESA", empresa}, {"FIM", db::Value(fim)}})
               .toInt() > 0;
}

QString recusaFechamento(db::Dataset& r, db::Dataset* resumo) {
    // This check has to come first: the later ones compare against the run's time, which is null
    // until a run is made.
    if (r["DATA_APURACAO"].isNull())
        return QStringLiteral("Não é possível fechar o período pois a apuração ainda não foi realizada!");
    // A missing, closed or empty summary skips the check. A total of exactly zero passes; either
    // total below zero refuses.
    if (resumo && resumo->active() && !resumo->isEmpty() &&
        ((*resumo)["TOTAL_PIS_DEVIDO"].asFloat() < 0 || (*resumo)["TOTAL_COFINS_DEVIDO"].asFloat() < 0))
        return QStringLiteral(
            "Não é possível fechar o período pois os Totais da Contribuição Devida não podem ser negativos!");
    if (QString anteriores = recusaPeriodosAnterioresAbertos(kMsgPeriodosAnterioresAbertosFechamento,
                                                             r["CODIGO_EMPRESA"].value(),
                                                             r["ID_APURACAO_PIS_COFINS"].value(), r["DATA_INICIAL"].asDate());
        !anteriores.isEmpty())
        return anteriores;
    const QDateTime apuracao = r["DATA_APURACAO"].asDateTime();
    for (const TabelaLancamentos& t : tabelasFechamento())
        if (!semAlteracoesAposApuracao(QLatin1String(t.tabela), r["ID_APURACAO_PIS_COFINS"].value(), apuracao))
            return alteradosAposApuracao(t.descricao, QLatin1String(t.tabela) != QLatin1String("PC_DEPRECIACAO"));
    // A deleted row can no longer be found by the table checks above, so deletions are judged by
    // this date on the assessment record itself.
    if (!r["EXCLUSAO_AJUSTES_OPERACOES"].isNull() && r["EXCLUSAO_AJUSTES_OPERACOES"].asDateTime() > apuracao)
        return QStringLiteral("ATENÇÃO: Não é possível realizar o fechamento, pois existem registros que foram "
                              "excluídos após a apuração. \rPor favor, efetue novamente o processo de apuração!");
    return QString();
}

QString recusaReabertura(db::Dataset& r) {
    if (existePeriodoPosteriorFechado(r["CODIGO_EMPRESA"].value(), r["DATA_FINAL"].asDate()))
        return QStringLiteral("Não é possível reabrir o período de apuração pois existem períodos posteriores fechados!");
    return QString();
}

namespace {

// The condition is appended to the WHERE clause as it stands, so it is either empty or starts with
// " AND".
int contaInconsistencias(db::Dataset& r, const QString& condicao) {
    return escalar(QStringLiteral("SELECT COUNT(*) FROM PKG_INCONSISTENCIA_FISCAL_PPL_INCONSISTENCIA_FISCAL("
                                  ":P_CODIGO_EMPRESA, :P_DATA_INICIAL, :P_DATA_FINAL) "
                                  "WHERE APURACAO = 'PIS/COFINS'%1")
                       .arg(condicao),
                   {{"P_CODIGO_EMPRESA", r["CODIGO_EMPRESA"].value()},
                    {"P_DATA_INICIAL", db::Value(r["DATA_INICIAL"].asDate())},
                    {"P_DATA_FINAL", db::Value(r["DATA_FINAL"].asDate())}})
        .toInt();
}

// Both tests below share this list. The texts are matched literally, so respelling one changes
// which documents each test counts.
const char* const kFormasContingencia = "('Contigencia', 'SCAN', 'DPEC', 'FS-DA')";

} // namespace

// Null NOT IN a list is unknown in SQL, which is why documents without an issue form drop out when
// contingency is excluded. If the only document found has the form 'SCAN', the result is true with
// semContingencia false, and false with it true.
bool existemInconsistencias(db::Dataset& r, bool semContingencia) {
    return contaInconsistencias(r, semContingencia ? QStringLiteral(" AND FORMA_EMISSAO NOT IN %1")
                                                         .arg(QLatin1String(kFormasContingencia))
                                                   : QString()) >= 1;
}

// Counts just the listed forms; the lone 'SCAN' document makes this true.
bool existemNotasContingencia(db::Dataset& r) {
    return contaInconsistencias(r, QStringLiteral(" AND FORMA_EMISSAO IN %1").arg(QLatin1String(kFormasContingencia))) >=
           1;
}

} // namespace apuracao
