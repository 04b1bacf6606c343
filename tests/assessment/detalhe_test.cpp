// The assessment detail form: the one-month period rule, the defaults of a new assessment, the checks that
// block a change of period, the state of the controls and the header.
#include "forms/base/db_field_controls.h"
#include "forms/base/db_controls.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QToolButton>
#include <map>

using testing_assessment::ListaApuracao;

namespace {

// ------------------------------------------------------------------------------------------ the period rule

struct PeriodoCaso {
    // Typed as day/month/year; the day is arbitrary on purpose, since only its month and year may
    // survive into the record.
    const char* digitado;
    // First and last day expected in DATA_INICIAL and DATA_FINAL once the typed date has been
    // taken in.
    QDate inicio, fim;
};

// Adds no state of its own. It only ties the PeriodoCaso table to the test body, so a new case is
// one more row in the table.
class RegraDoPeriodo : public ::testing::TestWithParam<PeriodoCaso> {};

// The lambda given to noDetalhe runs while the detail form is open, inside the later click on the
// list's button. It therefore copies what it needs into locals, and the checks follow once the
// form has closed.
TEST_P(RegraDoPeriodo, AnyDayBecomesTheWholeMonth) {
    ListaApuracao t;
    QDate inicio, fim;
    QString versao;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.digitaDataInicial(QString::fromLatin1(GetParam().digitado));
        // Both dates are read from the dataset, not from the edits, so the case proves that the
        // rule reached the record itself. They must be read here, before closing the form discards
        // the new record.
        inicio = t.apuracoes()["DATA_INICIAL"].asDate();
        fim = t.apuracoes()["DATA_FINAL"].asDate();
        versao = d.DBText18->text();
    });
    // The driver has to be registered before this click, because the click returns only after the
    // form has been driven and closed. The locals it captures by reference are filled from here
    // on.
    t.lista->B_Novo->click();
    EXPECT_EQ(inicio, GetParam().inicio);
    EXPECT_EQ(fim, GetParam().fim);
    // The version follows the year of the period: 2019 gives "005", while the cases of 2023, 2024
    // and 2025 give "006".
    EXPECT_EQ(versao, GetParam().inicio.year() >= 2020 ? "006" : "005");
    EXPECT_EQ(t.apuracoes().state(), db::Dataset::State::Browse) << "closing the editor drops the unsaved record";
}

// The cases cover each month length and both ends of a month. 29/02/2024 keeps the leap day,
// 01/02/2023 ends on the 28th although the first day was typed, and 31/12/2025 must stay in
// December without rolling into the next year.
INSTANTIATE_TEST_SUITE_P(Cases, RegraDoPeriodo,
                         ::testing::Values(PeriodoCaso{"17/05/2024", {2024, 5, 1}, {2024, 5, 31}},
                                           PeriodoCaso{"29/02/2024", {2024, 2, 1}, {2024, 2, 29}},
                                           PeriodoCaso{"01/02/2023", {2023, 2, 1}, {2023, 2, 28}},
                                           PeriodoCaso{"30/04/2019", {2019, 4, 1}, {2019, 4, 30}},
                                           PeriodoCaso{"31/12/2025", {2025, 12, 1}, {2025, 12, 31}}));

// ------------------------------------------------------------------------------------------ defaults

TEST(DetalheNovo, FirstAssessmentOfACompanyGetsTheFixedDefaults) {
    ListaApuracao t;
    // With no assessment left for company 1 there is no latest period to copy from, so the form
    // has to fall back on its fixed defaults and on the company's own settings.
    t.erp.conn->exec("DELETE FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1");
    // Searches again so that the list no longer holds the rows just deleted behind its back.
    t.lista->B_Localiza->click();
    // The lambda and the checks share these names as map keys. A column checked below but absent
    // here would yield a default-constructed value from the map instead of the field's content.
    const char* colunas[] = {"CODIGO_EMPRESA", "TIPO_ESCRITURACAO", "NATUREZA_PESSOA_JURIDICA", "ATIVIDADE_PREPONDERANTE",
                             "CODIGO_INCIDENCIA_TRIBUTARIA", "METODO_APROPRIACAO_CREDITOS", "TIPO_CONTRIBUICAO",
                             "DEDUZIR_DEVOLUCAO_VENDAS", "UTILIZA_METODO_AJUS_PRESUMIDO", "NOME_CONTADOR",
                             "ID_CODIGO_RECEITA_PIS", "METODO_AJUS_ALIQUOTA_PIS_A", "METODO_AJUS_ALIQUOTA_COFINS_C"};
    std::map<QString, db::Value> v;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe&) {
        // Copies the values while the record is still being inserted; it is not saved, so they
        // could not be read back after the form closes.
        for (const char* c : colunas) v[c] = t.apuracoes()[c].value();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(v["CODIGO_EMPRESA"], db::Value(1));
    EXPECT_EQ(v["TIPO_ESCRITURACAO"], db::Value(0));
    EXPECT_EQ(v["NATUREZA_PESSOA_JURIDICA"], db::Value(0));
    EXPECT_EQ(v["ATIVIDADE_PREPONDERANTE"], db::Value(0));
    EXPECT_EQ(v["CODIGO_INCIDENCIA_TRIBUTARIA"], db::Value(1));  // the company's regime
    EXPECT_EQ(v["METODO_APROPRIACAO_CREDITOS"], db::Value(2));
    EXPECT_EQ(v["TIPO_CONTRIBUICAO"], db::Value(1));
    EXPECT_EQ(v["DEDUZIR_DEVOLUCAO_VENDAS"], db::Value(1));
    EXPECT_EQ(v["UTILIZA_METODO_AJUS_PRESUMIDO"], db::Value(1));  // the company's choice, with its rates
    EXPECT_EQ(v["METODO_AJUS_ALIQUOTA_PIS_A"], db::Value(0.99));
    EXPECT_EQ(v["METODO_AJUS_ALIQUOTA_COFINS_C"], db::Value(1.52));
    // With nothing to copy, the accountant and the revenue code must be null, not an empty text or
    // a zero that a later step could take for a choice.
    EXPECT_TRUE(v["NOME_CONTADOR"].isNull());
    EXPECT_TRUE(v["ID_CODIGO_RECEITA_PIS"].isNull());
}

