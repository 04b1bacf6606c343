// The closing page on the demo ERP: the result of the period, closing and reopening, the credit uses of the
// credit-result dialog, the EFD launch, the printed assessment and deleting an assessment.
#include "assessment/fechamento/fechamento_apuracao.h"
#include "assessment/fechamento/lancamento_efd.h"
#include "assessment/fechamento/pagina_fechamento.h"
#include "assessment/fechamento/relatorio_apuracao.h"
#include "assessment/fechamento/documentos_inconsistentes_form.h"
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"
#include "forms/base/grid_export.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "platform/report/renderer.h"
#include "tests/assessment/fechamento_fixture.h"
#include "tests/report/report_test_support.h"

#include "efd/exportacao_efd_002.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QFileDialog>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

using testing_assessment::ListaApuracao;

/// Readable failures: texts print as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The same instant as the fixture's default clock, so a run stamped by `apura` carries exactly
// this time and anything at `kApuracao.addSecs(60)` counts as changed after it.
const QDateTime kApuracao(QDate(2026, 12, 10), QTime(10, 0));

using Tela = testing_assessment::TelaFechamento;

// ------------------------------------------------------------------------------------------ the result

TEST(ResultadoFechamento, DemoMonthShowsTheFiguresItsFileCarries) {
    // May 2012 of the wholesaler is read as the demo holds it, with no run and no prepared rows,
    // so these figures are the base that the credit tests below start from.
    Tela t(11);
    std::map<QString, QString> mostrado;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The labels are found by name, "lbl" followed by the field, so a label renamed on the
        // form has to be renamed here too. They are read while the page is current, as the user
        // would see them.
        for (const char* c : {"VALOR_CONTRIBUICAO_PIS", "VALOR_CONT_PIS_CUMULATIVO", "CREDITO_ATUAL_PIS",
                              "CREDITO_ANTERIOR_PIS", "TOTAL_PIS_DEVIDO", "VALOR_CONTRIBUICAO_COFINS",
                              "CREDITO_ATUAL_COFINS", "CREDITO_ANTERIOR_COFINS", "TOTAL_COFINS_DEVIDO",
                              "CREDITO_GERAL_PIS_EXB"})
            mostrado[c] = d.findChild<TDBText*>(QStringLiteral("lbl") + c)->text();
    });
    // The total due is the contribution less the credits used: for PIS 132,48 - 0,00 - 120,00 =
    // 12,48, and for COFINS 534,35 - 0,00 - 500,00 = 34,35. The refund row (EXB) is zero because
    // May has no request yet.
    const std::map<QString, QString> esperado = {
        {"VALOR_CONTRIBUICAO_PIS", "132,48"}, {"VALOR_CONT_PIS_CUMULATIVO", "0,00"}, {"CREDITO_ATUAL_PIS", "0,00"},
        {"CREDITO_ANTERIOR_PIS", "120,00"},   {"TOTAL_PIS_DEVIDO", "12,48"},         {"VALOR_CONTRIBUICAO_COFINS", "534,35"},
        {"CREDITO_ATUAL_COFINS", "0,00"},     {"CREDITO_ANTERIOR_COFINS", "500,00"},  {"TOTAL_COFINS_DEVIDO", "34,35"},
        {"CREDITO_GERAL_PIS_EXB", "0,00"}};
    EXPECT_EQ(mostrado, esperado);
}

// Two uses of one earlier credit in the period, and another earlier credit with the same available amount:
// every use counts once.
// The closing page's buttons, each with its hint.
TEST(PaginaFechamento, ButtonsCarryTheirHints) {
    Tela t;
    // Keyed by object name, so the comparison does not depend on the order of the loop and a
    // failure names the button whose hint differs.
    std::map<QString, QString> dicas;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (QToolButton* b : {d.b_Apurar, d.b_fechamento, d.b_GerarArquivo, d.b_ImprimirApuracao})
            dicas[b->objectName()] = b->toolTip();
    });
    EXPECT_EQ(dicas, (std::map<QString, QString>{{"b_Apurar", "Processa Apuração"},
                                                 {"b_fechamento", "Realiza Fechamento"},
                                                 {"b_GerarArquivo", "Gera Arquivo EFD"},
                                                 {"b_ImprimirApuracao", "Imprime Apuração"}}));
}

// Credit 403 gets the same 120,00 as April's credit 3. A query that told credits apart by their
// amount would merge the two, and one that repeated a credit for each of its uses would count too
// much; only 127,00 shows that neither happens.
TEST(ResultadoFechamento, EarlierCreditUsesCountOnceEach) {
    Tela t(11);
    const db::Value abril = t.id("2012-04-01"), maio = t.id("2012-05-01");
    t.exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
           "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, VALOR_CREDITO_DISPONIVEL) "
           "VALUES (403, :A, 11, 3, 1, 1, '2012-04-01', 120.00)",
           {{"A", abril}});
    // April's PIS credit (3) is deducted in May in two uses.
    t.exec("UPDATE PC_UTILIZACAO_CREDITO SET VALOR_CREDITO_UTILIZADO = 110 WHERE ID_PC_APURACAO_CREDITO = 3");
    // Credit 3 is back at its full 120,00 (110,00 + 10,00), still within what it had. Credit 403
    // takes 57,00 of its 120,00, of which only the 7,00 of type DESC is a deduction; the 50,00 of
    // type PER belongs to the refund row.
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
           "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (3, :M, 'DESC', 10.00, '2012-05-31'), "
           "(403, :M, 'DESC', 7.00, '2012-05-31'), (403, :M, 'PER', 50.00, '2012-05-31')",
           {{"M", maio}});
    QString anterior, pedidos;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        anterior = d.findChild<TDBText*>("lblCREDITO_ANTERIOR_PIS")->text();
        pedidos = d.findChild<TDBText*>("lblCREDITO_GERAL_PIS_EXB")->text();
    });
    EXPECT_EQ(anterior, "127,00");  // 110,00 + 10,00 + 7,00
    EXPECT_EQ(pedidos, "50,00");
}

// May deducts April's whole credit of each tax (120,00 of PIS, 500,00 of COFINS). One cent more used of it in May
// is more than it had: that credit's uses count for nothing and the total due is not lowered by them, while another
// earlier credit used within what it had (7,00 of 20,00) still counts; the other tax keeps its figures.
TEST(ResultadoFechamento, EarlierCreditUsedBeyondWhatItHadDoesNotLowerTheTaxDue) {
    // The whole 120,01 of the overused credit drops out, not just the extra cent. PIS is then
    // 132,48 - 7,00 = 125,48 with COFINS untouched, and in the second case COFINS is 534,35 - 7,00
    // = 527,35 with PIS untouched.
    const struct {
        int imposto;
        const char* sufixo;
        std::map<QString, QString> esperado;
    } casos[] = {
        {3, "PIS", {{"CREDITO_ANTERIOR_PIS", "7,00"}, {"TOTAL_PIS_DEVIDO", "125,48"},
                    {"CREDITO_ANTERIOR_COFINS", "500,00"}, {"TOTAL_COFINS_DEVIDO", "34,35"}}},
        {4, "COFINS", {{"CREDITO_ANTERIOR_PIS", "120,00"}, {"TOTAL_PIS_DEVIDO", "12,48"},
                       {"CREDITO_ANTERIOR_COFINS", "7,00"}, {"TOTAL_COFINS_DEVIDO", "527,35"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sufixo);
        // A new fixture for each case, so the extra cent of the PIS case is not there when COFINS
        // is checked.
        Tela t(11);
        const db::Value abril = t.id("2012-04-01"), maio = t.id("2012-05-01");
        // The credit is found through its existing use on 31/05 instead of by a fixed id, which
        // lets one statement serve both taxes. The added cent makes 120,01 used of 120,00, or
        // 500,01 of 500,00.
        t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
               "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) SELECT U.ID_PC_APURACAO_CREDITO, :M, 'DESC', 0.01, "
               "'2012-05-31' FROM PC_UTILIZACAO_CREDITO U JOIN PC_APURACAO_CREDITO C ON C.ID_PC_APURACAO_CREDITO = "
               "U.ID_PC_APURACAO_CREDITO WHERE C.ID_APURACAO_PIS_COFINS = :A AND C.CODIGO_TIPO_IMPOSTO = :I "
               "AND U.PERIODO_UTILIZACAO = '2012-05-31'",
               {{"M", maio}, {"A", abril}, {"I", c.imposto}});
        // The second credit shows that the exclusion is made credit by credit: it belongs to the
        // same tax and month as the overused one, yet its 7,00 must still count.
        t.exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
               "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, "
               "VALOR_CREDITO_DISPONIVEL) VALUES (403, :A, 11, :I, 1, 1, '2012-04-01', 20.00)",
               {{"A", abril}, {"I", c.imposto}});
        t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
               "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (403, :M, 'DESC', 7.00, '2012-05-31')",
               {{"M", maio}});
        std::map<QString, QString> mostrado;
        t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            // Only the fields named in the case are read, so both maps have the same keys and a
            // failure is always a difference in a figure.
            for (const auto& [campo, valor] : c.esperado)
                mostrado[campo] = d.findChild<TDBText*>("lbl" + campo)->text();
        });
        EXPECT_EQ(mostrado, c.esperado);
    }
}

