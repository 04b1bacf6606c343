#pragma once
// The assessment record (table APURACAO_PIS_COFINS): the statements of the list's dataset and of its update
// object, the defaults of a new assessment and the checks that guard saving and deleting it.
#include "platform/db/dataset.h"
#include "platform/db/update_sql.h"
#include "platform/ui/message_box.h"

#include <QDate>
#include <QStringList>

namespace apuracao {

/// The company's assessments, newest first (parameter codigo_empresa).
QStringList sqlApuracoes();
/// The companies the user may choose: allowed by PERMISSAO_EMPRESA and not an own branch of another company.
QStringList sqlEmpresas();
/// Insert, modify and delete statements of the assessment record, by key; a change or deletion meets the
/// record as it was read (every written column), or is refused with descreveAlteracao's text.
void preparaGravacao(db::UpdateSQL& upd);
/// What another session did to the assessment since this screen read it, as the refusal tells the user.
QString descreveAlteracao(bool excluida, const std::vector<db::RecordChanged::Change>& mudancas);

/// The columns the grid shows, with their captions, in grid order.
struct Coluna {
    const char* campo;
    const char* titulo;
};
const std::vector<Coluna>& colunasGrade();

QDate primeiroDiaDoMes(const QDate& d);
QDate ultimoDiaDoMes(const QDate& d);

/// Fixed defaults of a new assessment (the dataset is in insert state): key from the sequence, original
/// bookkeeping, general company, industrial activity, the company's incidence regime, appropriation by
/// apportionment, basic-rate contribution, the company.
void padroesNovaApuracao(db::Dataset& t, const db::Value& empresa, const db::Value& incidenciaEmpresa);
/// Copies the parameters of the company's latest assessment; false when the company has none (then the new
/// assessment deducts sales returns). Numbers whose null means "not informed" (revenue codes, contribution
/// type, special situation) stay null; other null numbers arrive as 0.
bool copiaUltimaApuracao(db::Dataset& t, const db::Value& empresa);

/// What keeps a record from being saved, in the order the checks run.
enum class Recusa { Nenhuma, DataInicial, DataFinal, TipoContribuicao, Escritorio, PeriodoSobreposto };
/// Runs the save checks on the dataset's current record; the first that fails decides. The overlap check runs
/// only for a new record.
Recusa verificaGravacao(db::Dataset& t);
QString mensagem(Recusa r);
ui::MsgKind tipoMensagem(Recusa r);

/// Text of the bookkeeping type as the grid shows it.
QString descricaoTipoEscrituracao(const db::Value& tipo);

/// Whether the record is closed (a closing date is set).
bool periodoFechado(db::Dataset& t);
inline const QString kMsgExclusaoFechado =
    QStringLiteral("Não é possível excluir o período de apuração pois o mesmo se encontra fechado!");

/// Why the assessment may not be deleted for what other months hold of it (its credits used by them), naming
/// the earliest such month; an empty text when nothing stops it.
QString recusaExclusaoPorCreditos(const db::Value& idApuracao);
/// Deletes, inside the caller's transaction, every row the stored assessment owns: its entry rows, its run's
/// results (contributions, credits with their details, inconsistencies) and the credit uses it recorded (of its
/// own credits or of earlier months', which get those amounts back).
void excluiDependentes(const db::Value& idApuracao);

/// Whether another assessment of the company (other key) starts on the first day of the month of `inicio`.
bool existeOutraApuracaoNoMes(const db::Value& empresa, const db::Value& id, const QDate& inicio);

/// The EFD layout version of the period that starts on that day (empty before the first published one).
QString versaoEfd(const QDate& inicio);

} // namespace apuracao