TEST(DetalheNovo, CumulativeCompanyStartsWithoutReturnsDeductionOrMethod) {
    ListaApuracao t;
    // The company is chosen in the list before the form opens, as the new record takes its company
    // and regime from there. ASSERT stops the test if key 3 cannot be chosen, since the later
    // checks would then describe another company.
    ASSERT_TRUE(t.lista->DBLookupComboBox1->chooseKey(db::Value(3)));
    std::map<QString, db::Value> v;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe&) {
        for (const char* c : {"CODIGO_EMPRESA", "CODIGO_INCIDENCIA_TRIBUTARIA", "DEDUZIR_DEVOLUCAO_VENDAS",
                              "UTILIZA_METODO_AJUS_PRESUMIDO", "METODO_AJUS_ALIQUOTA_PIS_A"})
            v[c] = t.apuracoes()[c].value();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(v["CODIGO_EMPRESA"], db::Value(3));
    // Regime 2 is the cumulative one. The first-assessment test expects 1 for its company, so the
    // value has to come from the chosen company and not from a constant.
    EXPECT_EQ(v["CODIGO_INCIDENCIA_TRIBUTARIA"], db::Value(2));
    // The cumulative regime unticks the deduction of sales returns that a first assessment starts with.
    EXPECT_EQ(v["DEDUZIR_DEVOLUCAO_VENDAS"], db::Value(0));
    // The flag is an explicit 0 while its rate is null: the method is known to be off, and a rate
    // has no meaning without it.
    EXPECT_EQ(v["UTILIZA_METODO_AJUS_PRESUMIDO"], db::Value(0));
    EXPECT_TRUE(v["METODO_AJUS_ALIQUOTA_PIS_A"].isNull());
}

// One column of the copy rule: what the latest assessment holds and what the new one must then
// start with.
struct CopiaCaso {
    // Used three ways: as an SQL identifier in the UPDATE, as a field name in the dataset and as
    // part of the test's name.
    const char* coluna;
    const char* naUltima;  // SQL value set in the latest assessment; nullptr keeps the demo value
    // Read only when naUltima is set. With nullptr the test takes the expectation from the stored
    // row, which is why those cases leave it empty.
    db::Value esperado;
};

class CopiaDaUltima : public ::testing::TestWithParam<CopiaCaso> {};

// Covers three outcomes for a column: copied as it is, normalised when missing, or taken from the
// company whatever the latest period says. The form is opened for a new record and closed unsaved;
// only the starting value matters.
TEST_P(CopiaDaUltima, NewAssessmentTakesTheLatestPeriodsParameters) {
    const CopiaCaso& c = GetParam();
    ListaApuracao t;
    // The value is placed in the statement as SQL text and not bound, so "NULL" becomes a real
    // null and "9.99" a number. Bound as strings, the missing-value cases would store the word
    // instead.
    if (c.naUltima)
        t.erp.conn->exec(QStringLiteral("UPDATE APURACAO_PIS_COFINS SET %1 = %2 WHERE DATA_INICIAL = '2026-11-01'")
                             .arg(c.coluna, c.naUltima));
    // Without a change the latest period's own value is the one expected.
    const db::Value esperado = c.naUltima ? c.esperado : t.coluna("2026-11-01", c.coluna);
    db::Value copiado;
    // The field is read as soon as the form is open, before anything is typed, so the copy cannot
    // depend on a start date having been given.
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe&) { copiado = t.apuracoes()[c.coluna].value(); });
    t.lista->B_Novo->click();
    // Null is compared first and apart from the value, because the difference between null and 0
    // is the very point of several cases: a null ATIVIDADE_PREPONDERANTE must arrive as 0, a null
    // TIPO_CONTRIBUICAO must stay null.
    EXPECT_EQ(copiado.isNull(), esperado.isNull()) << c.coluna;
    if (!esperado.isNull()) {
        EXPECT_EQ(copiado, esperado) << c.coluna << " = " << copiado.toString().toStdString();
    }
}