// Another April credit of each tax (80,00) used on 30/04 and on 01/06 and asked back (PER) in May: only May's
// deductions lower May's tax due; the refund request shows in its own row and lowers nothing.
TEST(ResultadoFechamento, OnlyTheMonthsDeductionsLowerTheTaxDue) {
    // The totals are those of the unchanged demo month, 132,48 - 120,00 = 12,48 and 534,35 -
    // 500,00 = 34,35. Counting either neighbouring use, or the request, would lower them.
    const struct {
        int imposto;
        const char* sufixo;
        std::map<QString, QString> esperado;
    } casos[] = {
        {3, "PIS", {{"CREDITO_ANTERIOR_PIS", "120,00"}, {"CREDITO_GERAL_PIS_EXB", "30,00"}, {"TOTAL_PIS_DEVIDO", "12,48"}}},
        {4, "COFINS",
         {{"CREDITO_ANTERIOR_COFINS", "500,00"}, {"CREDITO_GERAL_COFINS_EXB", "30,00"}, {"TOTAL_COFINS_DEVIDO", "34,35"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sufixo);
        Tela t(11);
        const db::Value abril = t.id("2012-04-01");
        t.exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
               "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, "
               "VALOR_CREDITO_DISPONIVEL) VALUES (403, :A, 11, :I, 1, 1, '2012-04-01', 80.00)",
               {{"A", abril}, {"I", c.imposto}});
        // The dates lie one day outside May on either side, which tests both ends of the period.
        // The three uses add up to 65,50 of 80,00, so the credit is not left out for being
        // overused. The rows name no assessment: the date of use alone places them in a month.
        t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, "
               "PERIODO_UTILIZACAO) VALUES (403, 'DESC', 20.00, '2012-04-30'), (403, 'DESC', 15.50, '2012-06-01'), "
               "(403, 'PER', 30.00, '2012-05-31')");
        std::map<QString, QString> mostrado;
        t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            for (const auto& [campo, valor] : c.esperado)
                mostrado[campo] = d.findChild<TDBText*>("lbl" + campo)->text();
        });
        EXPECT_EQ(mostrado, c.esperado);
    }
}

// ------------------------------------------------------------------------------------------ closing

struct RecusaCaso {
    // Used as the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* nome;
    const char* depoisDaApuracao;  // statement run after the run (:ID the assessment, :DEPOIS a later time)
    const char* mensagem;           // "" when the closing goes through
};

// Each case is one attempt to close October 2026 of company 1: a run, at most one change made
// behind the page's back, then the click on the closing button.
class Fechar : public ::testing::TestWithParam<RecusaCaso> {};

// The run, the change and the click happen within one visit to the page. The closing therefore has
// to look for changes in the database itself and cannot rely on what the page loaded when it
// opened.
TEST_P(Fechar, RightAfterTheRunOrRefusedByWhatChangedSince) {
    Tela t;
    const db::Value id = t.id("2026-10-01");
    QString botao;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Stamps the run at 10:00:00, the time that the later changes are measured against.
        // Without a run the closing would stop at its earlier refusal, that the period was not yet
        // assessed.
        t.apura(d);
        if (*GetParam().depoisDaApuracao) {
            const QString sql = QString::fromUtf8(GetParam().depoisDaApuracao);
            // Both values are passed for every statement, though some name only :ID. The later
            // time is 10:01:00, one minute after the run's stamp.
            t.exec(sql, {{"ID", id}, {"DEPOIS", db::Value(kApuracao.addSecs(60))}});
            // A deletion of an entry row stamps the record being edited.
            if (sql.startsWith("DELETE"))
                t.apuracoes()["EXCLUSAO_AJUSTES_OPERACOES"].setValue(db::Value(kApuracao.addSecs(60)));
        }
        // The same button closes and reopens. Its caption tells which of the two it will do next,
        // so it is read right after the click.
        d.b_fechamento->click();
        botao = d.b_fechamento->text();
    });
    const QString esperado = QString::fromUtf8(GetParam().mensagem);
    if (esperado.isEmpty()) {
        // A closing that goes through is silent: no message, the caption turned to "&Reabrir", and
        // user and date recorded.
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join("|").toStdString();
        EXPECT_EQ(botao, "&Reabrir");
        EXPECT_EQ(t.coluna("2026-10-01", "USUARIO_FECHAMENTO"), db::Value("DEMO"));
        EXPECT_FALSE(t.coluna("2026-10-01", "DATA_FECHAMENTO").isNull());
    } else {
        // A refusal shows exactly one message, so the first failing check has to stop the closing,
        // and the record must stay open in the database as well as on the button.
        EXPECT_EQ(t.mensagens.texts(), QStringList{esperado});
        EXPECT_EQ(botao, "&Fechar");
        EXPECT_TRUE(t.coluna("2026-10-01", "DATA_FECHAMENTO").isNull());
    }
}

// Joins adjacent string literals at compile time, so the argument must itself be a literal. The
// depreciation message is written out in full below because its wording has no "que" before "foram
// alterados".
#define ALTERADO(oque) "ATENÇÃO: Não é possível realizar o fechamento, pois existem registros de " oque \
    " que foram alterados após a apuração. \rPor favor, efetue novamente o processo de apuração!"

// In the negative total case the row is dated 01/12, before the run of 10/12, so the check for
// later changes lets it pass and the check of the totals is reached. Its adjustment of type 0
// takes 999.999,00 off a COFINS of 760,00. The first case changes nothing and proves that a
// closing straight after a run works.
INSTANTIATE_TEST_SUITE_P(
    Casos, Fechar,
    ::testing::Values(
        RecusaCaso{"NadaMudou", "", ""},
        RecusaCaso{"AjusteIncluido",
                   "INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, VALOR, "
                   "DATA_CRIACAO) VALUES (:ID, 3, 1, 1.00, :DEPOIS)",
                   ALTERADO("Ajustes de Contribuição")},
        RecusaCaso{"AjusteExcluido", "DELETE FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID",
                   "ATENÇÃO: Não é possível realizar o fechamento, pois existem registros que foram excluídos após a "
                   "apuração. \rPor favor, efetue novamente o processo de apuração!"},
        RecusaCaso{"AjusteDeBaseIncluido",
                   "INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, "
                   "VALOR, DATA_CRIACAO) VALUES (:ID, 3, 1, 1.00, :DEPOIS)",
                   ALTERADO("Ajustes de Base de Cálculo")},
        RecusaCaso{"CreditoOutrasOperacoes",
                   "INSERT INTO PC_OUTROS_CREDITOS (ID_APURACAO_PIS_COFINS, DATA_ALTERACAO) VALUES (:ID, :DEPOIS)",
                   ALTERADO("Outras Operações de Créditos")},
        RecusaCaso{"Depreciacao", "INSERT INTO PC_DEPRECIACAO (ID_APURACAO_PIS_COFINS, DATA_CRIACAO) VALUES (:ID, :DEPOIS)",
                   "ATENÇÃO: Não é possível realizar o fechamento, pois existem registros de Depreciação de Ativo "
                   "Imobilizado foram alterados após a apuração. \rPor favor, efetue novamente o processo de apuração!"},
        RecusaCaso{"CofinsDevidaNegativa",
                   "INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, VALOR, "
                   "DATA_CRIACAO) VALUES (:ID, 4, 0, 999999.00, '2026-12-01 00:00:00')",
                   "Não é possível fechar o período pois os Totais da Contribuição Devida não podem ser negativos!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// October is open during both attempts, yet the first one complains only of the missing run. This
// fixes the order of the checks: first whether the month was assessed, then whether an earlier
// month is still open.
TEST(FecharRecusa, NeverAssessedOrEarlierPeriodOpen) {
    Tela t;
    t.noFechamento("2026-11-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
    // Only the stamp of a run is written, not its results; that is enough to get past the first
    // check and reach the one about earlier periods.
    t.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = 'DEMO', DATA_APURACAO = '2026-12-01 08:00:00' "
           "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01'");
    // The row was changed by SQL behind the list's dataset, so the list is searched again before
    // the form opens on it.
    t.lista->B_Localiza->click();
    t.noFechamento("2026-11-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
    EXPECT_EQ(t.mensagens.texts(),
              (QStringList{"Não é possível fechar o período pois a apuração ainda não foi realizada!",
                           "Não é possível fechar o período de apuração pois existem períodos anteriores abertos! "
                           "Período aberto: 10/2026."}));
}

// The head office's October, the earliest open month, run on its closing page: the run's results belong to
// October, so its period is no longer moved, and "&Fechar" closes October with its figures.
TEST(PeriodoApurado, KeepsItsPeriodAndClosesAsTheMonthItRan) {
    Tela t(1);
    QDate inicio;
    QString contribuicao;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The answer is queued before the click, because the question is asked and answered while
        // the click is still being handled.
        t.mensagens.answers = {ui::MsgResult::Yes};
        d.b_Apurar->click();
        t.digitaDataInicial(QStringLiteral("01/12/2026"));  // a month without an assessment
        // Read from the dataset being edited, to show that the refused date did not stay in the
        // record after the message.
        inicio = t.apuracoes()["DATA_INICIAL"].asDate();
        contribuicao = d.findChild<TDBText*>("lblVALOR_CONTRIBUICAO_PIS")->text() + " + " +
                       d.findChild<TDBText*>("lblVALOR_CONTRIBUICAO_COFINS")->text();
        d.b_fechamento->click();
    });
    // The first message is the run's question, with October's dates, and the second the refusal of
    // the typed date. The closing adds none.
    EXPECT_EQ(t.mensagens.texts(),
              (QStringList{"Deseja Realmente Processar a Apuração de 01/10/2026 a 31/10/2026?",
                           "Não é permitido alterar a data da apuração.\rA apuração do período já foi realizada, os "
                           "dados não serão atualizados."}));
    EXPECT_EQ(inicio, QDate(2026, 10, 1));
    // PIS and COFINS are joined into one text, which makes a mix-up of the two labels fail as
    // well.
    EXPECT_EQ(contribuicao, "165,00 + 760,00");  // October's run
    EXPECT_FALSE(t.de("2026-10-01", "DATA_FECHAMENTO").isNull()) << "October closed";
    EXPECT_FALSE(t.de("2026-10-01", "DATA_APURACAO").isNull());
    // Had the typed date been accepted, closing would have saved the record as December. No
    // December row may exist, while October has both its stamps.
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-12-01'")
                  .toInt(),
              0);
}

// A month not yet run moved to the next month is no earlier open month of itself: its run goes ahead for the new
// period. The associated company's November, just recorded after its closed October.
TEST(PeriodoAlterado, TheMonthItselfIsNoEarlierOpenPeriod) {
    // The stored row still says November while the form says December. A search for open months
    // before December would find that stored row unless the record being edited is left out of it.
    Tela t(3);
    // The new month takes its tax settings from October and an id one above the highest in the
    // table. It carries no user or date of a run, so its period may still be moved.
    t.exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, "
           "DATA_FINAL, CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO) "
           "SELECT (SELECT MAX(ID_APURACAO_PIS_COFINS) + 1 FROM APURACAO_PIS_COFINS), CODIGO_EMPRESA, "
           "'Apuração Novembro/2026', '2026-11-01', '2026-11-30', CODIGO_INCIDENCIA_TRIBUTARIA, "
           "METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"ID", t.id("2026-10-01")}});
    t.lista->B_Localiza->click();
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Typing the first day also moves the last one: the question below asks about 01/12/2026
        // to 31/12/2026 though only the start was entered.
        t.digitaDataInicial(QStringLiteral("01/12/2026"));
        // Answering No keeps the test short, as reaching the question already proves the point: a
        // refusal over an open period would have shown its own text in its place.
        t.mensagens.answers = {ui::MsgResult::No};
        d.b_Apurar->click();
    });
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja Realmente Processar a Apuração de 01/12/2026 a 31/12/2026?"});
}

