#pragma once
// Closing and reopening a period: the checks that refuse them, in the order they run, with their texts; the
// inconsistency tests of a period.
#include "platform/db/dataset.h"

#include <QDateTime>
#include <QString>

namespace apuracao {

/// The entry tables whose rows, changed after the run, keep the period from being closed, in the order they
/// are checked, with the words the refusal names them by.
struct TabelaLancamentos {
    const char* tabela;
    const char* descricao;
};
const std::vector<TabelaLancamentos>& tabelasFechamento();

/// True when no row of the assessment in that entry table was created or changed after the run. Only the
/// tables of tabelasFechamento are accepted (anything else fails).
bool semAlteracoesAposApuracao(const QString& tabela, const db::Value& idApuracao, const QDateTime& dataApuracao);

/// The refusal `mensagem` naming the company's months before `inicio` that are still open (the assessment `id`
/// itself never counts, wherever its edited start lies), or an empty text when there is none.
QString recusaPeriodosAnterioresAbertos(const QString& mensagem, const db::Value& empresa, const db::Value& id,
                                        const QDate& inicio);
/// Whether the company has a later assessment that is closed.
bool existePeriodoPosteriorFechado(const db::Value& empresa, const QDate& fim);

/// Why the record may not be closed (the first check that fails), or an empty text. `resumo` is the open
/// result of the period (Q_Resumo), or nullptr when the period was never assessed.
QString recusaFechamento(db::Dataset& registro, db::Dataset* resumo);
/// Why the record may not be reopened, or an empty text.
QString recusaReabertura(db::Dataset& registro);

/// Whether the period of the record has inconsistent documents; `semContingencia` leaves out the documents
/// issued in contingency (and those without an issue form).
bool existemInconsistencias(db::Dataset& registro, bool semContingencia);
/// Whether the period of the record has documents issued in contingency without authorisation.
bool existemNotasContingencia(db::Dataset& registro);

inline const QString kMsgPeriodosAnterioresAbertosCreditos =
    QStringLiteral("Não é possível gerenciar os créditos pois existem períodos anteriores abertos!");
inline const QString kMsgPeriodosAnterioresAbertosApuracao =
    QStringLiteral("Não é possível realizar a apuração pois existem períodos anteriores abertos!");
inline const QString kMsgPeriodosAnterioresAbertosFechamento =
    QStringLiteral("Não é possível fechar o período de apuração pois existem períodos anteriores abertos!");

} // namespace apuracao