// Names start with the index because several columns appear more than once and test names must be
// unique: "0_ATIVIDADE_PREPONDERANTE" copies the stored value and "11_ATIVIDADE_PREPONDERANTE"
// starts from NULL. An office key of 0 counts as no office and arrives as null. For the method and
// its rates the latest period is given a deliberately different value, such as 9.99, which must
// not show up: the company's 0.5775 must.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopiaDaUltima,
    ::testing::Values(
        CopiaCaso{"ATIVIDADE_PREPONDERANTE", nullptr, {}},
        CopiaCaso{"NOME_CONTADOR", nullptr, {}},
        CopiaCaso{"CPF_CONTADOR", nullptr, {}},
        CopiaCaso{"CRC_CONTADOR", nullptr, {}},
        CopiaCaso{"ID_ENTIDADE_ESCRITORIO", nullptr, {}},
        CopiaCaso{"ID_CODIGO_RECEITA_PIS", nullptr, {}},
        CopiaCaso{"ID_CODIGO_RECEITA_COFINS", nullptr, {}},
        CopiaCaso{"DEDUZIR_DEVOLUCAO_VENDAS", "0", db::Value(0)},
        CopiaCaso{"TIPO_ESCRITURACAO", "1", db::Value(1)},
        CopiaCaso{"INDICADOR_SITUACAO_ESPECIAL", "3", db::Value(3)},
        CopiaCaso{"TIPO_CONTRIBUICAO", "2", db::Value(2)},
        // A missing number arrives as 0 where 0 is the neutral choice...
        CopiaCaso{"ATIVIDADE_PREPONDERANTE", "NULL", db::Value(0)},
        CopiaCaso{"METODO_APROPRIACAO_CREDITOS", "NULL", db::Value(0)},
        // ...and stays missing where 0 would be taken for a value.
        CopiaCaso{"ID_CODIGO_RECEITA_PIS", "NULL", db::Value()},
        CopiaCaso{"ID_CODIGO_RECEITA_COFINS", "NULL", db::Value()},
        CopiaCaso{"TIPO_CONTRIBUICAO", "NULL", db::Value()},
        CopiaCaso{"INDICADOR_SITUACAO_ESPECIAL", "NULL", db::Value()},
        CopiaCaso{"ID_ENTIDADE_ESCRITORIO", "NULL", db::Value()},
        CopiaCaso{"ID_ENTIDADE_ESCRITORIO", "0", db::Value()},
        // The presumed-credit method and its rates come from the company, not from the latest period.
        CopiaCaso{"UTILIZA_METODO_AJUS_PRESUMIDO", "0", db::Value(1)},
        CopiaCaso{"METODO_AJUS_ALIQUOTA_PIS_B", "9.99", db::Value(0.5775)}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.coluna; });

// ------------------------------------------------------------------------------------------ change of period

struct BloqueioCaso {
    // Becomes the test's name as it stands, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* nome;
    // An ISO date, used both to find the row in the list and as the start that a refused change
    // must leave in place. It has to be the first day of a month, since the expected end is
    // computed from it.
    const char* apuracao;    // start of the assessment opened
    const char* lista;       // dataset given rows ("" for none)
    // Day/month/year, unlike the ISO date above, because it goes through the date edit as a user
    // would type it.
    const char* digitado;    // new start typed
    const char* motivo;      // second line of the refusal, nullptr when accepted
};

class MudancaDePeriodo : public ::testing::TestWithParam<BloqueioCaso> {};