// The red warning and its documents button show as soon as the closing page opens, on a period with
// inconsistencies only (November's sale issued in contingency).
TEST(PaginaFechamento, InconsistencyWarningShowsWhenThePageOpens) {
    Tela t;
    for (const auto& [mes, inconsistente] : {std::pair{"2026-10-01", false}, std::pair{"2026-11-01", true}}) {
        // Both flags start at the opposite of what is expected, so the test fails if the steps do
        // not run. They are read inside the steps because `isVisible` is true only while the form
        // is on the screen.
        bool painel = !inconsistente, botao = !inconsistente;
        t.noFechamento(mes, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            painel = d.pnlPeriodoInconsistencia->isVisible();
            botao = d.btnVisualizarDocInconsistencias->isVisible();
        });
        EXPECT_EQ(painel, inconsistente) << mes;
        EXPECT_EQ(botao, inconsistente) << mes;
    }
    EXPECT_TRUE(t.mensagens.texts().isEmpty());
}

// August and September 2026 start closed. Reopening August first is refused because September is
// closed; going backwards from September, each month in turn is the latest closed one and can be
// opened.
TEST(Reabrir, LaterPeriodsFirst) {
    Tela t;
    QString botao;
    t.noFechamento("2026-08-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"Não é possível reabrir o período de apuração pois existem períodos posteriores fechados!"});
    // The refusal must leave the date of closing in the database, not just the caption on the
    // button.
    EXPECT_FALSE(t.coluna("2026-08-01", "DATA_FECHAMENTO").isNull());
    for (const char* mes : {"2026-09-01", "2026-08-01"}) {
        t.noFechamento(mes, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            d.b_fechamento->click();
            botao = d.b_fechamento->text();
            EXPECT_TRUE(d.b_Apurar->isEnabled()) << "an open period runs again";
        });
        EXPECT_EQ(botao, "&Fechar") << mes;
        EXPECT_TRUE(t.coluna(mes, "DATA_FECHAMENTO").isNull()) << mes;
        EXPECT_TRUE(t.coluna(mes, "USUARIO_FECHAMENTO").isNull()) << mes;
    }
    // Still the one message of the refused attempt: the two reopenings that succeeded said
    // nothing.
    EXPECT_EQ(t.mensagens.texts().size(), 1);
}

// The table's name becomes part of the query, so the function compares it with a fixed list and
// throws on any other name. The last case starts with a listed name and still throws, which shows
// that the whole text is compared and not its beginning.
TEST(FecharRecusa, OnlyTheFixedEntryTablesAreAsked) {
    ListaApuracao t;
    EXPECT_TRUE(apuracao::semAlteracoesAposApuracao("PC_AJUSTE_CREDITO", db::Value(1), kApuracao));
    EXPECT_ANY_THROW(apuracao::semAlteracoesAposApuracao("APURACAO_PIS_COFINS", db::Value(1), kApuracao));
    EXPECT_ANY_THROW(apuracao::semAlteracoesAposApuracao("PC_AJUSTE_CREDITO WHERE 1=1 --", db::Value(1), kApuracao));
}

// ------------------------------------------------------------------------------------------ credit uses

/// A credit of the October assessment of company 1 with 150 available, and its uses.
struct Creditos : Tela {
    // Replaces October's credits with two known ones, so the tests below can count on rows and
    // amounts that do not depend on how a run works them out. The month stays open, which the
    // credit links need in order to respond.
    Creditos() {
        const db::Value out = id("2026-10-01");
        // October is marked as run by SQL. A real run would compute credits of its own in place of
        // the two that these tests expect.
        exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = 'DEMO', DATA_APURACAO = '2026-11-10 11:00:00' "
             "WHERE ID_APURACAO_PIS_COFINS = :ID",
             {{"ID", out}});
        exec("DELETE FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", out}});
        // Credit 9001 has 150,00 and is row 0 of the dialog; credit 9002 has nothing left and is
        // row 1. The second one serves to test a use of zero.
        exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
             "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, VALOR_CREDITO_DISPONIVEL) "
             "VALUES (9001, :ID, 1, 3, 1, 1, '2026-10-01', 150.00), (9002, :ID, 1, 3, 2, 1, '2026-10-01', 0)",
             {{"ID", out}});
        lista->B_Localiza->click();
    }
    /// The next credit-result dialog runs `passos` (see detalhesAtualPis).
    void noDialogo(std::function<void(TF_ApuracaoPISCOFINSDetalheResultadoApuracao&)> passos) { dialogo = passos; }
    /// Opens October's closing page and clicks the "Detalhes" link of the period's own PIS credits.
    void detalhesAtualPis() {
        // Two modal forms are nested here. The driver of the inner dialog is queued from within
        // the outer form's steps, just before the click that opens it, so that it is not taken by
        // the detail form.
        noFechamento("2026-10-01", [this](TF_ApuracaoPISCOFINSDetalhe& d) {
            modais.drivers.push_back([this](QDialog& f) {
                // Shown before the steps run, since visibility and positions on the screen can be
                // checked only on a window that is shown.
                f.show();
                dialogo(static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(f));
                return int(QDialog::Accepted);
            });
            Tela::clica(d.lblDetalhesCreditoAtualPis);
        });
    }
    // Must be set through `noDialogo` before `detalhesAtualPis` is called: calling an empty
    // `std::function` throws.
    std::function<void(TF_ApuracaoPISCOFINSDetalheResultadoApuracao&)> dialogo;
    // The condition is pasted into the query as it stands, so it has to be a complete SQL
    // condition. It counts uses of every company and period unless the condition narrows them.
    int usos(const char* condicao) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO WHERE %1").arg(QLatin1String(condicao)))
            .toInt();
    }
    // The grid's model numbers its columns as the dataset numbers its fields, so the field's index
    // finds the cell wherever the column is drawn.
    QModelIndex celula(TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f, int row, const char* campo) {
        return f.cxGrid1DBTableView1->model()->index(row, f.Q_Resultado.fieldIndex(QLatin1String(campo)));
    }
};

// On a 1280x720 screen the dialog shows every column without scrolling, each sum under its own column.
TEST(CreditosDoPeriodo, SumsStandUnderTheirColumnsWithoutScrolling) {
    Creditos t;
    // The checks live inside the steps and would be skipped without a failure if the dialog did
    // not open; this flag turns that into one.
    bool aberto = false;
    t.noDialogo([&](TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f) {
        aberto = true;
        // Lets the pending layout and resize events run first; positions measured before them
        // would be those of an unfinished layout.
        QApplication::processEvents();
        QTableView* g = f.cxGrid1DBTableView1;
        EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(f.frameGeometry()));
        // A scroll bar whose maximum is 0 has nothing to scroll to, so all the columns fit into
        // the visible width.
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
        for (const auto& [campo, label] : f.rodape) {
            const int c = f.Q_Resultado.fieldIndex(campo);
            ASSERT_TRUE(label->isVisible()) << campo.toStdString();
            // The column's position is relative to the grid's viewport and the label's to its own
            // parent. Both are turned into screen coordinates before they are compared.
            const QPoint coluna = g->viewport()->mapToGlobal(QPoint(g->columnViewportPosition(c), 0));
            EXPECT_EQ(label->mapToGlobal(QPoint(0, 0)).x(), coluna.x()) << campo.toStdString();
            EXPECT_LE(label->width(), g->columnWidth(c)) << campo.toStdString();
        }
        // The sum over both credits, 150,00 + 0,00.
        EXPECT_EQ(f.rodape["CREDITO_DISPONIVEL"]->text(), "150,00");
    });
    t.detalhesAtualPis();
    EXPECT_TRUE(aberto);
}

