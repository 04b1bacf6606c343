/*
 * Holds the SQL and the rules of an assessment record, apart from the forms that show it. One
 * column list drives the insert, the update, the re-read before a save and part of the list query,
 * so these stay in step. A new record gets its defaults or the settings of the company's latest
 * one, then passes verificaGravacao, whose result mensagem and tipoMensagem turn into what the
 * user sees. A save that meets a changed record is explained by descreveAlteracao. Before a
 * deletion recusaExclusaoPorCreditos has to be asked, because excluiDependentes removes the very
 * uses it looks for.
 */
#include "assessment/apuracao_registro.h"

#include "assessment/pagina_documentos.h"
#include "data/rotinas.h"
#include "platform/db/query.h"

namespace apuracao {
namespace {

// Columns written by the update object, in table order.
const QStringList& colunasGravadas() {
    // A column added here enters the INSERT, the UPDATE, the comparison with the database and the
    // list query together, so it must exist in the table. The list is built once and handed out by
    // reference.
    static const QStringList c{
        "ID_APURACAO_PIS_COFINS", "CODIGO_EMPRESA", "DESCRICAO", "DATA_INICIAL", "DATA_FINAL",
        "USUARIO_FECHAMENTO", "DATA_FECHAMENTO", "TIPO_ESCRITURACAO", "INDICADOR_SITUACAO_ESPECIAL",
        "NUMERO_RECIBO_ANTERIOR", "NATUREZA_PESSOA_JURIDICA", "ATIVIDADE_PREPONDERANTE", "NOME_CONTADOR",
        "CPF_CONTADOR", "CRC_CONTADOR", "ID_ENTIDADE_ESCRITORIO", "CODIGO_INCIDENCIA_TRIBUTARIA",
        "METODO_APROPRIACAO_CREDITOS", "TIPO_CONTRIBUICAO", "USUARIO_GERACAO_EFD", "DATA_GERACAO_EFD",
        "USUARIO_APURACAO", "DATA_APURACAO", "EXCLUSAO_AJUSTES_OPERACOES", "DEDUZIR_DEVOLUCAO_VENDAS",
        "UTILIZA_METODO_AJUS_PRESUMIDO", "METODO_AJUS_ALIQUOTA_PIS_A", "METODO_AJUS_ALIQUOTA_COFINS_A",
        "METODO_AJUS_ALIQUOTA_PIS_B", "METODO_AJUS_ALIQUOTA_COFINS_B", "METODO_AJUS_ALIQUOTA_PIS_C",
        "METODO_AJUS_ALIQUOTA_COFINS_C", "ID_CODIGO_RECEITA_PIS", "ID_CODIGO_RECEITA_COFINS"};
    return c;
}

// The stored presumed-credit figures the list reads besides the written columns.
QStringList colunasPresumido() {
    // The loops give 48 names: 6 totals, 6 sales figures and 3 x 2 x 2 x 3 = 36 such as
    // PRESUMIDO_RATEIO_PIS_MI_A. They are kept out of colunasGravadas, so saving the record does
    // not write over the calculated figures.
    QStringList c;
    for (const char* t : {"SAIDA", "ENTRADA"})
        for (const char* k : {"BRUTA", "DEVOLUCAO", "LIQUIDO"}) c << QStringLiteral("PRESUMIDO_%1_%2").arg(t, k);
    for (const char* d : {"MI", "EX"})
        for (const char* m : {"A", "B", "C"}) c << QStringLiteral("PRESUMIDO_VENDA_%1_%2").arg(d, m);
    for (const char* kind : {"RATEIO", "BASE", "VALOR"})
        for (const char* tax : {"PIS", "COFINS"})
            for (const char* d : {"MI", "EX"})
                for (const char* m : {"A", "B", "C"}) c << QStringLiteral("PRESUMIDO_%1_%2_%3_%4").arg(kind, tax, d, m);
    return c;
}

// The state registration and the CNPJ (legal person) or CPF of a company row E, as "document / registration".
const char* kDocumentoEmpresa =
    "COALESCE(CASE WHEN E.TIPO_PESSOA = 'J' THEN FORMATA_CNPJ(E.CGC) ELSE FORMATA_CPF(E.CGC) END, '') || ' / ' || "
    "COALESCE(FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF), '')";

// Replaces only a null; another value, 0 included, passes through unchanged.
db::Value numeroOuZero(const db::Value& v) { return v.isNull() ? db::Value(0) : v; }

} // namespace

// The names and their order repeat the first eight columns selected by sqlApuracoes; a change in
// one place has to be made in the other.
const std::vector<Coluna>& colunasGrade() {
    static const std::vector<Coluna> c{{"ID_APURACAO_PIS_COFINS", "Código"},
                                       {"DESCRICAO", "Descrição"},
                                       {"VERSAO_EFD", "Versão EFD"},
                                       {"DATA_INICIAL", "Data Inicial"},
                                       {"DATA_FINAL", "Data Final"},
                                       {"DESCRICAO_TIPO_ESCRITURACAO", "Tipo Escrituração"},
                                       {"DATA_FECHAMENTO", "Data Fechamento"},
                                       {"USUARIO_FECHAMENTO", "Usuário Fechamento"}};
    return c;
}

// Returns the statement line by line, with two marker comments where a filter and a sort can be
// placed. The parameter codigo_empresa must be bound before opening; a null company matches no
// row.
QStringList sqlApuracoes() {
    // The shown columns first, in grid order; then the rest of the record.
    // The company's rows are a subquery, so that the filter and the sort write their clauses after it.
    QStringList lines{QStringLiteral("/*8790*/ SELECT * FROM ("),
                      QStringLiteral("SELECT A.ID_APURACAO_PIS_COFINS, A.DESCRICAO,"),
                      QStringLiteral("       SUBSTR(PKG_APURACAO_PIS_COFINS_BUSCAVERSAOEFDFISCAL(A.DATA_INICIAL), 1, 3) AS VERSAO_EFD,"),
                      QStringLiteral("       A.DATA_INICIAL, A.DATA_FINAL,"),
                      QStringLiteral("       CASE A.TIPO_ESCRITURACAO WHEN 1 THEN 'Retificadora' WHEN 0 THEN 'Original' END"
                                     " AS DESCRICAO_TIPO_ESCRITURACAO,"),
                      QStringLiteral("       A.DATA_FECHAMENTO, A.USUARIO_FECHAMENTO,")};
    // The six columns already selected above are skipped, since a repeated name inside the
    // subquery would make SELECT * ambiguous. TIPO_ESCRITURACAO is not skipped: above it appears
    // only as text, and the record still needs its number.
    QStringList rest;
    for (const QString& c : colunasGravadas())
        if (c != "ID_APURACAO_PIS_COFINS" && c != "DESCRICAO" && c != "DATA_INICIAL" && c != "DATA_FINAL" &&
            c != "DATA_FECHAMENTO" && c != "USUARIO_FECHAMENTO")
            rest << "A." + c;
    for (const QString& c : colunasPresumido()) rest << "A." + c;
    lines << "       " + rest.join(", ") + ",";
    // An entity may be more than one supplier: one name, and never a doubled row.
    lines << QStringLiteral("       (SELECT MIN(F.RAZAO_SOCIAL) FROM FORNECEDOR F"
                            " WHERE F.ID_ENTIDADE = A.ID_ENTIDADE_ESCRITORIO) AS RAZAO_SOCIAL")
          << QStringLiteral("FROM APURACAO_PIS_COFINS A")
          << QStringLiteral("WHERE A.CODIGO_EMPRESA = :codigo_empresa")
          << QStringLiteral(") T")
          << QStringLiteral("/* Clausula WHERE */")
          << QStringLiteral("/* Clausula ORDER BY */")
          << QStringLiteral("ORDER BY \"DATA_INICIAL\" DESC");
    return lines;
}

// Lists the companies the user has permission for, leaving out one registered as a branch of
// another company with COLIGADA = 0. A company that is only its own branch stays, thanks to the <>
// test. Company 5 is labelled "( 05) " plus its name, and ORDER BY 2 sorts on that label.
QStringList sqlEmpresas() {
    return {QStringLiteral("SELECT E.CODIGO_EMPRESA,"),
            // Oracle's TO_CHAR(code, '09') keeps a blank for the sign.
            QStringLiteral("       '(' || ' ' || printf('%02d', E.CODIGO_EMPRESA) || ') ' || E.RAZAO_SOCIAL AS RAZAO_SOCIAL,"),
            QStringLiteral("       E.UF, E.INCIDENCIA_TRIB_PIS_COFINS, E.CODIGO_AJUSTE_PIS_COFINS,"),
            QStringLiteral("       FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF) AS IE,"),
            QStringLiteral("       %1 AS CGC").arg(kDocumentoEmpresa),
            QStringLiteral("FROM EMPRESA E"),
            QStringLiteral("WHERE PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
            QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA"),
            QStringLiteral("                  AND F.CODIGO_EMPRESA <> E.CODIGO_EMPRESA AND F.COLIGADA = 0)"),
            QStringLiteral("ORDER BY 2")};
}

// Fills the statements of the update object from colunasGravadas. Parameters named after a column
// carry the new value, and the OLD_ prefix carries the key as it was read, so the right row is
// found even if the key itself is edited.
void preparaGravacao(db::UpdateSQL& upd) {
    const QStringList& c = colunasGravadas();
    QStringList params, sets;
    for (const QString& col : c) {
        params << ":" + col;
        // The key is left out because the fixed first line of the UPDATE already sets it; a column
        // assigned twice in one UPDATE is an error.
        if (col != "ID_APURACAO_PIS_COFINS") sets << QStringLiteral("  %1 = :%1").arg(col);
    }
    upd.insertSQL = QStringList{QStringLiteral("INSERT INTO APURACAO_PIS_COFINS (") + c.join(", ") + ")",
                                QStringLiteral("VALUES (") + params.join(", ") + ")"};
    upd.modifySQL = QStringList{QStringLiteral("UPDATE APURACAO_PIS_COFINS SET"),
                                QStringLiteral("  ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS,")};
    // Joining with a comma and line break, then splitting again, gives one assignment per line
    // with a comma after each except the last. The fixed key line ends in a comma, so sets must
    // never be empty.
    upd.modifySQL << sets.join(",\n").split('\n');
    upd.modifySQL << QStringLiteral("WHERE ID_APURACAO_PIS_COFINS = :OLD_ID_APURACAO_PIS_COFINS");
    upd.deleteSQL = QStringList{QStringLiteral("DELETE FROM APURACAO_PIS_COFINS"),
                                QStringLiteral("WHERE ID_APURACAO_PIS_COFINS = :OLD_ID_APURACAO_PIS_COFINS")};
    // A save or a deletion meets the record as it was read: every column it writes still holds the value read.
    upd.fetchRowSQL = QStringList{QStringLiteral("SELECT ") + c.join(", "), QStringLiteral("FROM APURACAO_PIS_COFINS"),
                                  QStringLiteral("WHERE ID_APURACAO_PIS_COFINS = :OLD_ID_APURACAO_PIS_COFINS")};
    // Lets a refused save or deletion speak in terms of the assessment instead of bare column
    // names.
    upd.describeChange = [](db::Dataset&, bool excluida, const std::vector<db::RecordChanged::Change>& mudancas) {
        return descreveAlteracao(excluida, mudancas);
    };
}

// Builds one sentence from the differences between the record as read and as it is now. A closing
// together with a new DESCRICAO gives two phrases: "foi fechada por outro usuário (...)" and "teve
// o campo DESCRICAO alterado por outro usuário", joined by " e " between the fixed start and end
// of the sentence.
QString descreveAlteracao(bool excluida, const std::vector<db::RecordChanged::Change>& mudancas) {
    const QString fim = QStringLiteral(" Nada foi gravado: a tela mostra agora a apuração como está no banco de dados.");
    // A deleted record has no current values to compare, so the list of changes is not looked at.
    if (excluida) return QStringLiteral("A apuração foi excluída por outro usuário depois que esta tela a leu.") + fim;
    // The pointer returned leads into mudancas, so it is valid only while that list lives; null
    // means the column did not change.
    auto achar = [&mudancas](const char* campo) -> const db::RecordChanged::Change* {
        for (const auto& m : mudancas)
            if (m.field.compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) return &m;
        return nullptr;
    };
    auto quando = [](const db::Value& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")); };
    // "(USER, em dd/mm/yyyy hh:mm)" of a stamp pair as stored now.
    auto carimbo = [&](const char* usuario, const db::RecordChanged::Change& data) {
        // The user column is missing from the changes when its value stayed the same, for example
        // when one user reopened and closed the period again. The text then gives only the time.
        const auto* u = achar(usuario);
        const QString quem = u ? u->now.toString() : QString();
        return quem.isEmpty() ? QStringLiteral("(em %1)").arg(quando(data.now))
                              : QStringLiteral("(%1, em %2)").arg(quem, quando(data.now));
    };
    QStringList frases;
    // Columns that the phrases below speak for. They are not named one by one once some phrase has
    // been written.
    QStringList tratados{"USUARIO_FECHAMENTO", "DATA_FECHAMENTO", "USUARIO_APURACAO", "DATA_APURACAO",
                         "USUARIO_GERACAO_EFD", "DATA_GERACAO_EFD", "EXCLUSAO_AJUSTES_OPERACOES"};
    // The value now and the value read tell three cases apart: empty now is a reopening, empty
    // before is a closing, and filled on both sides with different stamps means both happened in
    // between.
    if (const auto* f = achar("DATA_FECHAMENTO")) {
        if (f->now.isNull())
            frases << QStringLiteral("foi reaberta por outro usuário");
        else if (f->before.isNull())
            frases << QStringLiteral("foi fechada por outro usuário %1").arg(carimbo("USUARIO_FECHAMENTO", *f));
        else
            frases << QStringLiteral("foi reaberta e fechada novamente por outro usuário %1")
                          .arg(carimbo("USUARIO_FECHAMENTO", *f));
    }
    // A stamp that was cleared gives no phrase here; it is named by its column further down if no
    // other phrase was found.
    if (const auto* a = achar("DATA_APURACAO"); a && !a->now.isNull())
        frases << QStringLiteral("foi apurada novamente por outro usuário %1").arg(carimbo("USUARIO_APURACAO", *a));
    if (const auto* g = achar("DATA_GERACAO_EFD"); g && !g->now.isNull())
        frases << QStringLiteral("teve o arquivo EFD gerado por outro usuário %1").arg(carimbo("USUARIO_GERACAO_EFD", *g));
    if (const auto* e = achar("EXCLUSAO_AJUSTES_OPERACOES"); e && !e->now.isNull())
        frases << QStringLiteral("teve lançamentos excluídos por outro usuário (em %1)").arg(quando(e->now));
    QStringList outros;
    // frases does not change inside this loop, so its test is the same for each change. If only
    // USUARIO_FECHAMENTO differs, no phrase exists yet and the column is named, instead of the
    // change going unmentioned.
    for (const auto& m : mudancas)
        if (!tratados.contains(m.field.toUpper()) || frases.isEmpty()) outros << m.field;
    // The second and third pieces keep number agreement: "o campo X alterado" for one column, "os
    // campos X, Y alterados" for more.
    if (!outros.isEmpty())
        frases << QStringLiteral("teve %1 alterado%2 por outro usuário")
                      .arg(outros.size() == 1 ? QStringLiteral("o campo ") + outros.first()
                                              : QStringLiteral("os campos ") + outros.join(QStringLiteral(", ")),
                           outros.size() == 1 ? QString() : QStringLiteral("s"));
    // Reached with no phrase only when mudancas is empty, since otherwise the loop above would
    // have named at least one column.
    if (frases.isEmpty()) frases << QStringLiteral("foi alterada por outro usuário");
    // The last phrase is taken off so that it can follow " e ": three phrases read "a, b e c", and
    // a single one stands as it is.
    QString texto = frases.takeLast();
    if (!frases.isEmpty()) texto = frases.join(QStringLiteral(", ")) + QStringLiteral(" e ") + texto;
    return QStringLiteral("A apuração %1 depois que esta tela a leu.").arg(texto) + fim;
}

QDate primeiroDiaDoMes(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// Going from the first day to the next month and one day back avoids a table of month lengths: for
// a day in February of a leap year it passes through 1 March to 29 February. December works the
// same way through 1 January.
QDate ultimoDiaDoMes(const QDate& d) { return primeiroDiaDoMes(d).addMonths(1).addDays(-1); }

// Needs a dataset already open for insertion or editing. It leaves the dates and the description
// for others to fill; TIPO_ESCRITURACAO 0 shows as "Original", and TIPO_CONTRIBUICAO 1 is one of
// the two values verificaGravacao accepts.
void padroesNovaApuracao(db::Dataset& t, const db::Value& empresa, const db::Value& incidenciaEmpresa) {
    t["ID_APURACAO_PIS_COFINS"].setValue(db::Value(ProximoSequencial(QStringLiteral("SQ_APURACAO_PIS_COFINS"))));
    t["TIPO_ESCRITURACAO"].setValue(0);
    t["NATUREZA_PESSOA_JURIDICA"].setValue(0);
    t["ATIVIDADE_PREPONDERANTE"].setValue(0);
    t["CODIGO_INCIDENCIA_TRIBUTARIA"].setValue(incidenciaEmpresa);
    t["METODO_APROPRIACAO_CREDITOS"].setValue(2);
    t["TIPO_CONTRIBUICAO"].setValue(1);
    t["CODIGO_EMPRESA"].setValue(empresa);
}

// Takes the settings of the company's assessment with the latest initial date. The key, company,
// description, dates, stamps and tax incidence are not copied, so the values already set for the
// new record stay. With no earlier assessment it returns false and t is untouched.
bool copiaUltimaApuracao(db::Dataset& t, const db::Value& empresa) {
    db::Query q;
    q.setSql(QStringList{
        QStringLiteral("/*PRG# 8794*/ SELECT TIPO_ESCRITURACAO, INDICADOR_SITUACAO_ESPECIAL, NATUREZA_PESSOA_JURIDICA,"),
        QStringLiteral("       ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR,"),
        QStringLiteral("       METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, DEDUZIR_DEVOLUCAO_VENDAS,"),
        QStringLiteral("       ID_CODIGO_RECEITA_PIS, ID_CODIGO_RECEITA_COFINS, ID_ENTIDADE_ESCRITORIO"),
        QStringLiteral("FROM APURACAO_PIS_COFINS"),
        QStringLiteral("WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("ORDER BY DATA_INICIAL DESC"),
        QStringLiteral("LIMIT 1")});
    q.bind("CODIGO_EMPRESA", empresa).open();
    if (q.isEmpty()) return false;
    // In this order; null numbers arrive as 0 except where 0 would be taken for a value.
    t["TIPO_ESCRITURACAO"].setValue(numeroOuZero(q["TIPO_ESCRITURACAO"].value()));
    t["INDICADOR_SITUACAO_ESPECIAL"].setValue(q["INDICADOR_SITUACAO_ESPECIAL"].value());
    t["NATUREZA_PESSOA_JURIDICA"].setValue(numeroOuZero(q["NATUREZA_PESSOA_JURIDICA"].value()));
    t["ATIVIDADE_PREPONDERANTE"].setValue(numeroOuZero(q["ATIVIDADE_PREPONDERANTE"].value()));
    t["NOME_CONTADOR"].setValue(q["NOME_CONTADOR"].value());
    t["CPF_CONTADOR"].setValue(numeroOuZero(q["CPF_CONTADOR"].value()));
    t["CRC_CONTADOR"].setValue(q["CRC_CONTADOR"].value());
    t["METODO_APROPRIACAO_CREDITOS"].setValue(numeroOuZero(q["METODO_APROPRIACAO_CREDITOS"].value()));
    // A null stays null here, and verificaGravacao then refuses the record until the user chooses
    // 1 or 2.
    t["TIPO_CONTRIBUICAO"].setValue(q["TIPO_CONTRIBUICAO"].value());
    t["DEDUZIR_DEVOLUCAO_VENDAS"].setValue(numeroOuZero(q["DEDUZIR_DEVOLUCAO_VENDAS"].value()));
    t["ID_CODIGO_RECEITA_PIS"].setValue(q["ID_CODIGO_RECEITA_PIS"].value());
    t["ID_CODIGO_RECEITA_COFINS"].setValue(q["ID_CODIGO_RECEITA_COFINS"].value());
    const db::Value escritorio = q["ID_ENTIDADE_ESCRITORIO"].value();
    // A null or 0 office leaves the field as it was. Copying the 0 would make verificaGravacao
    // search FORNECEDOR for entity 0, because only a null skips that search.
    if (!escritorio.isNull() && escritorio.toDouble() != 0) t["ID_ENTIDADE_ESCRITORIO"].setValue(escritorio);
    return true;
}

// Returns the first rule that fails and changes nothing in the record. The tests that need only
// the record's own dates come before those that query the database.
Recusa verificaGravacao(db::Dataset& t) {
    if (t["DATA_INICIAL"].isNull() || t["DATA_FINAL"].isNull()) return Recusa::DataInicial;
    const QDate inicio = t["DATA_INICIAL"].asDate();
    const QDate fim = t["DATA_FINAL"].asDate();
    // Equal dates pass, so a period of a single day is accepted.
    if (inicio.isValid() && fim.isValid() && fim < inicio) return Recusa::DataFinal;

    const db::Value tipo = t["TIPO_CONTRIBUICAO"].value();
    if (tipo.isNull() || (tipo.toDouble() != 1 && tipo.toDouble() != 2)) return Recusa::TipoContribuicao;

    const db::Value escritorio = t["ID_ENTIDADE_ESCRITORIO"].value();
    // The office is optional, but one that is given must belong to at least one supplier with
    // SITUACAO 'A'.
    if (!escritorio.isNull()) {
        db::Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM FORNECEDOR WHERE ID_ENTIDADE = :ID_ENTIDADE AND SITUACAO = 'A'"));
        q.bind("ID_ENTIDADE", escritorio).open();
        if (q["N"].asInteger() == 0) return Recusa::Escritorio;
    }

    // Tested only for a new record: the query does not leave out the record itself, so an existing
    // one would be counted as overlapping its own stored row.
    if (t.state() == db::Dataset::State::Insert) {
        db::Query q;
        // The first two conditions catch a new period with an end inside a stored one; the last
        // two catch a new period that encloses it. Against a stored 1 to 31 March, 15 February to
        // 15 April is found only by the last two. BETWEEN includes both ends, so sharing a single
        // day is an overlap, and DATE ignores the time of day.
        q.setSql(QStringList{
            QStringLiteral("SELECT COUNT(*) AS N FROM APURACAO_PIS_COFINS"),
            QStringLiteral("WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
            QStringLiteral("  AND (DATE(:DATA_INICIAL) BETWEEN DATE(DATA_INICIAL) AND DATE(DATA_FINAL)"),
            QStringLiteral("    OR DATE(:DATA_FINAL) BETWEEN DATE(DATA_INICIAL) AND DATE(DATA_FINAL)"),
            QStringLiteral("    OR DATE(DATA_INICIAL) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)"),
            QStringLiteral("    OR DATE(DATA_FINAL) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL))")});
        q.bind("CODIGO_EMPRESA", t["CODIGO_EMPRESA"].value())
            .bind("DATA_INICIAL", t["DATA_INICIAL"].value())
            .bind("DATA_FINAL", t["DATA_FINAL"].value())
            .open();
        if (q["N"].asInteger() > 0) return Recusa::PeriodoSobreposto;
    }
    return Recusa::Nenhuma;
}

// Recusa::Nenhuma gives an empty text, so the caller has to test the result before showing a
// message.
QString mensagem(Recusa r) {
    switch (r) {
    // The period rule fills the final date from the start: the start is the field to fill (as its edit says).
    case Recusa::DataInicial: return QStringLiteral("O campo Data Inicial deve ser informado.");
    case Recusa::DataFinal: return QStringLiteral("A data inicial deve ser menor que a data final !");
    case Recusa::TipoContribuicao:
        return QStringLiteral("Tipo contribuição não pode ser diferente de Contribuição Exclusivamente a Alíquota "
                              "Básica e Contribuição a Alíquotas Específicas!");
    case Recusa::Escritorio: return QStringLiteral("Escritório de Contabilidade não cadastrado!");
    case Recusa::PeriodoSobreposto: return QStringLiteral("Existem apurações no período informado, Verifique!");
    case Recusa::Nenhuma: break;
    }
    return QString();
}

ui::MsgKind tipoMensagem(Recusa r) {
    return r == Recusa::TipoContribuicao ? ui::MsgKind::Warning : ui::MsgKind::Information;
}

// Null and numbers other than 1 read as "Original". The CASE in sqlApuracoes differs here: it
// gives a text only for 0 and 1 and leaves the rest null.
QString descricaoTipoEscrituracao(const db::Value& tipo) {
    return !tipo.isNull() && tipo.toDouble() == 1 ? QStringLiteral("Retificadora") : QStringLiteral("Original");
}

// 30/12/1899 is day zero of the Delphi date scale, so a stamp stored as zero counts as an open
// period, just like a null or an invalid date.
bool periodoFechado(db::Dataset& t) {
    const db::Value fechamento = t["DATA_FECHAMENTO"].value();
    return !fechamento.isNull() && fechamento.toDateTime().isValid() && fechamento.toDateTime().date() > QDate(1899, 12, 30);
}

// The date compared is the first day of the month of inicio, so what is found is another
// assessment of the company starting exactly on that day. The id must not be null: in SQL a
// comparison with null is not true, and the answer would be false whatever is stored.
bool existeOutraApuracaoNoMes(const db::Value& empresa, const db::Value& id, const QDate& inicio) {
    db::Query q;
    q.setSql(QStringList{QStringLiteral("SELECT COUNT(*) AS N FROM APURACAO_PIS_COFINS"),
                         QStringLiteral("WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                         QStringLiteral("  AND ID_APURACAO_PIS_COFINS <> :ID_APURACAO_PIS_COFINS"),
                         QStringLiteral("  AND DATE(DATA_INICIAL) = DATE(:DATA_INICIAL)")});
    q.bind("CODIGO_EMPRESA", empresa)
        .bind("ID_APURACAO_PIS_COFINS", id)
        .bind("DATA_INICIAL", db::Value(primeiroDiaDoMes(inicio)))
        .open();
    return q["N"].asInteger() > 0;
}

// An empty text means the deletion may go ahead. It has to be asked before excluiDependentes,
// which deletes the uses of these credits whichever month recorded them.
QString recusaExclusaoPorCreditos(const db::Value& id) {
    // A use of one of its credits that another month recorded, or dated after its period.
    db::Query q;
    // A use with no ID_APURACAO_PIS_COFINS fails the <> test, since null compares as unknown, and
    // is then judged by its date alone. MIN gives one row even when nothing matches, with a null
    // period, which is read below as no obstacle; otherwise the earliest period goes into the
    // message.
    q.setSql(QStringList{
        QStringLiteral("SELECT MIN(U.PERIODO_UTILIZACAO) AS PERIODO FROM PC_UTILIZACAO_CREDITO U"),
        QStringLiteral("JOIN PC_APURACAO_CREDITO C ON C.ID_PC_APURACAO_CREDITO = U.ID_PC_APURACAO_CREDITO"),
        QStringLiteral("JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS"),
        QStringLiteral("WHERE C.ID_APURACAO_PIS_COFINS = :ID"),
        QStringLiteral("  AND (U.ID_APURACAO_PIS_COFINS <> :ID OR DATE(U.PERIODO_UTILIZACAO) > DATE(A.DATA_FINAL))")});
    q.bind("ID", id).open();
    const db::Value outro = q["PERIODO"].value();
    if (outro.isNull()) return QString();
    return QStringLiteral("Não é possível excluir o período de apuração pois seus créditos foram utilizados em "
                          "períodos posteriores (%1)! Retire primeiro essas utilizações.")
        .arg(outro.toDate().toString(QStringLiteral("MM/yyyy")));
}

// Deletes what hangs on an assessment but not the assessment row itself. That row must still exist
// when this runs, because its company and dates are read from it. No transaction is opened here,
// so a failure halfway is undone only if the caller holds one.
void excluiDependentes(const db::Value& id) {
    auto exec = [&id](const QString& sql) {
        db::Query q;
        q.setSql(sql);
        q.bind("ID", id).execSQL();
    };
    // Finds the credits through PC_APURACAO_CREDITO, so the statements that use it have to run
    // before that table is emptied of this assessment.
    const QString creditos = QStringLiteral(
        "(SELECT ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID)");
    // The uses it recorded name it; a deduction stored without that name belongs to it by its date, when it uses
    // a credit of the company's scope.
    db::Query usos;
    // Three groups go: uses recorded by this assessment, uses of its credits by whichever month,
    // and unnamed 'DESC' deductions dated within its period. The LEFT JOIN with COALESCE keeps
    // credits that belong to no assessment, taking the company from the credit itself. Each arg
    // call fills only the line it is attached to.
    usos.setSql(QStringList{
        QStringLiteral("DELETE FROM PC_UTILIZACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID"),
        QStringLiteral("   OR ID_PC_APURACAO_CREDITO IN %1").arg(creditos),
        QStringLiteral("   OR (ID_APURACAO_PIS_COFINS IS NULL AND TIPO_UTILIZACAO = 'DESC'"),
        QStringLiteral("       AND DATE(PERIODO_UTILIZACAO) BETWEEN DATE(:DATA_INICIAL) AND DATE(:DATA_FINAL)"),
        QStringLiteral("       AND ID_PC_APURACAO_CREDITO IN (SELECT C.ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO C"),
        QStringLiteral("           LEFT JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS"),
        QStringLiteral("           WHERE COALESCE(A.CODIGO_EMPRESA, C.CODIGO_EMPRESA) IN %1))")
            .arg(QLatin1String(paginas::kEscopo))});
    db::Query mes;
    mes.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL FROM APURACAO_PIS_COFINS "
                              "WHERE ID_APURACAO_PIS_COFINS = :ID"));
    mes.bind("ID", id).open();
    // If the assessment row is gone the company and dates are null, so the date test matches
    // nothing and only the first two groups are deleted.
    auto doMes = [&mes](const char* c) { return mes.isEmpty() ? db::Value() : mes[c].value(); };
    usos.bind("ID", id)
        .bind("CODIGO_EMPRESA", doMes("CODIGO_EMPRESA"))
        .bind("DATA_INICIAL", doMes("DATA_INICIAL"))
        .bind("DATA_FINAL", doMes("DATA_FINAL"))
        .execSQL();
    // The detail rows are found only through their credit; once the loop below has removed the
    // credits, this statement would find none of them.
    exec(QStringLiteral("DELETE FROM PC_APURACAO_CREDITO_DETALHE WHERE ID_PC_APURACAO_CREDITO IN %1").arg(creditos));
    // A table name cannot be a bound parameter, so it is put into the text from this fixed list,
    // while the id is still bound.
    for (const char* t : {"PC_APURACAO_CREDITO", "PC_CONTRIBUICAO", "PC_OUTRAS_CONTRIBUICOES", "PC_OUTROS_CREDITOS",
                          "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CONTRIBUICAO_BC", "PC_AJUSTE_CREDITO", "PC_AQUISICAO_BEM",
                          "PC_DEPRECIACAO", "APURACAO_PIS_COFINS_INCONSIST"})
        exec(QStringLiteral("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(QLatin1String(t)));
}

// Uses the same database function and the same cut to three characters as the VERSAO_EFD column of
// sqlApuracoes, so for one initial date both give the same version.
QString versaoEfd(const QDate& inicio) {
    db::Query q;
    q.setSql(QStringLiteral("SELECT SUBSTR(PKG_APURACAO_PIS_COFINS_BUSCAVERSAOEFDFISCAL(:DATA_INICIAL), 1, 3) AS VERSAO "
                            "FROM DUAL"));
    q.bind("DATA_INICIAL", db::Value(inicio)).open();
    return q["VERSAO"].asString();
}

} // namespace apuracao