// Opens an existing assessment, leaves entries in at most one list, types a new start and checks
// that both dates either stay or move together. The dates are read while the form is open, so they
// show the immediate effect of the edit and not of a save.
TEST_P(MudancaDePeriodo, IsRefusedWhileThePeriodHasEntriesOrIsTaken) {
    const BloqueioCaso& c = GetParam();
    ListaApuracao t;
    t.posiciona(QString::fromLatin1(c.apuracao));
    // Parsed from the case and not read from the form, so the comparison does not rest on what the
    // form did when it opened.
    const QDate antes = QDate::fromString(QString::fromLatin1(c.apuracao), Qt::ISODate);
    QDate inicio, fim;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Only the row under test counts: the demo entries of the assessment go first.
        for (const char* tabela : {"PC_AJUSTE_CREDITO", "PC_OUTROS_CREDITOS", "PC_OUTRAS_CONTRIBUICOES",
                                   "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CONTRIBUICAO_BC", "PC_AQUISICAO_BEM",
                                   "PC_DEPRECIACAO"})
            t.erp.conn->exec(QStringLiteral("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                             {{"ID", t.apuracoes()["ID_APURACAO_PIS_COFINS"].value()}});
        // The rows were deleted directly in the database, so the exit step is called to reload the
        // lists. Without it the entries loaded when the form opened could still block the change
        // and hide the reason under test.
        if (!*c.lista) d.cxDBDateEdit1Exit();
        // Each statement inserts one row with key 900, tied through :ID to the assessment being
        // edited. The deletions above have emptied the entry tables for this assessment, so the
        // chosen list is the only possible source of a refusal by entries.
        if (*c.lista) {
            // A stored row of the entry list for this assessment, loaded by the list's own statement.
            const std::map<QString, const char*> linhas{
                {"Q_PC_Ajuste_Creditos",
                 "INSERT INTO PC_AJUSTE_CREDITO (ID_PC_AJUSTE_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, "
                 "CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, TIPO_AJUSTE, CODIGO_AJUSTE, DATA, VALOR, ALIQUOTA) "
                 "VALUES (900, :ID, 3, 1, 1, 0, 6, '2026-11-10', 1, 1.65)"},
                {"Q_OutrosCreditos",
                 "INSERT INTO PC_OUTROS_CREDITOS (ID_PC_OUTROS_CREDITOS, ID_APURACAO_PIS_COFINS, DATA, VALOR_OPERACAO) "
                 "VALUES (900, :ID, '2026-11-10', 1)"},
                {"Q_OutrasContribuicoes",
                 "INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, DATA, "
                 "VALOR_OPERACAO) VALUES (900, :ID, '2026-11-10', 1)"},
                {"Q_PC_Ajuste_Contribuicao",
                 "INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, "
                 "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, DATA, VALOR) VALUES (900, :ID, 3, 0, 6, '2026-11-10', 1)"},
                {"Q_PC_Ajuste_Contribuicao_BC",
                 "INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, "
                 "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, VALOR, ALIQUOTA) VALUES (900, :ID, 3, 0, 1, 1.65)"},
                {"Q_Aquisicao",
                 "INSERT INTO PC_AQUISICAO_BEM (ID_PC_AQUISICAO_BEM, ID_APURACAO_PIS_COFINS, DATA_OPERACAO, "
                 "VALOR_OPERACAO) VALUES (900, :ID, '2026-11-10', 1)"},
                {"Q_Depreciacao",
                 "INSERT INTO PC_DEPRECIACAO (ID_PC_DEPRECIACAO, ID_APURACAO_PIS_COFINS, VALOR_OPERACAO, "
                 "ORIGEM_LANCAMENTO) VALUES (900, :ID, 1, 'M')"}};
            // Stops on a misspelt dataset name before the map's at() would throw. The ASSERT
            // leaves only this lambda; the checks after the click still run, on dates that were
            // never set.
            ASSERT_TRUE(linhas.count(QString::fromLatin1(c.lista))) << c.lista;
            t.erp.conn->exec(QString::fromLatin1(linhas.at(QString::fromLatin1(c.lista))),
                             {{"ID", t.apuracoes()["ID_APURACAO_PIS_COFINS"].value()}});
            d.cxDBDateEdit1Exit();  // loads the lists as opening the form does
        }
        // Comes after the lists have been loaded, because the check on the period looks at the
        // rows they hold at that moment.
        t.digitaDataInicial(QString::fromLatin1(c.digitado));
        inicio = t.apuracoes()["DATA_INICIAL"].asDate();
        fim = t.apuracoes()["DATA_FINAL"].asDate();
    });
    t.lista->B_Altera->click();
    if (c.motivo) {
        // Comparing the whole list of messages also proves that the refusal is told exactly once
        // and that no second reason follows it. The two lines of the text are separated by a bare
        // carriage return.
        EXPECT_EQ(t.mensagens.texts(),
                  QStringList{QStringLiteral("Não é permitido alterar a data da apuração.\r") + QString::fromUtf8(c.motivo)});
        EXPECT_EQ(inicio, antes);
        // The end of the original month, by date arithmetic: 2026-11-01 plus one month is
        // 2026-12-01, less one day is 2026-11-30. A refusal that restored only the start would
        // fail here.
        EXPECT_EQ(fim, antes.addMonths(1).addDays(-1));
    } else {
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
        // An accepted date is widened to its month just as in a new assessment: 15/01/2027 gives
        // 01/01/2027 to 31/01/2027.
        const QDate novo = QDate::fromString(QString::fromLatin1(c.digitado), "dd/MM/yyyy");
        EXPECT_EQ(inicio, QDate(novo.year(), novo.month(), 1));
        EXPECT_EQ(fim, QDate(novo.year(), novo.month(), novo.daysInMonth()));
    }
}