TEST(CreditosDoPeriodo, TickingUsesTheBalanceAndTypingMoreIsReset) {
    Creditos t;
    // -1 is no possible result, so a value that was not read cannot pass for a right one.
    double usado = -1, final = -1, usadoDepois = -1;
    t.noDialogo([&](TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f) {
        ASSERT_EQ(f.Q_Resultado.recordCount(), 2);
        QAbstractItemModel* m = f.cxGrid1DBTableView1->model();
        // The amount is locked until the row is ticked. Ticking fills in the whole balance and
        // opens the cell for a smaller amount.
        EXPECT_FALSE(m->flags(t.celula(f, 0, "CREDITO_UTILIZADO")) & Qt::ItemIsEditable);
        m->setData(t.celula(f, 0, "UTILIZAR"), Qt::Checked, Qt::CheckStateRole);
        // The fields read the dataset's current record, so row 0 is made current again after each
        // edit made through the model.
        f.Q_Resultado.moveTo(0);
        usado = f.Q_Resultado["CREDITO_UTILIZADO"].asFloat();
        final = f.Q_Resultado["SALDO_FINAL"].asFloat();
        EXPECT_TRUE(m->flags(t.celula(f, 0, "CREDITO_UTILIZADO")) & Qt::ItemIsEditable);
        // 200,00 is above the balance of 150,00: the user is warned and the use goes back to
        // 150,00, not to zero and not to what was typed. The sum in the footer must follow the
        // reset.
        m->setData(t.celula(f, 0, "CREDITO_UTILIZADO"), QStringLiteral("200,00"), Qt::EditRole);
        f.Q_Resultado.moveTo(0);
        usadoDepois = f.Q_Resultado["CREDITO_UTILIZADO"].asFloat();
        EXPECT_EQ(f.rodape["CREDITO_UTILIZADO"]->text(), "150,00");
        f.B_Grava->click();
    });
    t.detalhesAtualPis();
    EXPECT_EQ(usado, 150);
    EXPECT_EQ(final, 0);
    EXPECT_EQ(usadoDepois, 150);
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!"});
    // The saved use is dated the last day of the period, 31/10, whatever day it was entered. That
    // date is what later ties it to October when uses are added up.
    EXPECT_EQ(t.usos("ID_PC_APURACAO_CREDITO = 9001 AND TIPO_UTILIZACAO = 'DESC' AND VALOR_CREDITO_UTILIZADO = 150 "
                     "AND PERIODO_UTILIZACAO = '2026-10-31' AND USUARIO_CRIACAO = 'DEMO'"),
              1);
    EXPECT_EQ(t.modais.opened, (std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe", "F_ApuracaoPISCOFINSDetalheResultadoApuracao"}));
    EXPECT_TRUE(t.detalhe().findChildren<TF_ApuracaoPISCOFINSDetalheResultadoApuracao*>().isEmpty())
        << "the dialog is freed when it closes";
}

// A use typed into the grid is read as a Brazilian user means it ("1.234" is a thousand and more, above the balance of
// 150), or refused with a message; the use ticked stays as it was.
TEST(CreditosDoPeriodo, TypedUseIsReadAsMeantOrRefused) {
    Creditos t;
    std::vector<double> usados;
    t.noDialogo([&](TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f) {
        QAbstractItemModel* m = f.cxGrid1DBTableView1->model();
        m->setData(t.celula(f, 0, "UTILIZAR"), Qt::Checked, Qt::CheckStateRole);
        // Each text is typed over the result of the one before. "1.234" is the telling one: read
        // as one and a fraction it would fit the balance of 150 and be accepted, while here it has
        // to be refused as more than a thousand.
        for (const char* texto : {"+-7", "1,234.56", "1.234", "1.23.4", "99"}) {
            m->setData(t.celula(f, 0, "CREDITO_UTILIZADO"), QString::fromUtf8(texto), Qt::EditRole);
            f.Q_Resultado.moveTo(0);
            usados.push_back(f.Q_Resultado["CREDITO_UTILIZADO"].asFloat());
        }
        // The dialog is left without saving, since this test is about how the text is read and not
        // about what is stored.
        f.hide();
    });
    t.detalhesAtualPis();
    const QString maior = QStringLiteral("O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!");
    EXPECT_EQ(t.mensagens.texts(), (QStringList{QStringLiteral("'+-7' não é um valor numérico válido"), maior, maior,
                                                 QStringLiteral("'1.23.4' não é um valor numérico válido")}));
    // The four refused texts leave the ticked 150,00 in place, and the plain "99" at the end shows
    // that the cell still accepts a good value after the refusals.
    EXPECT_EQ(usados, (std::vector<double>{150, 150, 150, 150, 99}));
}

TEST(CreditosDoPeriodo, UntickingAndSavingRemovesOnlyThisPeriodsDeduction) {
    Creditos t;
    // Three uses of the same credit, each different from the next in type or in month: October's
    // deduction, October's refund request and November's deduction. Only the first belongs to the
    // tick in October's dialog.
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, "
           "PERIODO_UTILIZACAO) VALUES (9001, 'DESC', 40, '2026-10-31'), (9001, 'PER', 10, '2026-10-31'), "
           "(9001, 'DESC', 20, '2026-11-30')");
    double saldo = -1;
    t.noDialogo([&](TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f) {
        f.Q_Resultado.moveTo(0);
        // The 40,00 already deducted in October is not taken off, because the balance is what
        // October may use and that amount is its own to change: 150 - 10 - 20 = 120. November's
        // 20,00 is taken off, so October cannot use again what a later month has used.
        saldo = f.Q_Resultado["SALDO"].asFloat();
        // The row opens ticked because the period already has a deduction of this credit.
        EXPECT_EQ(f.Q_Resultado["UTILIZAR"].asInteger(), 1);
        f.cxGrid1DBTableView1->model()->setData(t.celula(f, 0, "UTILIZAR"), Qt::Unchecked, Qt::CheckStateRole);
        f.B_Grava->click();
    });
    t.detalhesAtualPis();
    EXPECT_EQ(saldo, 150 - 10 - 20);  // available less the requests, less the later use
    // Unticking alone changes only the dialog; saving is what removes the stored deduction.
    EXPECT_EQ(t.usos("ID_PC_APURACAO_CREDITO = 9001 AND TIPO_UTILIZACAO = 'DESC' AND PERIODO_UTILIZACAO = '2026-10-31'"), 0);
    EXPECT_EQ(t.usos("ID_PC_APURACAO_CREDITO = 9001"), 2) << "the request and the later period's use stay";
}

TEST(CreditosDoPeriodo, ARefusedRowSavesNothing) {
    Creditos t;
    t.noDialogo([&](TF_ApuracaoPISCOFINSDetalheResultadoApuracao& f) {
        // Ticking all gives 9001 its 150,00, which would be valid alone, and 9002 a use of zero,
        // which is refused.
        f.b_SelecionarTodosEtqOV->click();  // the second credit has nothing left: it is used with 0
        f.B_Grava->click();
    });
    t.detalhesAtualPis();
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"O valor de crédito utilizado não pode ser igual a zero! Por Favor Verifique!"});
    // No use of 9001 may be left behind either: saving takes all the ticked rows or none of them,
    // so a message never hides a half-saved list.
    EXPECT_EQ(t.usos("ID_PC_APURACAO_CREDITO IN (9001, 9002)"), 0);
}

TEST(CreditosDoPeriodo, LinksAreInertOnAClosedPeriod) {
    Tela t(11);
    t.noFechamento("2012-05-01", [](TF_ApuracaoPISCOFINSDetalhe& d) {
        // All four links are clicked, for both taxes and for current and earlier credits. No
        // driver is queued for a dialog, and the list of opened forms below shows that none came
        // up.
        for (QLabel* l : {d.lblDetalhesCreditoAtualPis, d.lblDetalhesCreditoAnteriorPis, d.lblDetalhesCreditoAtualCofins,
                          d.lblDetalhesCreditoAnteriorCofins})
            Tela::clica(l);
    });
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"});
}

// ------------------------------------------------------------------------------------------ EFD file

TEST(GerarArquivoEfd, DemoMonthWritesTheReviewedFileAndStampsTheRecord) {
    Tela t(11);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("EFD-PIS-COFINS-05.txt");
    QString proposto;
    // Moves the server's clock a week past the default, so that the stamp checked below can come
    // only from this launch.
    t.agora = QDateTime(QDate(2026, 12, 17), QTime(15, 30));
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The name proposed by the dialog is read before another file is selected, as selecting
        // replaces it. The temporary path keeps the test from writing into the user's folders.
        t.modais.drivers.push_back([&](QDialog& dlg) {
            auto& dialogo = static_cast<QFileDialog&>(dlg);
            proposto = dialogo.selectedFiles().value(0);
            dialogo.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        // This button only fills in the path; the file is written by the next click.
        d.SpeedButton2->click();
        d.b_GerarArquivo->click();
    });
    EXPECT_TRUE(proposto.endsWith("EFD-PIS-COFINS-05.txt")) << proposto.toStdString();
    // The reference file is compared byte for byte, so line ends, encoding and the order of the
    // records count as much as the figures.
    QFile gerado(arquivo), golden(QStringLiteral(EFD_GOLDEN_DIR "/demo_2012_05.txt"));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly)) << t.mensagens.texts().join(" | ").toStdString();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(gerado.readAll(), golden.readAll());
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Processamento Concluído!"});
    // User and time are joined with `||`, which yields null if either is missing, so one
    // comparison checks both.
    EXPECT_EQ(t.valor("SELECT USUARIO_GERACAO_EFD || ' ' || DATA_GERACAO_EFD FROM APURACAO_PIS_COFINS "
                      "WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = '2012-05-01'"),
              db::Value("DEMO 2026-12-17 15:30:00"));
    // A copy of the file is kept in the record too. Its size is checked only roughly here; the
    // test of the full disk below compares it with the file.
    EXPECT_GT(t.valor("SELECT LENGTH(ARQUIVO_EFD) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 "
                      "AND DATA_INICIAL = '2012-05-01'")
                  .toInt(),
              1000);
}