// The entry, closed and run cases move to months other than those of the assessments used here, so
// the expected reason is the entries or the state, not a taken month. 17/10/2026 shows that a day
// in the middle of a taken month is refused too. Base adjustments, acquisitions and depreciation
// have rows but do not block, so their cases guard against a check widened to every list.
INSTANTIATE_TEST_SUITE_P(
    Cases, MudancaDePeriodo,
    ::testing::Values(
        BloqueioCaso{"MonthOfAnother", "2026-11-01", "", "17/10/2026",
                     "Já existe uma apuração no período informado, os dados não serão atualizados."},
        BloqueioCaso{"MonthOfAClosedOne", "2026-11-01", "", "05/08/2026",
                     "Já existe uma apuração no período informado, os dados não serão atualizados."},
        BloqueioCaso{"CreditAdjustments", "2026-11-01", "Q_PC_Ajuste_Creditos", "01/01/2027",
                     "Existem Ajustes de Crédito informados no período, os dados não serão atualizados."},
        BloqueioCaso{"OtherCredits", "2026-11-01", "Q_OutrosCreditos", "01/01/2027",
                     "Existem Outras Operações de Crédito informadas no período, os dados não serão atualizados."},
        BloqueioCaso{"OtherContributions", "2026-11-01", "Q_OutrasContribuicoes", "01/01/2027",
                     "Existem Outras Operações de Contribuição informadas no período, os dados não serão atualizados."},
        BloqueioCaso{"ContributionAdjustments", "2026-11-01", "Q_PC_Ajuste_Contribuicao", "01/01/2027",
                     "Existem Ajustes de Contribuição informados no período, os dados não serão atualizados."},
        BloqueioCaso{"Closed", "2026-09-01", "", "01/02/2027",
                     "A apuração na data atual já está fechada, os dados não serão atualizados."},
        BloqueioCaso{"RunMonth", "2026-10-01", "", "01/12/2026",
                     "A apuração do período já foi realizada, os dados não serão atualizados."},
        BloqueioCaso{"BaseAdjustmentsDoNotBlock", "2026-11-01", "Q_PC_Ajuste_Contribuicao_BC", "15/01/2027", nullptr},
        BloqueioCaso{"AcquisitionsDoNotBlock", "2026-11-01", "Q_Aquisicao", "15/01/2027", nullptr},
        BloqueioCaso{"DepreciationDoesNotBlock", "2026-11-01", "Q_Depreciacao", "15/01/2027", nullptr},
        BloqueioCaso{"FreeMonth", "2026-11-01", "", "20/03/2027", nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ state of the controls

TEST(DetalheEstado, ClosedPeriodOpensReadOnlyAndOpenOneEditable) {
    // Opens a closed and an open period one after the other and compares the same snapshot of
    // both. Checking only the closed one would not tell a form that locks by state from one that
    // is locked at all times.
    ListaApuracao t;
    // Plain copies of the control states, because the form's controls can only be examined while
    // its driver runs and the comparison is made later.
    struct Visto {
        bool entradas, metodo, apurar, entidade, codigos, contadorEditavel;
        QString fechar;
    };
    // Shared by both openings so that they are measured in the same way. It only reads the form
    // and changes nothing.
    auto olha = [](TF_ApuracaoPISCOFINSDetalhe& d) {
        bool entradas = true;
        // Starts from true and is narrowed by each list: a single disabled button or menu item
        // among the seven lists turns the result to false. Buttons and menu items are both covered
        // because each is a separate way to the same action.
        for (ListaLancamentos* l : {&d.ajustesContribuicao, &d.ajustesBC, &d.outrasContribuicoes, &d.ajustesCreditos,
                                    &d.outrosCreditos, &d.aquisicao, &d.depreciacao})
            entradas = entradas && l->add->isEnabled() && l->mod->isEnabled() && l->exc->isEnabled() &&
                       l->miAdd->isEnabled() && l->miMod->isEnabled() && l->miExc->isEnabled();
        bool algumaEntrada = false;
        for (ListaLancamentos* l : {&d.ajustesContribuicao, &d.depreciacao})
            algumaEntrada = algumaEntrada || l->add->isEnabled() || l->miExc->isEnabled();
        // The values are matched to the members of Visto by position. As the first six are all
        // bool, a changed order would compile and silently swap their meaning.
        return Visto{entradas && algumaEntrada,
                     d.cbxUtilizarMetodos->isEnabled(),
                     d.b_Apurar->isEnabled(),
                     d.b_entidade->isEnabled(),
                     d.lpkCodigoReceitaPIS->isEnabled() && d.lpkCodigoReceitaCOFINS->isEnabled(),
                     !d.dbeContador->isReadOnly() && !d.dbeCPFContador->isReadOnly() && !d.dbeCRC->isReadOnly() &&
                         !d.dbeEscritorioContador->isReadOnly(),
                     d.b_fechamento->text()};
    };
    // Value-initialised, so if a driver did not run its snapshot would be all false with an empty
    // caption, and the caption check would fail.
    Visto fechado{}, aberto{};
    t.posiciona("2026-08-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) { fechado = olha(d); });
    t.lista->B_Altera->click();
    // The row is chosen again before the second opening, since the edit button works on the row
    // the list stands on.
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) { aberto = olha(d); });
    t.lista->B_Altera->click();

    EXPECT_FALSE(fechado.entradas);
    EXPECT_FALSE(fechado.metodo);
    EXPECT_FALSE(fechado.apurar);
    EXPECT_FALSE(fechado.entidade);
    EXPECT_FALSE(fechado.codigos);
    EXPECT_FALSE(fechado.contadorEditavel);
    // The same button closes and reopens a period, so its caption tells which action is on offer.
    // The ampersand marks the shortcut key and is part of the text.
    EXPECT_EQ(fechado.fechar, "&Reabrir");
    EXPECT_TRUE(aberto.entradas);
    EXPECT_TRUE(aberto.metodo);
    EXPECT_TRUE(aberto.apurar);
    EXPECT_TRUE(aberto.entidade);
    EXPECT_TRUE(aberto.codigos);
    EXPECT_TRUE(aberto.contadorEditavel);
    // The open period offers the opposite action on the same button.
    EXPECT_EQ(aberto.fechar, "&Fechar");
}

TEST(DetalheEstado, PagesTabsAndParametersAsTheRecordSays) {
    ListaApuracao t;
    t.posiciona("2026-10-01");  // assessed, open, non-cumulative, apportionment, method on
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Collected by index over every tab, including hidden ones, since count and tabText do not
        // skip those. The order and captions are thus checked apart from visibility, which has its
        // own checks below.
        QStringList paginas, contribuicao, creditos;
        for (int i = 0; i < d.PageControl1->count(); ++i) paginas << d.PageControl1->tabText(i);
        for (int i = 0; i < d.PageControl2->count(); ++i) contribuicao << d.PageControl2->tabText(i);
        for (int i = 0; i < d.PageControl3->count(); ++i) creditos << d.PageControl3->tabText(i);
        // The parentheses around the list keep its commas from being taken as separators of the
        // macro's arguments.
        EXPECT_EQ(paginas, (QStringList{"Parâmetros", "Contribuição", "Créditos", "Fechamento"}));
        EXPECT_EQ(contribuicao, (QStringList{"Notas Saídas", "Outras Operações", "Ajustes Contribuição", "Ajustes BC",
                                             "Resumo"}));
        EXPECT_EQ(creditos, (QStringList{"Notas Entrada", "Ativo Imobilizado", "Outras Operações", "Ajustes",
                                         "Total Cálculo Presumido Método(A-B-C)", "Resumo"}));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Apuração PIS/COFINS Detalhe"));
        EXPECT_EQ(d.PageControl1->currentWidget(), d.tbsParametros);
        EXPECT_EQ(d.cxDBRadioGroup4->itemIndex(), 2);
        EXPECT_EQ(d.rdgIncidenciaTributaria->itemIndex(), 0);
        // The regime is shown but cannot be changed here, in contrast to a disabled control: it is
        // read-only.
        EXPECT_TRUE(d.rdgIncidenciaTributaria->isReadOnly());
        EXPECT_TRUE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tbsCreditos)));
        // Visible because the method is on in this record. It is asserted before the method is
        // unticked below, so that the later disappearance is a real change.
        EXPECT_TRUE(d.PageControl3->isTabVisible(d.PageControl3->indexOf(d.tabCalculoPresumido)));
        EXPECT_FALSE(d.grbComposicaoReceitaBruta->isEnabled()) << "assessed: the composition is fixed";
        EXPECT_FALSE(d.cxDBDateEdit2->isEnabled());
        EXPECT_EQ(d.DBText18->text(), "006");
        EXPECT_EQ(d.DBText15->text(), QStringLiteral("Contábil Paulista Assessoria Ltda"));
        EXPECT_EQ(d.lpkCodigoReceitaPIS->currentText(), QStringLiteral("691201 - PIS - Não Cumulativo"));
        // The edit shows the rate with a decimal comma: a stored 0.5775 reads "0,5775".
        EXPECT_EQ(d.edtAliquotaPisB->text(), "0,5775");
        // isHidden tells whether the panel itself was hidden. isVisible would also be false for a
        // panel on a page that is not the current one, and so prove nothing.
        EXPECT_TRUE(d.pnlPeriodoInconsistencia->isHidden());
        EXPECT_TRUE(d.lblDetalhesCreditoAnteriorCofins->isEnabled());
        EXPECT_EQ(d.lblDetalhesCreditoAnteriorCofins->palette().color(QPalette::WindowText), QColor(Qt::blue));
        // Unticking the method clears the rates and hides the method's tab.
        d.cbxUtilizarMetodos->clickTo(false);
        // The rate must become null and not 0, the same state in which a new assessment without
        // the method starts.
        EXPECT_TRUE(t.apuracoes()["METODO_AJUS_ALIQUOTA_PIS_B"].isNull());
        EXPECT_FALSE(d.PageControl3->isTabVisible(d.PageControl3->indexOf(d.tabCalculoPresumido)));
    });
    t.lista->B_Altera->click();
    // Exactly one modal form was opened, so neither the opening nor the unticking brought up
    // another one.
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"});
}