// The database's disk fills up while the file is stored: the file on disk is complete, but neither the stored copy
// nor the stamp changes, and the user is told so instead of being told it is done.
TEST(GerarArquivoEfd, DatabaseDiskFullRecordsNothingAndSaysSo) {
    // Declared before the fixture so that it is destroyed after it: the database file inside has
    // to be closed before its folder is removed.
    QTemporaryDir pasta;
    Tela t(11, testing_erp::ErpFixture::demoFile(pasta.path()));
    const QString arquivo = pasta.filePath("EFD-PIS-COFINS-05.txt");
    const QString onde = "FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = '2012-05-01'";
    // An earlier copy with another user and another time. If the failed launch changed any of the
    // three, even to null, the comparison below would show it.
    t.exec("UPDATE APURACAO_PIS_COFINS SET ARQUIVO_EFD = X'7C303030307C', USUARIO_GERACAO_EFD = 'OUTRO', "
           "DATA_GERACAO_EFD = '2026-11-30 08:00:00' WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = '2012-05-01'");
    t.lista->B_Localiza->click();
    // Rewrites the database without free pages. Otherwise the stored copy could go into pages left
    // free inside the file, and the limit on its size would not be felt.
    t.exec("VACUUM");
    // One page of room: the file's copy and its stamp do not fit.
    t.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(t.valor("PRAGMA page_count").toInt() + 1));
    // A launch that still got its stamp through would write this time and not the 30/11 put there
    // before.
    t.agora = QDateTime(QDate(2026, 12, 17), QTime(15, 30));
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.edtCaminhoEFD->setText(arquivo);
        d.b_GerarArquivo->click();
    });
    const QStringList mensagens = t.mensagens.texts();
    // The message of success must not appear at all, not even before or after the warning.
    EXPECT_FALSE(mensagens.contains("Processamento Concluído!")) << mensagens.join(" | ").toStdString();
    // The message has to say both things: that the file exists, with its path, and that the
    // assessment did not record it. A user told only of an error might think there was no file.
    EXPECT_TRUE(mensagens.join(" | ").contains(
        QStringLiteral("O arquivo %1 foi gravado, mas a geração não foi registrada na apuração").arg(arquivo)))
        << mensagens.join(" | ").toStdString();
    EXPECT_TRUE(mensagens.join(" | ").contains("O disco do banco de dados está cheio")) << mensagens.join(" | ").toStdString();
    QFile gerado(arquivo), golden(QStringLiteral(EFD_GOLDEN_DIR "/demo_2012_05.txt"));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(gerado.readAll(), golden.readAll()) << "the file on disk is complete";
    // Copy, user and time are compared together because they are recorded together: after the
    // failure all three must be the old ones.
    EXPECT_EQ(t.valor("SELECT HEX(ARQUIVO_EFD) || ' ' || USUARIO_GERACAO_EFD || ' ' || DATA_GERACAO_EFD " + onde),
              db::Value("7C303030307C OUTRO 2026-11-30 08:00:00"));
    // With room again, the same click records both.
    t.exec("PRAGMA max_page_count = 1073741823");
    // Forgets the messages of the failed attempt, so the next check sees only what the second
    // click says.
    t.mensagens.shown.clear();
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.edtCaminhoEFD->setText(arquivo);
        d.b_GerarArquivo->click();
    });
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Processamento Concluído!"});
    // `LENGTH` of a blob counts bytes, so it can be compared with the size of the file on disk.
    // All three conditions are joined in one query that gives 1 only if each holds.
    EXPECT_EQ(t.valor("SELECT LENGTH(ARQUIVO_EFD) = " + QString::number(QFileInfo(arquivo).size()) +
                      " AND USUARIO_GERACAO_EFD = 'DEMO' AND DATA_GERACAO_EFD = '2026-12-17 15:30:00' " + onde)
                  .toInt(),
              1);
}

// One launch of May 2012 after some preparation. `preparo` may hold several statements separated
// by semicolons, `respostas` are the answers in the order of the questions, `mensagens` are all
// the texts shown, questions included, and `escreve` tells whether a file must exist at the end.
struct EfdCaso {
    const char* nome;
    const char* preparo;
    std::vector<ui::MsgResult> respostas;
    QStringList mensagens;
    bool escreve;
};

class GerarArquivoEfdRecusa : public ::testing::TestWithParam<EfdCaso> {};

// The messages are compared as a whole list, so a check that went on after a refusal, or came in
// another order, would fail the case.
TEST_P(GerarArquivoEfdRecusa, ChecksInOrder) {
    Tela t(11);
    // `exec` takes one statement at a time. The split is made at every semicolon, so none may
    // stand inside a quoted text of a case.
    for (const QString& sql : QString::fromUtf8(GetParam().preparo).split(';', Qt::SkipEmptyParts)) t.exec(sql);
    t.lista->B_Localiza->click();
    for (ui::MsgResult r : GetParam().respostas) t.mensagens.answers.push_back(r);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("efd.txt");
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.edtCaminhoEFD->setText(arquivo);
        d.b_GerarArquivo->click();
    });
    EXPECT_EQ(t.mensagens.texts(), GetParam().mensagens);
    // The folder is new, so any file under this name comes from this launch. A refusal must come
    // before the file is created and may not leave an empty one behind.
    EXPECT_EQ(QFile::exists(arquivo), GetParam().escreve);
}

// Turns one document of May into one issued in contingency. `MIN` picks a single row, the
// condition on the month matches the start of the stored date, and the situations listed are left
// out. The test of the inconsistent documents uses the same statement.
const char* const kContingencia =
    "UPDATE NOTA_FISCAL SET FORMA_EMISSAO = 'SCAN', EMITENTE = 0 WHERE ID_NOTA_FISCAL = (SELECT MIN(ID_NOTA_FISCAL) "
    "FROM NOTA_FISCAL WHERE CODIGO_EMPRESA = 11 AND TIPO_DOCUMENTO = 1 AND DATA_EMISSAO LIKE '2012-05%' "
    "AND SITUACAO NOT IN ('02', '03', '04', '05'))";
// The space at the end is part of the message and is compared too.
const char* const kPergunta = "Encontramos notas em Contingência no período não autorizadas! Deseja continuar? ";

// The two contingency cases differ only in the answer: No ends the launch and Yes lets it go on to
// write the file. In the last case the second statement finds the document by the CST that the
// first has just cleared, so the order of the two matters.
INSTANTIATE_TEST_SUITE_P(
    Casos, GerarArquivoEfdRecusa,
    ::testing::Values(
        EfdCaso{"ContingenciaRecusada", kContingencia, {ui::MsgResult::No}, {kPergunta}, false},
        EfdCaso{"ContingenciaAceita", kContingencia, {ui::MsgResult::Yes}, {kPergunta, "Processamento Concluído!"}, true},
        EfdCaso{"PeriodoAberto",
                "UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL WHERE CODIGO_EMPRESA = 11 "
                "AND DATA_INICIAL = '2012-05-01'",
                {},
                {"Atenção! Para gerar o Arquivo EFD é necessário que a Apuração PIS/COFINS para este período esteja "
                 "Fechada! Por favor, verifique! "},
                false},
        EfdCaso{"NotaSemCst",
                "UPDATE ITEM_NOTA SET CST_PIS = NULL WHERE ID_ITEM_NOTA = (SELECT MIN(I.ID_ITEM_NOTA) FROM ITEM_NOTA I "
                "JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL WHERE N.CODIGO_EMPRESA = 11 AND "
                "N.TIPO_DOCUMENTO = 1 AND N.DATA_EMISSAO LIKE '2012-05%' AND N.SITUACAO NOT IN ('02', '03', '04', '05'));"
                "UPDATE NOTA_FISCAL SET FORMA_EMISSAO = 'Normal' WHERE ID_NOTA_FISCAL = (SELECT I.ID_NOTA_FISCAL "
                "FROM ITEM_NOTA I WHERE I.CST_PIS IS NULL)",
                {},
                {"Não é possível gerar o arquivo EFD. O período possui Notas \"Em Digitação\" e \"Em Processamento\" ! "
                 "Favor verificar as notas com problema, apurar e tentar novamente!"},
                false}),
    [](const auto& info) { return std::string(info.param.nome); });

struct VersaoCaso {
    const char* versao;
    const char* escritor;
};

TEST(GerarArquivoEfd, WriterByLayoutVersion) {
    // The empty version, "005" and "007" all get the writer of layout 002. An assessment with a
    // version that has no writer of its own therefore still produces a file instead of failing.
    for (const char* v : {"002", "007", "", "005"}) {
        auto w = apuracao::criaEscritorEfd(QString::fromLatin1(v));
        ASSERT_TRUE(w) << v;
        EXPECT_TRUE(dynamic_cast<TF_ExportacaoEFDContribuicoes002*>(w.get())) << v;
    }
    EXPECT_EQ(QString::fromLatin1(apuracao::escritoresEfd().front().versao), "002");
    // The name carries the month with two digits and no year, so the files of the same month in
    // two years have the same name and need different folders.
    EXPECT_EQ(apuracao::nomeArquivoEfd(QDate(2026, 12, 1)), "EFD-PIS-COFINS-12.txt");
    EXPECT_EQ(apuracao::nomeArquivoEfd(QDate(2012, 5, 1)), "EFD-PIS-COFINS-05.txt");
}

// ------------------------------------------------------------------------------------------ printing