TEST(DetalheEstado, CumulativeRegimeHidesTheCreditsPage) {
    ListaApuracao t;
    // Sets the regime on the stored record itself, so the form is tested on what the assessment
    // says and not on what the company uses.
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE DATA_INICIAL = '2026-11-01'");
    // The list has to read the changed row again before it is chosen and opened; hence the order
    // update, search, position.
    t.lista->B_Localiza->click();
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        EXPECT_FALSE(d.PageControl1->isTabVisible(d.PageControl1->indexOf(d.tbsCreditos)));
        EXPECT_TRUE(d.grbComposicaoReceitaBruta->isHidden());
        // The four credit labels are checked alike: disabled and gray, yet still shown, whereas
        // the composition group above is hidden altogether.
        for (QLabel* l : {d.lblDetalhesCreditoAtualPis, d.lblDetalhesCreditoAnteriorPis,
                          d.lblDetalhesCreditoAtualCofins, d.lblDetalhesCreditoAnteriorCofins}) {
            EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString() << " stays in sight, gray";
            EXPECT_FALSE(l->isEnabled());
            EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::gray));
        }
        // The box and the field behind it are both checked, so a box that merely looks unticked
        // over a stored 1 would fail.
        EXPECT_FALSE(d.dbcDeduzirDevolucaoVenda->isChecked());
        EXPECT_EQ(t.apuracoes()["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger(), 0);
    });
    t.lista->B_Altera->click();
}

TEST(DetalheCabecalho, BranchTaxIdsAndReceiptNumber) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        EXPECT_EQ(d.Lbl_CNPJConsolidada->text(), QStringLiteral("12.345.678/0001-95 / 110.042.490.114"));
        EXPECT_FALSE(d.GpB_ApuracaoConsolidada->isHidden());
        // The same "tax id / registration" pairs as in the header, one for each further branch,
        // joined by a comma on a single line.
        EXPECT_EQ(d.Memo_CNPJConsolidada->toPlainText(),
                  QStringLiteral("12.345.678/0002-76 / 244.123.456.110, 98.765.432/0001-98 / 0621234560051"));
        // A rectifying file asks for the receipt it rectifies; back to original the number goes.
        EXPECT_TRUE(d.DBEditNumeroRecibo->isHidden());
        // Item 1 is the rectifying file and item 0 the original one. The hidden state is checked
        // before, between and after the two clicks, so each click has to cause its own change.
        d.radioTipoEscrituracao->clickItem(1);
        EXPECT_FALSE(d.DBEditNumeroRecibo->isHidden());
        d.DBEditNumeroRecibo->setText("1234567890");
        // Moves the number from the edit into the record. Without this step the field could be
        // null all along and the last check would pass with nothing cleared.
        d.DBEditNumeroRecibo->writeToField();
        d.radioTipoEscrituracao->clickItem(0);
        EXPECT_TRUE(d.DBEditNumeroRecibo->isHidden());
        // Hiding the edit is not enough: a number left in the record would still be saved with an
        // original file.
        EXPECT_TRUE(t.apuracoes()["NUMERO_RECIBO_ANTERIOR"].isNull());
    });
    t.lista->B_Altera->click();
}

// Enters a natural person first and a valid office second in the same opening, so the test also
// shows that the form recovers once the key is corrected.
TEST(DetalheEscritorio, UnknownOrNaturalPersonOfficeIsTold) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    QString nomeValido, nomeInvalido;
    db::Value chaveInvalida;
    // The key is looked up by name, so the test does not depend on how the demo data is numbered.
    // This person is registered, which means the refusal comes from the kind of entity and not
    // from an unknown key.
    const QString pessoaFisica =
        t.erp.conn->scalar("SELECT ID_ENTIDADE FROM ENTIDADE WHERE NOME = 'José Carlos Ferreira'").toString();
    const QString escritorio =
        t.erp.conn->scalar("SELECT ID_ENTIDADE FROM ENTIDADE WHERE NOME = 'Contábil Paulista Assessoria Ltda'").toString();
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.dbeEscritorioContador->setText(pessoaFisica);
        d.dbeEscritorioContador->writeToField();
        // The three steps of a user's edit are made by hand: text, transfer to the field, then the
        // exit step that looks the office up. The exit reads the outcome of the transfer, so it
        // comes last.
        d.dbeEscritorioContadorExit();
        nomeInvalido = d.DBText15->text();
        // Read before the valid key is written over it.
        chaveInvalida = t.apuracoes()["ID_ENTIDADE_ESCRITORIO"].value();
        d.dbeEscritorioContador->setText(escritorio);
        d.dbeEscritorioContador->writeToField();
        d.dbeEscritorioContadorExit();
        nomeValido = d.DBText15->text();
    });
    t.lista->B_Altera->click();
    // One message for two exits: the first is refused and the second, valid one must stay silent.
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{QStringLiteral("ATENÇÃO! Escritório informado não está cadastrado ou não é Pessoa Jurídica.\r\n"
                                         "Permitido apenas informar Pessoa Júridica no campo \"Escritório "
                                         "Contabilidade\"!")});
    // The name shown must be emptied, or the office entered earlier would seem to belong to the
    // refused key.
    EXPECT_TRUE(nomeInvalido.isEmpty());
    EXPECT_EQ(chaveInvalida.toString(), pessoaFisica) << "the typed key stays for the save to refuse";
    EXPECT_EQ(nomeValido, QStringLiteral("Contábil Paulista Assessoria Ltda"));
}

} // namespace

namespace {

// The accountant's CPF column holds 11 digits: 20 digits, "inf" or a fraction are refused and the CPF stays.
TEST(DetalheContador, CpfOutsideTheColumnIsRefused) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    QStringList erros;
    // Collects the errors in place of the normal handling. The handler refers to the local list,
    // so it must be removed before the test ends.
    ui::setExceptionHandler([&](const std::exception& e) { erros << core::messageOf(e); });
    db::Value cpf, antes;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        antes = t.apuracoes()["CPF_CONTADOR"].value();
        // Each text breaks a different rule: 20 digits exceed the 11 of the column, "inf" is no
        // number a user may enter although some parsers accept it, and "123,5" has a fraction.
        for (const char* texto : {"12345678901234567890", "inf", "123,5"}) {
            d.dbeCPFContador->setText(texto);
            // guarded hands the exception to the handler set above, so one refused text does not
            // end the loop and all three are tried.
            ui::guarded([&] { d.dbeCPFContador->writeToField(); });
        }
        // Taken after the three refusals and before the valid number, so it shows that none of
        // them left a trace in the record.
        cpf = t.apuracoes()["CPF_CONTADOR"].value();
        d.dbeCPFContador->setText("98765432100");
        d.dbeCPFContador->writeToField();
        // The save shows that a good value is still accepted after the refusals and that they
        // leave nothing behind to block it.
        d.B_Grava->click();
    });
    t.lista->B_Altera->click();
    // Put back before the checks and before the list of errors goes out of scope, so no later
    // error is sent to a dead object.
    ui::setExceptionHandler(nullptr);
    // The order follows the loop, one message for each text. A text refused twice or not at all
    // would change the list.
    EXPECT_EQ(erros, (QStringList{"'12345678901234567890' não cabe no campo: são permitidos até 11 dígitos antes da vírgula",
                                  "'inf' não é um valor numérico válido",
                                  "'123,5' não é um valor válido: o campo aceita apenas números inteiros"}));
    EXPECT_EQ(cpf, antes);
    EXPECT_EQ(t.coluna("2026-11-01", "CPF_CONTADOR").toString(), "98765432100");
}