TEST(ImprimirApuracao, PdfOfTheDemoMonthHasItsSectionsAndTotals) {
    Tela t(11);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("apuracao.pdf");
    int paginas = 0;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The preview's document exists while the dialog is open, so the pages are counted and the
        // PDF is written from inside the driver.
        t.modais.drivers.push_back([&](QDialog& dlg) {
            auto& preview = static_cast<TF_Preview&>(dlg);
            paginas = preview.ppViewer1->pageCount();
            report::writePdf(preview.ppViewer1->document(), pdf);
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();
    });
    ASSERT_GE(paginas, 1);
    QProcess p;
    // Needs the `pdftotext` program on the path. If it is missing, `waitForFinished` returns false
    // and the test fails here. "-layout" keeps a caption and its figures on one line, which the
    // expressions below rely on, and "-" sends the text to standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"Apuração de PIS/COFINS", "CÁLCULO DA CONTRIBUIÇÃO", "Outras Receitas Auferidas",
                          "Receita Bruta para Fins de Rateio de Créditos Comuns", "CÁLCULO PRESUMIDO A-B-C",
                          "CÁLCULO DOS CRÉDITOS", "TOTAL DOS CRÉDITOS", "CONSOLIDAÇÃO DA CONTRIBUIÇÃO",
                          "Contribuição a Recolher/Pagar", "Usuário: DEMO", "Página: 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // The consolidation's lines carry the period's figures.
    EXPECT_TRUE(texto.contains(QRegularExpression("Total da Contribuição Não Cumulativa do Periodo\\s+132,48\\s+534,35")));
    // The same totals as on the closing page, 12,48 and 34,35: what is printed and what is shown
    // may not differ.
    EXPECT_TRUE(texto.contains(QRegularExpression("Contribuição a Recolher/Pagar\\s+12,48\\s+34,35")));
    EXPECT_TRUE(texto.contains(QRegularExpression("Fechamento:\\s+DEMO - ")));
}

// May 2012 printed: every text whole. A text wider than its place goes on in lines under it (the line grows), so
// the total's caption and the situations' descriptions read whole in the PDF, and no drawn text passes its place.
TEST(ImprimirApuracao, EveryTextPrintsWhole) {
    Tela t(11);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("apuracao.pdf");
    report::Document doc;
    QStringList descricoes;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& dlg) {
            // The document is copied, because it is examined below after the preview has closed.
            doc = static_cast<TF_Preview&>(dlg).ppViewer1->document();
            report::writePdf(doc, pdf);
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();
        // Read after the click, since printing is what loads the page that holds these
        // descriptions.
        db::Query& c = d.Q_ResumoApuracaoContribuicao;
        for (c.first(); !c.eof(); c.next()) descricoes << c["DESCRICAO"].asString();
    });
    ASSERT_GE(doc.pageCount(), 1);
    ASSERT_FALSE(descricoes.isEmpty());
    // Each text within its place, and no two texts of a line over one another (where the drawn text lies, by its
    // alignment).
    int textos = 0;
    for (const report::Page& p : doc.pages) {
        // For this page, the texts already seen with the left and right end of what is drawn. It
        // starts empty on each page, so texts of different pages are not compared.
        std::vector<std::pair<const report::Item*, std::pair<double, double>>> linhas;
        for (const report::Item& it : p.items) {
            if (it.kind != report::Item::Kind::Text || it.text.isEmpty()) continue;
            ++textos;
            // A wrapped text has a fixed width and grows downwards, so its height is checked, with
            // a little room for rounding. A text on a single line can only grow sideways, so its
            // width is checked.
            if (it.wordWrap)
                EXPECT_LE(report::textHeight(it.text, it.font, it.rect.width()), it.rect.height() + 0.05) << it.text.toStdString();
            else
                EXPECT_LE(report::textWidth(it.text, it.font), it.rect.width()) << it.text.toStdString();
            // A wrapped text counts with its full width. A single line counts only with the width
            // of its letters, since a short caption in a wide place leaves room for a figure
            // beside it.
            const double w = it.wordWrap ? it.rect.width() : report::textWidth(it.text, it.font);
            // The left end of the drawn text. In a place from 0 to 100, a text 20 wide starts at
            // 80 when aligned to the right, at 40 when centred and at 0 otherwise.
            const double x = it.alignment & Qt::AlignRight     ? it.rect.right() - w
                             : it.alignment & Qt::AlignHCenter ? it.rect.center().x() - w / 2
                                                               : it.rect.left();
            // Each text is compared with those before it on the page, so every pair is met once.
            // Two texts share a line when they overlap in height by more than a small margin; then
            // one has to end before the other begins.
            for (const auto& [outro, faixa] : linhas)
                if (outro->rect.top() < it.rect.bottom() - 0.3 && outro->rect.bottom() > it.rect.top() + 0.3)
                    EXPECT_TRUE(x >= faixa.second || x + w <= faixa.first)
                        << it.text.toStdString() << " over " << outro->text.toStdString();
            linhas.push_back({&it, {x, x + w}});
        }
    }
    // Without this, a document with no texts would pass the loop above without a single check.
    EXPECT_GT(textos, 50);
    QProcess p;
    // "-raw" gives the text in the order in which it was drawn, and `simplified` turns line ends
    // and repeated spaces into one space. A description wrapped over two lines is then found as a
    // single phrase.
    p.start("pdftotext", {"-raw", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    QStringList esperados{QStringLiteral("TOTAL DA CONTRIBUIÇÃO"), QStringLiteral("Total da Contribuição Não Cumulativa do Periodo")};
    for (const QString& s : descricoes)
        if (!s.isEmpty()) esperados << s;
    for (const QString& s : esperados) EXPECT_TRUE(texto.contains(s)) << s.toStdString();
}

// October 2026 without its entry rows, run with "Apurar" and printed: the sections read the pages' datasets, so
// the printed totals are the month's figures worked out by hand (documents only: PIS 165,00 and COFINS 760,00 of
// contribution; PIS credits of the basic rate MI 132,68, NT 16,99 and EX 28,53, each its base times the rate, and
// 9,90 of export of another type).
TEST(ImprimirApuracao, AfterTheRunTheSectionsPrintTheMonthsFigures) {
    Tela t;
    // These tables hold what is entered by hand in the month. With its rows gone, the run has the
    // documents alone to work on, which keeps the expected figures small enough to check on paper.
    for (const char* tabela : {"PC_OUTROS_CREDITOS", "PC_OUTRAS_CONTRIBUICOES", "PC_AJUSTE_CREDITO",
                               "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CONTRIBUICAO_BC", "PC_AQUISICAO_BEM", "PC_DEPRECIACAO"})
        t.exec(QStringLiteral("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela), {{"ID", t.id("2026-10-01")}});
    t.mensagens.answers = {ui::MsgResult::Yes};
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("apuracao.pdf");
    double receita = 0;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The run comes first: it fills the results that the printing, started in the same visit,
        // has to read anew.
        d.b_Apurar->click();
        t.modais.drivers.push_back([&](QDialog& dlg) {
            report::writePdf(static_cast<TF_Preview&>(dlg).ppViewer1->document(), pdf);
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();  // loads the pages it reads
        // The revenue is added up from the dataset that feeds the section, so the printed total is
        // checked against its own rows and not against a fixed amount.
        db::Query& c = d.Q_ResumoApuracaoContribuicao;
        for (c.first(); !c.eof(); c.next()) receita += c["RECEITA"].asFloat();
    });
    ASSERT_GT(receita, 0);
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"CÁLCULO DA CONTRIBUIÇÃO", "Outras Receitas Auferidas",
                          "Receita Bruta para Fins de Rateio de Créditos Comuns", "CÁLCULO PRESUMIDO A-B-C",
                          "CÁLCULO DOS CRÉDITOS", "CONSOLIDAÇÃO DA CONTRIBUIÇÃO"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
    // Written as the report prints it, with a point for thousands and a comma for decimals. The
    // points have a meaning in a regular expression, hence the `escape` below.
    const QString valorReceita = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(receita, 'f', 2);
    EXPECT_TRUE(texto.contains(QRegularExpression(
        "TOTAL DA CONTRIBUIÇÃO\\s+" + QRegularExpression::escape(valorReceita) + "\\s+165,00\\s+760,00")))
        << texto.toStdString();
    // The credits of the basic rate (MI, NT, EX, total for PIS) and the export part of the other credit type.
    EXPECT_TRUE(texto.contains(QRegularExpression("Total dos Créditos\\s+132,68\\s+16,99\\s+28,53\\s+178,20\\s")))
        << texto.toStdString();
    // Each total is the sum of its parts: 19,80 + 0,00 + 9,90 = 29,70 here, and 132,68 + 16,99 +
    // 28,53 = 178,20 for the basic rate. The space required at the end keeps a longer number from
    // matching by its first digits.
    EXPECT_TRUE(texto.contains(QRegularExpression("Total dos Créditos\\s+19,80\\s+0,00\\s+9,90\\s+29,70\\s")))
        << texto.toStdString();
    // The consolidation has to repeat the contribution of the first section, 165,00 and 760,00.
    EXPECT_TRUE(texto.contains(QRegularExpression("Total da Contribuição Não Cumulativa do Periodo\\s+165,00\\s+760,00")))
        << texto.toStdString();
}

TEST(ImprimirApuracao, NeverAssessedPrintsNotProcessedInRed) {
    Tela t;
    report::Document doc;
    // November has no run and can still be printed: the report states that in place of the stamps
    // instead of refusing.
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& dlg) {
            doc = static_cast<TF_Preview&>(dlg).ppViewer1->document();
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();
    });
    ASSERT_GE(doc.pageCount(), 1);
    // Two are expected, one for each stamp, that of the run and that of the closing. Both stand on
    // the first page, the only one searched.
    int vermelhos = 0;
    for (const report::Item& it : doc.pages[0].items)
        if (it.text == QStringLiteral("Não Processado")) {
            EXPECT_EQ(it.color, QColor(Qt::red));
            ++vermelhos;
        }
    EXPECT_EQ(vermelhos, 2);
}

// ------------------------------------------------------------------------------------------ deleting

TEST(ExcluirApuracao, TakesItsRowsOrIsRefusedWhileLaterPeriodsUseItsCredits) {
    // Credit 9101 is used in its own month (30,00) and in November (20,00). Only November's use
    // stands in the way of deleting October, because it would be left deducting a credit that no
    // longer exists.
    Tela t;
    const db::Value out = t.id("2026-10-01");
    t.exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
           "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, VALOR_CREDITO_DISPONIVEL) "
           "VALUES (9101, :ID, 1, 3, 1, 1, '2026-10-01', 80)",
           {{"ID", out}});
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, "
           "PERIODO_UTILIZACAO) VALUES (9101, 'DESC', 30, '2026-10-31'), (9101, 'DESC', 20, '2026-11-30')");
    t.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, VALOR) "
           "VALUES (:ID, 3, 1, 5)",
           {{"ID", out}});
    t.posiciona("2026-10-01");
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.lista->B_Exclui->click();
    // The first message is the question whether to delete and the second the refusal, which comes
    // only after the user has said yes.
    ASSERT_EQ(t.mensagens.texts().size(), 2);
    EXPECT_TRUE(t.mensagens.texts()[1].startsWith("Não é possível excluir o período de apuração pois seus créditos"));
    EXPECT_FALSE(t.id("2026-10-01").isNull());

    // With the later use gone the same deletion goes through, although October's own use of the
    // credit is still there; that one is removed along with the record.
    t.exec("DELETE FROM PC_UTILIZACAO_CREDITO WHERE PERIODO_UTILIZACAO = '2026-11-30'");
    t.posiciona("2026-10-01");
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.lista->B_Exclui->click();
    EXPECT_TRUE(t.id("2026-10-01").isNull());
    // Credits, their uses and the manual entries must all be gone. The uses were stored without
    // naming the assessment, so they can be found only through their credit.
    for (const char* sql : {"SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID",
                            "SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO WHERE ID_PC_APURACAO_CREDITO = 9101",
                            "SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID"})
        EXPECT_EQ(t.valor(sql, {{"ID", out}}).toInt(), 0) << sql;
}

// The wholesaler's March 2020 recorded the use of February's credits (120,00 PIS, 500,00 COFINS). Reopened and
// deleted, it takes with it every row that names it, and February's credits are whole again: a new March, run on
// the same documents, deducts nothing of earlier periods.
TEST(ExcluirApuracao, TakesTheUsesItRecordedAndGivesTheEarlierCreditsBack) {
    Tela t(11);
    const db::Value marco = t.id("2020-03-01");
    // `DATE` drops the time of day, so a use stamped during 31/03 still falls within the range.
    // `COALESCE` makes the sum 0 when no row is left, where `SUM` alone would give null.
    const QString usosEmMarco = QStringLiteral("SELECT COALESCE(SUM(VALOR_CREDITO_UTILIZADO), 0) FROM PC_UTILIZACAO_CREDITO "
                                               "WHERE DATE(PERIODO_UTILIZACAO) BETWEEN '2020-03-01' AND '2020-03-31'");
    // 120,00 + 500,00. Without this starting amount, finding zero after the deletion would prove
    // nothing.
    ASSERT_DOUBLE_EQ(t.valor(usosEmMarco).toDouble(), 620.00);
    // March starts closed, and this click reopens it before it is deleted.
    t.noFechamento("2020-03-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
    ASSERT_TRUE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull());
    t.posiciona("2020-03-01");
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.lista->B_Exclui->click();
    // The question is the only message: March's deductions come from February's credits and,
    // unlike a later month's use of its own credits, do not hold the deletion back.
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja excluir registro?"});
    EXPECT_TRUE(t.id("2020-03-01").isNull());
    EXPECT_FALSE(t.iniciosDaLista().contains("2020-03-01"));
    // No table keeps a row of it.
    const QString tabelas = t.valor("SELECT GROUP_CONCAT(M.NAME, ' ') FROM SQLITE_MASTER M, PRAGMA_TABLE_INFO(M.NAME) C "
                                    "WHERE M.TYPE = 'table' AND C.NAME = 'ID_APURACAO_PIS_COFINS' "
                                    "AND M.NAME <> 'APURACAO_PIS_COFINS'")
                                .toString();
    // The tables are looked up in the database's own catalogue, so one added later is checked as
    // well. This line makes sure that the lookup found something and that the table of uses is in
    // it.
    ASSERT_TRUE(tabelas.contains("PC_UTILIZACAO_CREDITO")) << tabelas.toStdString();
    for (const QString& tabela : tabelas.split(' '))
        EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                          {{"ID", marco}})
                      .toInt(),
                  0)
            << tabela.toStdString();
    // Counted by date and not by assessment, which also catches a use left in March without the id
    // of its record.
    EXPECT_DOUBLE_EQ(t.valor(usosEmMarco).toDouble(), 0);

    std::map<QString, QString> mostrado;
    t.mensagens.answers = {ui::MsgResult::Yes};
    // The month no longer exists, so it cannot be opened from the list. The steps are queued here
    // and run when the button for a new record is clicked below.
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The date comes first: it decides which month's documents the run will read and which
        // earlier credits it can find.
        t.digitaDataInicial(QStringLiteral("01/03/2020"));
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        for (const char* c : {"VALOR_CONTRIBUICAO_PIS", "VALOR_CONTRIBUICAO_COFINS", "CREDITO_ATUAL_PIS",
                              "CREDITO_ATUAL_COFINS", "CREDITO_ANTERIOR_PIS", "CREDITO_ANTERIOR_COFINS",
                              "TOTAL_PIS_DEVIDO", "TOTAL_COFINS_DEVIDO"})
            mostrado[c] = d.findChild<TDBText*>(QStringLiteral("lbl") + c)->text();
    });
    // Opens the form on a new record and runs the queued steps; `mostrado` is filled only once
    // this click returns.
    t.lista->B_Novo->click();
    // The month's documents alone (its entries went with the old March), nothing deducted.
    EXPECT_EQ(mostrado, (std::map<QString, QString>{{"VALOR_CONTRIBUICAO_PIS", "54,01"},
                                                    {"VALOR_CONTRIBUICAO_COFINS", "248,79"},
                                                    {"CREDITO_ATUAL_PIS", "0,00"},
                                                    {"CREDITO_ATUAL_COFINS", "0,00"},
                                                    {"CREDITO_ANTERIOR_PIS", "0,00"},
                                                    {"CREDITO_ANTERIOR_COFINS", "0,00"},
                                                    {"TOTAL_PIS_DEVIDO", "54,01"},
                                                    {"TOTAL_COFINS_DEVIDO", "248,79"}}));
}

} // namespace

namespace {

// ------------------------------------------------------------------------------------------ revenue codes

TEST(GerarArquivoEfdCodigoReceita, FromApril2014BothCodesAreRequired) {
    Tela t;
    // Only the COFINS code is cleared and the PIS code stays, so the message has to name the one
    // that is missing.
    t.exec("UPDATE APURACAO_PIS_COFINS SET ID_CODIGO_RECEITA_COFINS = NULL WHERE CODIGO_EMPRESA = 1 "
           "AND DATA_INICIAL = '2026-09-01'");
    t.lista->B_Localiza->click();
    QTemporaryDir pasta;
    t.noFechamento("2026-09-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.edtCaminhoEFD->setText(pasta.filePath("efd.txt"));
        d.b_GerarArquivo->click();
    });
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"O campo Código Receita COFINS, nos parametros da Apuração é de preenchimento obrigatório a "
                          "partir do período de apuração abril de 2014."});
    // A refused launch leaves the month without a date of generation.
    EXPECT_TRUE(t.de("2026-09-01", "DATA_GERACAO_EFD").isNull());
}

// M205/M605 carry the DCTF's six-digit debit codes: the demo's codes write the month; a four-digit code (the payment
// slip's) or any other is refused, naming it, and nothing is written or stamped.
TEST(GerarArquivoEfdCodigoReceita, SixDigitCodesOfTheDctf) {
    struct Caso {
        const char* codigoPis;
        QStringList mensagens;
    };
    // The first case puts the demo's own code back and so changes nothing. "69120A" has the right
    // length but ends in a letter, which shows that the digits are checked and not just their
    // number.
    const std::vector<Caso> casos = {
        {"691201", {"Processamento Concluído!"}},
        {"6912",
         {"O Código Receita PIS \"6912\", nos parametros da Apuração, não é um código de débito da DCTF: informe o "
          "código de seis dígitos (por exemplo, 691201)."}},
        {"69120A",
         {"O Código Receita PIS \"69120A\", nos parametros da Apuração, não é um código de débito da DCTF: informe o "
          "código de seis dígitos (por exemplo, 691201)."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigoPis);
        Tela t;
        // The code is changed in the table of codes, not in the assessment: the assessment goes on
        // pointing to the same entry and the launch reads the new text through it.
        t.exec("UPDATE CODIGO_RECEITA_PIS_COFINS SET CODIGO_RECEITA = :C WHERE CODIGO_RECEITA = '691201'",
               {{"C", c.codigoPis}});
        t.lista->B_Localiza->click();
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("efd.txt");
        t.noFechamento("2026-09-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            d.edtCaminhoEFD->setText(arquivo);
            d.b_GerarArquivo->click();
        });
        EXPECT_EQ(t.mensagens.texts(), c.mensagens);
        // Whether a file is expected follows from the expected message, so a case cannot
        // contradict itself.
        const bool escreveu = c.mensagens.first().startsWith("Processamento");
        EXPECT_EQ(QFile::exists(arquivo), escreveu);
        // File and stamp go together: either both are there or neither is.
        EXPECT_EQ(t.de("2026-09-01", "DATA_GERACAO_EFD").isNull(), !escreveu);
        if (!escreveu) continue;
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromLatin1(f.readAll());
        // The PIS code goes into M205 and the COFINS code into M605. The latter was not changed in
        // any case and shows that the two are not swapped.
        EXPECT_TRUE(texto.contains("|M205|08|691201|")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("|M605|08|585601|")) << texto.toStdString();
    }
}