// A new assessment opened after November shows nothing of November (its entry lists, presumed totals and
// documents), offers no change or deletion of a row, and saving it without a start date names the field and keeps
// the form open.
TEST(DetalheNovo, ShowsNothingOfTheAssessmentOpenedBefore) {
    ListaApuracao t;
    // Counts the rows of every grid in the form, at any depth, by object name. A grid without a
    // model counts as 0, so it is treated as empty and not as an error.
    auto linhas = [](TF_ApuracaoPISCOFINSDetalhe& d) {
        std::map<QString, int> n;
        for (TDBGrid* g : d.findChildren<TDBGrid*>()) n[g->objectName()] = g->model() ? g->model()->rowCount() : 0;
        return n;
    };
    std::map<QString, int> novembro, novo;
    QStringList oferecidos;
    bool aberto = false;
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Shows each page before counting, so that rows a page may load only when first shown are
        // included for November.
        for (QWidget* p : {d.TabSheet2, d.tbsCreditos, d.TabSheet6}) d.PageControl1->setCurrentWidget(p);
        d.PageControl3->setCurrentWidget(d.TabSheet1);
        novembro = linhas(d);
    });
    t.lista->B_Altera->click();
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Counted before the save is tried, so the numbers describe the form as it opens for the
        // new record.
        novo = linhas(d);
        // Looks only at change and delete, which need a row to act on. The add buttons are left
        // out on purpose.
        for (const ListaLancamentos* l : {&d.ajustesContribuicao, &d.ajustesBC, &d.outrasContribuicoes, &d.ajustesCreditos,
                                          &d.outrosCreditos, &d.aquisicao, &d.depreciacao})
            for (QToolButton* b : {l->mod, l->exc})
                if (b->isEnabled()) oferecidos << b->objectName();
        // No start date has been typed, so this save must be refused. Visibility is read straight
        // afterwards, while the driver still runs, because the form will be closed later in either
        // case.
        d.B_Grava->click();
        aberto = d.isVisible();
    });
    t.lista->B_Novo->click();
    // Proves that the first opening had something to leave behind. If these grids were empty in
    // November too, the zeros expected below would say nothing.
    for (const char* g : {"cxGridDBTableView4", "cxGridDBBandedTableView20", "cxGridDBBandedTableView11",
                          "grdCalculoPresumido"})
        EXPECT_GT(novembro[g], 0) << g << ": November has rows there";
    for (const auto& [grade, n] : novo) EXPECT_EQ(n, 0) << grade.toStdString();
    EXPECT_TRUE(oferecidos.isEmpty()) << oferecidos.join(' ').toStdString();
    EXPECT_EQ(t.mensagens.texts(), QStringList{"O campo Data Inicial deve ser informado."});
    EXPECT_TRUE(aberto);
    // The refused save must not have stored a row: company 1 still has four assessments.
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1").toInt(), 4);
}

// Runs two insertions in one opening of the form: the first is saved by the form's own new button,
// the second by its save button.
TEST(DetalheNovo, NewFromTheEditorSavesAndPreparesTheNextRecord) {
    ListaApuracao t;
    QDate fimDoSegundo;
    bool segundoNovo = false;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.digitaDataInicial(QStringLiteral("03/12/2026"));
        d.B_Novo->click();  // saves December, starts another one
        // The dataset and the date control are both checked: the record may be new and empty while
        // the edit still shows December.
        segundoNovo = t.apuracoes().state() == db::Dataset::State::Insert &&
                      t.apuracoes()["DATA_INICIAL"].isNull() && d.dataInicial().isNull();
        // Another day in the middle of a month, to show that the period rule also works on a
        // record started from inside the form: 09/01/2027 must end on 31/01/2027.
        t.digitaDataInicial(QStringLiteral("09/01/2027"));
        fimDoSegundo = t.apuracoes()["DATA_FINAL"].asDate();
        d.B_Grava->click();
    });
    t.lista->B_Novo->click();
    // Neither save may raise a message; the texts are printed on failure to show which check
    // objected.
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_TRUE(segundoNovo);
    EXPECT_EQ(fimDoSegundo, QDate(2027, 1, 31));
    // Read back from the database, so both records are known to be stored. The row is found by its
    // ISO start while the date is returned as day/month/year.
    EXPECT_EQ(t.coluna("2026-12-01", "DATA_FINAL").toString(), "31/12/2026");
    EXPECT_EQ(t.coluna("2027-01-01", "DATA_FINAL").toString(), "31/01/2027");
    // The second one copied the first one's parameters.
    EXPECT_EQ(t.coluna("2027-01-01", "NOME_CONTADOR").toString(), QStringLiteral("Maria Aparecida Souza"));
}

} // namespace