// ------------------------------------------------------------------------------------------ inconsistent documents

TEST(DocumentosInconsistentes, TheFunctionsRowsFirstThenTheRecordedOnes) {
    Tela t(11);
    // This document is found by the function at the moment of the query, while the rows inserted
    // next stand for what a run recorded. The list has to join both sources.
    t.exec(kContingencia);
    t.exec("INSERT INTO APURACAO_PIS_COFINS_INCONSIST (ID_APURACAO_PIS_COFINS, TIPO, ORIGEM, CODIGO_EMPRESA, "
           "NUMERO_DOCUMENTO, DESCRICAO, DESCRICAO_INCONSISTENCIA) VALUES (:ID, 'E', 'Nota Fiscal', 11, '777', "
           "'ARROZ 5KG', 'Valor de PIS/COFINS diferente')",
           {{"ID", t.id("2012-05-01")}});
    // What April's run recorded is April's: May's list does not show it.
    t.exec("INSERT INTO APURACAO_PIS_COFINS_INCONSIST (ID_APURACAO_PIS_COFINS, TIPO, ORIGEM, CODIGO_EMPRESA, "
           "NUMERO_DOCUMENTO, DESCRICAO, DESCRICAO_INCONSISTENCIA) VALUES (:ID, 'S', 'Nota Fiscal', 11, '778', "
           "'FEIJÃO 1KG', 'Valor de PIS/COFINS diferente')",
           {{"ID", t.id("2012-04-01")}});
    QStringList linhas;
    QString titulo;
    bool botoesOcultos = false;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& f) {
            f.show();
            auto& lista = static_cast<TF_Documentos_InconsistentesPISCOFINS&>(f);
            titulo = lista.windowTitle();
            // `isHidden` tells whether the button itself was hidden, whatever the state of its
            // window, so it is a firmer check than the opposite of `isVisible`.
            botoesOcultos = lista.B_Visualiza->isHidden() && lista.B_Imprime->isHidden();
            db::Query& q = lista.Q_DocumentosInconsistentes;
            for (q.first(); !q.eof(); q.next())
                linhas << q["TIPO"].asString() + "|" + q["PRODUTO"].asString() + "|" + q["FORMA_EMISSAO"].asString();
            return int(QDialog::Accepted);
        });
        d.btnVisualizarDocInconsistencias->click();
    });
    EXPECT_EQ(titulo, "Documentos Inconsistentes");
    EXPECT_TRUE(botoesOcultos);
    // The function's row comes first, with the form of issue and no product. The recorded one has
    // a product and no form of issue, and its type "E" reads "Entrada". April's "FEIJÃO 1KG" would
    // make a third row.
    EXPECT_EQ(linhas, (QStringList{"S||SCAN", "Entrada|ARROZ 5KG|"}));
    // The dialog is a child of the detail form, which outlives it; one that was not freed on
    // closing would still be found here.
    EXPECT_TRUE(t.detalhe().findChildren<TF_Documentos_InconsistentesPISCOFINS*>().isEmpty());
}

} // namespace

namespace {

// The earlier credits of the reopened May 2012: April's PIS credit used in May, April's COFINS credit partly used in
// April.
TEST(CreditosAnteriores, AvailableUsedBeforeAndUsedNow) {
    Tela t(11);
    // The later months of the demo (2014) are not closed here, so May 2012 can be reopened.
    t.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
           "WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL > '2012-05-01'");
    // The 500,00 of credit 4 is split into 400,00 used in May and, with the next statement, 100,00
    // used in April. The credit stays fully used, but not all of it in the month that is looked
    // at.
    t.exec("UPDATE PC_UTILIZACAO_CREDITO SET VALOR_CREDITO_UTILIZADO = 400 WHERE ID_PC_APURACAO_CREDITO = 4");
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
           "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (4, :A, 'DESC', 100, '2012-04-30')",
           {{"A", t.id("2012-04-01")}});
    std::vector<QStringList> linhas;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The links do not respond on a closed month, so it has to be reopened before they are
        // clicked.
        d.b_fechamento->click();  // reopened: nothing later is closed
        for (QLabel* link : {d.lblDetalhesCreditoAnteriorPis, d.lblDetalhesCreditoAnteriorCofins}) {
            // One driver for each dialog, queued just before its link is clicked.
            t.modais.drivers.push_back([&](QDialog& f) {
                f.show();
                db::Query& q = static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(f).Q_Resultado;
                for (q.first(); !q.eof(); q.next()) {
                    QStringList l;
                    // `displayText` formats a value by its field's definition, so dates and
                    // amounts are compared as the grid shows them and not as they are stored.
                    for (const char* c : {"IMPOSTO", "RECEITA", "APURACAO", "CREDITO_DISPONIVEL", "UTILIZADO_ANTERIORMENTE",
                                          "SALDO", "UTILIZAR", "CREDITO_UTILIZADO", "SALDO_FINAL"})
                        l << DatasetModel::displayText(q[QLatin1String(c)].value(),
                                                       q.fieldDef(q.fieldIndex(QLatin1String(c))));
                    linhas.push_back(l);
                }
                // Nothing is saved: the dialog is only read, and the second one has to find the
                // uses as they were prepared.
                return int(QDialog::Rejected);
            });
            Tela::clica(link);
        }
    });
    // From left to right the amounts follow from one another: available less used before gives the
    // balance, and the balance less the use of this month gives what is left. For COFINS, 500,00 -
    // 100,00 = 400,00 and 400,00 - 400,00 = 0,00.
    const std::vector<QStringList> esperado = {
        {"PIS", "MI", "01/04/2012", "120,00", "0,00", "120,00", "1", "120,00", "0,00"},
        {"COFINS", "MI", "01/04/2012", "500,00", "100,00", "400,00", "1", "400,00", "0,00"}};
    EXPECT_EQ(linhas, esperado);
}

} // namespace

namespace {

// Builds a dataset in memory from its fields and rows, for reports that only need something to
// read. The values of a row follow the order of the fields, and a row with fewer values leaves the
// last fields unset. The caller owns the result.
std::unique_ptr<db::Dataset> linhas(const std::vector<std::pair<const char*, db::FieldType>>& campos,
                                    const std::vector<std::vector<db::Value>>& valores) {
    auto d = std::make_unique<db::Dataset>();
    for (const auto& [nome, tipo] : campos) d->addField(QLatin1String(nome), tipo);
    // The fields have to be declared before this call, and rows can be added only after it.
    d->createDataset();
    for (const auto& v : valores) {
        d->append();
        for (int i = 0; i < int(v.size()); ++i) d->setValue(i, v[std::size_t(i)]);
        d->post();
    }
    return d;
}

// The sections print the rows of the pages' datasets with their totals; the credits by type.
TEST(RelatorioApuracao, SectionsPrintTheirRowsAndTotals) {
    ListaApuracao t;
    using T = db::FieldType;
    // The totals expected below are 1.000,00 + 500,25 = 1.500,25 of revenue, 16,50 + 3,25 = 19,75
    // of PIS and 76,00 + 0,00 = 76,00 of COFINS.
    auto contribuicao = linhas({{"CST_PIS", T::Text}, {"DESCRICAO", T::Text}, {"RECEITA", T::Float}, {"VALOR_PIS", T::Float},
                                {"VALOR_COFINS", T::Float}},
                               {{"01", "Operação Tributável", 1000.0, 16.5, 76.0}, {"02", "Alíquota Diferenciada", 500.25, 3.25, 0.0}});
    // Rows of the same credit type stand next to each other and form one group with its own total:
    // 10,00 + 5,50 = 15,50 for type 101 and 2,00 for type 108, together 17,50. The dataset has no
    // columns for the two middle amounts, which then print as 0,00.
    auto creditos = linhas({{"TIPO_CREDITO", T::Text}, {"CODIGO_BASE_CREDITO", T::Text}, {"DESCRICAO_BASE_CREDITO", T::Text},
                            {"VALOR_PIS_TR", T::Float}, {"VALOR_PIS_TOTAL", T::Float}},
                           {{"101 - Alíquota básica", "01", "Aquisição de bens para revenda", 10.0, 10.0},
                            {"101 - Alíquota básica", "04", "Serviços", 5.5, 5.5},
                            {"108 - Exportação", "01", "Aquisição de bens para revenda", 2.0, 2.0}});
    // Holds plain pointers to the datasets, which therefore have to live until the document has
    // been generated. The sources that are not set here stay without data.
    apuracao::FontesRelatorio f;
    f.contribuicao = contribuicao.get();
    f.creditos = creditos.get();
    auto r = apuracao::RelatorioApuracao(f, nullptr);
    const report::Document doc = report::generate(r->ppRelApuracaoPisCofins);
    QStringList textos;
    for (const report::Page& p : doc.pages) textos += p.texts();
    const QString tudo = textos.join('|');
    EXPECT_TRUE(tudo.contains("TOTAL DA CONTRIBUIÇÃO |1.500,25|19,75|76,00")) << tudo.toStdString();
    // Counts the texts that are exactly this, one for each credit type. The grand total is written
    // in capitals and is not counted.
    EXPECT_EQ(textos.count("Total dos Créditos"), 2);
    EXPECT_TRUE(tudo.contains("Total dos Créditos|15,50|0,00|0,00|15,50")) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains("TOTAL DOS CRÉDITOS|17,50|0,00|0,00|17,50")) << tudo.toStdString();
    EXPECT_EQ(textos.count("Não Processado"), 2) << "no assessment: both stamps read so";
}

} // namespace
