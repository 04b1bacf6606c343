// The contribution and credits pages and the assessment run, driven through the detail form opened modally from
// the list on the demo ERP (head office, October 2026: sales 10.000 MI, 2.500 NT, 5.000 EX, returns 1.000 MI and
// 500 EX, so 56,25 % MI, 15,625 % NT and 28,125 % EX).
#include "assessment/apuracao_processamento.h"
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/grid_bands.h"
#include "tests/assessment/apuracao_fixture.h"
#include "tests/support/damaged_database.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <tuple>

using testing_assessment::ListaApuracao;

namespace {

// Reads one value through the fixture's connection, past the form's datasets, so a test can tell
// what was stored from what the screen shows.
db::Value escalar(ListaApuracao& t, const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {}) {
    return t.erp.conn->scalar(sql, p);
}

// The company is a parameter here, while ListaApuracao::coluna reads company 1 alone. The start
// date goes in as ISO text, the way DATA_INICIAL is compared elsewhere in these tests.
db::Value idDe(ListaApuracao& t, int empresa, const char* inicio) {
    return escalar(t, "SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :E "
                      "AND DATA_INICIAL = :I",
                   {{"E", empresa}, {"I", inicio}});
}

// Opens the assessment of that month on the detail form, runs `passos` on it and closes it.
void abre(ListaApuracao& t, const char* inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    // The list must stand on the month before the button is pressed, because B_Altera opens the
    // current row.
    t.posiciona(QString::fromLatin1(inicio));
    // The steps are queued before the click, since the modal run takes its driver from the queue.
    // A failed ASSERT inside passos leaves only that lambda: the driver still hides the form, and
    // the checks after abre still run.
    t.noDetalhe(std::move(passos));
    // The click returns only after the modal run is over, so variables that passos captured by
    // reference are filled in by the time abre returns.
    t.lista->B_Altera->click();
}

// Other demo rows of the entry lists of October stay out of the figures worked out by hand.
void semLancamentos(ListaApuracao& t) {
    // Seven entry tables are emptied for the head office's October alone. Table names cannot be
    // bound, so they are put into the text, while the assessment's id is a parameter. Call it
    // before abre, so that the pages do not load the deleted rows.
    for (const char* tabela : {"PC_OUTROS_CREDITOS", "PC_OUTRAS_CONTRIBUICOES", "PC_AJUSTE_CREDITO",
                               "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CONTRIBUICAO_BC", "PC_AQUISICAO_BEM",
                               "PC_DEPRECIACAO"})
        t.erp.conn->exec(QStringLiteral("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                         {{"ID", idDe(t, 1, "2026-10-01")}});
}

// ------------------------------------------------------------------------------------------ contribution page

TEST(PaginaContribuicao, OutgoingDocumentsSummaryAndGrossRevenue) {
    ListaApuracao t;
    // Without this the demo's own entries would join the summary, which is expected to be a single
    // row worth exactly the taxed sale.
    semLancamentos(t);
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Changing to the page is what loads its queries, hence the check of active() right after
        // it.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& ns = d.Q_NotasSaida;
        ASSERT_TRUE(ns.active());
        // One row for each sale: 10.000 MI, 2.500 NT and 5.000 EX.
        EXPECT_EQ(ns.recordCount(), 3);
        ASSERT_TRUE(ns.locate("DOCUMENTO", db::Value("5002")));
        EXPECT_EQ(ns["NATNT"].asString(), "121");  // rice: the nature of its classification for CFOP 5102
        EXPECT_EQ(ns["CODIGO_EMPRESA"].asInteger(), 2);  // the branch's documents belong to the head office's
        EXPECT_EQ(ns["SIMPLES_NACIONAL1"].asString(), "Não");

        db::Query& rb = d.Q_ReceitaBruta;
        ASSERT_EQ(rb.recordCount(), 3);
        for (rb.first(); !rb.eof(); rb.next()) {
            // Returns come off their own class first: 10.000 - 1.000 = 9.000 MI, 2.500 NT and
            // 5.000 - 500 = 4.500 EX, 16.000 in all. So 9.000 / 16.000 = 56,25 %, 2.500 / 16.000 =
            // 15,625 % and 4.500 / 16.000 = 28,125 %. Each row carries all three shares, not just
            // its own.
            EXPECT_DOUBLE_EQ(rb["PERC_MI"].asFloat(), 56.25);
            EXPECT_DOUBLE_EQ(rb["PERC_NT"].asFloat(), 15.625);
            EXPECT_DOUBLE_EQ(rb["PERC_EX"].asFloat(), 28.125);
        }
        // The returns column has to be in sight while the returns are being deducted, as they are
        // on this assessment.
        auto* grade = d.pnlReceitaBruta->findChild<TDBGrid*>();
        EXPECT_FALSE(grade->isColumnHidden(rb.fieldIndex("VALOR_DEVOLUCAO")));

        db::Query& r = d.Q_ResumoApuracaoContribuicao;
        // The one row is the taxed sale: 10.000 x 1,65 % = 165,00 of PIS and 10.000 x 7,6 % =
        // 760,00 of COFINS. The other two sales belong to the query of other revenue below.
        ASSERT_EQ(r.recordCount(), 1);
        EXPECT_EQ(r["CST_PIS"].asString(), "01");
        EXPECT_DOUBLE_EQ(r["VALOR_PIS"].asFloat(), 165.00);
        EXPECT_DOUBLE_EQ(r["VALOR_COFINS"].asFloat(), 760.00);
        EXPECT_EQ(r["DESCRICAO"].asString(), "Operação Tributável com Alíquota Básica");

        db::Query& o = d.Q_OutrasReceitasAuferidas;
        // Keyed by situation code and compared as a whole map, so a missing code, a wrong amount
        // or a code too many fails. 06 is the NT sale of 2.500 and 08 the export of 5.000.
        std::map<QString, double> outras;
        for (o.first(); !o.eof(); o.next()) outras[o["CST_PIS"].asString()] = o["RECEITA"].asFloat();
        EXPECT_EQ(outras, (std::map<QString, double>{{"06", 2500}, {"08", 5000}}));
    });
}

// Each destination's row of the gross revenue sums its own items' figures, each under its own column (the common
// and the presumed credit's alike): distinct accessory expenses, IPI and ICMS ST on the taxed sale, IPI on the
// export.
TEST(PaginaContribuicao, GrossRevenueSumsEachFigureUnderItsColumn) {
    ListaApuracao t;
    // %1 takes the assignments and %2 the class of the sale. Both are replaced by one arg call
    // with two texts, so a percent sign within the first would not be taken for a place to fill.
    // The subquery picks a single item, which relies on October having one sale per class.
    const QString venda = QStringLiteral(
        "UPDATE ITEM_NOTA SET %1 WHERE ID_ITEM_NOTA = (SELECT ID_ITEM_NOTA FROM V_NOTA_SAIDA_PIS_COFINS WHERE "
        "RATEIO_CREDITO = '%2' AND CODIGO_EMPRESA IN (1, 2) AND DATA_EMISSAO BETWEEN '2026-10-01' AND '2026-10-31')");
    // The three amounts differ, so a figure that lands under a neighbouring column shows up. They
    // raise the revenue of the sale to 10.000 + 2,22 + 3,33 + 1,11 = 10.006,66.
    t.erp.conn->exec(venda.arg("DESPESAS_ACESSORIAS = 2.22, VLR_IPI_ITEM = 3.33, VALOR_ICMS_ST = 1.11", "MI"));
    // Only IPI is set on the export, so its revenue becomes 5.007,77 and its other two figures
    // must stay 0. An amount of the MI sale that leaked into this row would be seen.
    t.erp.conn->exec(venda.arg("VLR_IPI_ITEM = 7.77", "EX"));
    struct Linha {
        const char* destino;
        double receita, despesas, ipi, icmsSt;
    } esperadas[] = {{"MI", 10006.66, 2.22, 3.33, 1.11}, {"NT", 2500, 0, 0, 0}, {"EX", 5007.77, 0, 7.77, 0}};
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& rb = d.Q_ReceitaBruta;
        for (const Linha& e : esperadas) {
            SCOPED_TRACE(e.destino);
            // locate moves the query to the row of the class, and the field reads below depend on
            // that position.
            ASSERT_TRUE(rb.locate("RATEIO_CREDITO", db::Value(e.destino)));
            EXPECT_DOUBLE_EQ(rb["RECEITA"].asFloat(), e.receita);
            EXPECT_DOUBLE_EQ(rb["DESPESAS_ACESSORIAS"].asFloat(), e.despesas);
            EXPECT_DOUBLE_EQ(rb["VALOR_IPI"].asFloat(), e.ipi);
            EXPECT_DOUBLE_EQ(rb["VALOR_ICMS_ST"].asFloat(), e.icmsSt);
            if (QLatin1String(e.destino) == QLatin1String("NT")) continue;  // the month's NT sales have no presumed part
            EXPECT_DOUBLE_EQ(rb["RECEITA_CP"].asFloat(), e.receita);
            EXPECT_DOUBLE_EQ(rb["DESPESAS_ACESSORIAS_CP"].asFloat(), e.despesas);
            EXPECT_DOUBLE_EQ(rb["VALOR_IPI_CP"].asFloat(), e.ipi);
            EXPECT_DOUBLE_EQ(rb["VALOR_ICMS_ST_CP"].asFloat(), e.icmsSt);
        }
        // The apportionment takes the bases, not these figures: the percentages of the month stay.
        EXPECT_DOUBLE_EQ(rb["PERC_MI"].asFloat(), 56.25);
    });
}

// The returns of a class are deducted from its sales up to their whole amount: the export return raised to the export
// sales (5.000) leaves that class nothing, one cent more leaves its sales whole; the page's apportionment and the
// run's net revenue alike.
TEST(PaginaContribuicao, ReturnsOfAClassAreDeductedUpToItsSales) {
    // One amount of the export return and what must follow from it on the page (rateioEx and the
    // shares) and in the record after the run (liquido).
    struct Caso {
        const char* nome;
        double devolucaoEx;
        double rateioEx, percMi, percNt, percEx;
        double percExCp;  // the presumed credit's (the month's NT sales take no part in it)
        double liquido;
    } casos[] = {
        // The shares as they are, unrounded: 9.000 MI and 2.500 NT of 11.500 or, with the export, of 16.500; the
        // presumed credit's export 5.000 of 14.000.
        {"equal to the sales", 5000.00, 0, 9000.0 / 11500 * 100, 2500.0 / 11500 * 100, 0, 0, 11500},
        {"a cent above the sales", 5000.01, 5000, 9000.0 / 16500 * 100, 2500.0 / 16500 * 100, 5000.0 / 16500 * 100,
         5000.0 / 14000 * 100, 16500},
    };
    // The run writes to the database, so each case starts from a fresh fixture.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ListaApuracao t;
        // Only the base of the apportionment, TOTAL_RATEIO, of the export return changes. The flag
        // of a return together with the CFOP singles it out from October's other return, the MI
        // one of 1.000.
        t.erp.conn->exec("UPDATE ITEM_NOTA SET TOTAL_RATEIO = :V WHERE ID_ITEM_NOTA = "
                         "(SELECT ID_ITEM_NOTA FROM V_NOTA_ENTRADA_PIS_COFINS WHERE NOTA_DEVOLUCAO = 1 AND CFOP = 1503 "
                         "AND CODIGO_EMPRESA = 1 AND DATA_SAIDA_ENTRADA BETWEEN '2026-10-01' AND '2026-10-31')",
                         {{"V", c.devolucaoEx}});
        // The answer is queued before the form opens, because b_Apurar asks its question while the
        // steps are running.
        t.mensagens.answers = {ui::MsgResult::Yes};
        abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet2);
            db::Query& rb = d.Q_ReceitaBruta;
            ASSERT_TRUE(rb.locate("RATEIO_CREDITO", db::Value("EX")));
            // The column shows the return in full even when it is not deducted: with 5.000,01
            // against sales of 5.000, VALOR_DEVOLUCAO is 5.000,01 and RATEIO stays 5.000.
            EXPECT_DOUBLE_EQ(rb["VALOR_DEVOLUCAO"].asFloat(), c.devolucaoEx);
            EXPECT_DOUBLE_EQ(rb["RATEIO"].asFloat(), c.rateioEx);
            EXPECT_DOUBLE_EQ(rb["RATEIO_CP"].asFloat(), c.rateioEx);
            // These shares are endless fractions, such as 9.000 / 11.500 = 78,26086... %, and the
            // page holds them unrounded. The tolerance covers only the last bits of the division,
            // not a rounding to cents.
            EXPECT_NEAR(rb["PERC_MI"].asFloat(), c.percMi, 1e-9);
            EXPECT_NEAR(rb["PERC_NT"].asFloat(), c.percNt, 1e-9);
            EXPECT_NEAR(rb["PERC_EX"].asFloat(), c.percEx, 1e-9);
            EXPECT_NEAR(rb["PERC_EX_CP"].asFloat(), c.percExCp, 1e-9);
            d.PageControl1->setCurrentWidget(d.TabSheet6);
            d.b_Apurar->click();
        });
        // The record keeps all the returns, also those that were not deducted. In the second case
        // it holds 6.000,01 of returns beside a net revenue of 17.500 - 1.000 = 16.500, so gross
        // less returns does not give the net there. In the first, 17.500 - 6.000 = 11.500 does.
        EXPECT_DOUBLE_EQ(t.coluna("2026-10-01", "PRESUMIDO_SAIDA_DEVOLUCAO").toDouble(), 1000 + c.devolucaoEx);
        EXPECT_DOUBLE_EQ(t.coluna("2026-10-01", "PRESUMIDO_SAIDA_LIQUIDO").toDouble(), c.liquido);
    }
}

// The three bulk buttons of the outgoing documents: invert, tick all and untick all. Each must
// change the tick and its user on the rows and leave the other columns of the list as they were.
TEST(PaginaContribuicao, BulkTickingCommitsEveryRow) {
    // antes and depois follow the order of the ids read below, not the order of the grid.
    struct Caso {
        const char* botao;
        std::vector<int> antes, depois;
    } casos[] = {
        {"B_InverterSelecao_NFS", {1, 0, 1}, {0, 1, 0}},
        {"B_SelecionarTodos_NFS", {1, 0, 1}, {1, 1, 1}},
        {"B_DesmarcarTodos_NFS", {1, 0, 1}, {0, 0, 0}},
    };
    for (const Caso& c : casos) {
        ListaApuracao t;
        // The items of companies 1 and 2 are taken, since the branch's documents show on the head
        // office's page. The order only has to be fixed, so that antes[i], ids[i] and depois[i]
        // speak of the same item.
        const QString itens = QStringLiteral(
            "SELECT I.ID_ITEM_NOTA FROM ITEM_NOTA I JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL "
            "WHERE N.CODIGO_EMPRESA IN (1, 2) AND N.TIPO_DOCUMENTO = 1 AND N.DATA_EMISSAO BETWEEN '2026-10-01' AND '2026-10-31' "
            "ORDER BY N.CODIGO_EMPRESA, N.DATA_EMISSAO, N.NUMERO_DOCUMENTO");
        db::Query q;
        q.setSql(itens);
        q.open();
        std::vector<db::Value> ids;
        for (; !q.eof(); q.next()) ids.push_back(q.field(0).value());
        // The vectors of the cases have three places, so another count would read past their end.
        ASSERT_EQ(ids.size(), 3u);
        for (std::size_t i = 0; i < ids.size(); ++i)
            t.erp.conn->exec("UPDATE ITEM_NOTA SET CONFERIDO = :C WHERE ID_ITEM_NOTA = :I", {{"C", c.antes[i]}, {"I", ids[i]}});
        // The ticks were written before the form opens, so the list reads them with the page.
        abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet2);
            // The list as read, to see each written row keep every other figure.
            db::Query& lista = d.Q_NotasSaida;
            // A copy of every value in the list, hidden columns included, taken after the load and
            // before the button.
            std::vector<std::vector<db::Value>> lidas;
            for (int r = 0; r < lista.recordCount(); ++r) {
                lidas.emplace_back();
                for (int f = 0; f < lista.fieldCount(); ++f) lidas.back().push_back(lista.valueAt(r, f));
            }
            // The button is found by its object name, which lets one body serve the three cases.
            d.findChild<QToolButton*>(QLatin1String(c.botao))->click();
            EXPECT_FALSE(t.erp.conn->inTransaction()) << "each row committed on its own";
            // The list shows what was written, and nothing else of its rows changed.
            const int conferido = lista.fieldIndex("CONFERIDO"), id = lista.fieldIndex("ID_ITEM_NOTA");
            // Checked before the loop, because lidas is indexed by the row number of the list as
            // it is now.
            ASSERT_EQ(lista.recordCount(), int(lidas.size()));
            for (int r = 0; r < lista.recordCount(); ++r) {
                // The position of the row's item within ids. An item that is not there gives
                // ids.size(), which the next line refuses before depois is indexed with it.
                const auto i = std::find(ids.begin(), ids.end(), lista.valueAt(r, id)) - ids.begin();
                ASSERT_LT(std::size_t(i), ids.size());
                EXPECT_EQ(lista.valueAt(r, conferido).toInt(), c.depois[std::size_t(i)]) << c.botao << " row " << r;
                // The type is compared along with the value, so a field that comes back equal but
                // of another type fails too. CONFERIDO is the one column left out.
                for (int f = 0; f < lista.fieldCount(); ++f)
                    if (f != conferido)
                        EXPECT_TRUE(lista.valueAt(r, f) == lidas[std::size_t(r)][std::size_t(f)] &&
                                    lista.valueAt(r, f).type() == lidas[std::size_t(r)][std::size_t(f)].type())
                            << c.botao << " row " << r << " " << lista.fieldDef(f).name.toStdString();
            }
        });
        // Read again after the form has closed, from the table itself: what the list showed must
        // also have been stored.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(escalar(t, "SELECT CONFERIDO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", ids[i]}}).toInt(),
                      c.depois[i])
                << c.botao << " row " << i;
            // A ticked item names the user who ticked it and an unticked one has no user. With
            // B_SelecionarTodos_NFS this also covers the two items that were ticked beforehand,
            // for which the setup wrote CONFERIDO without a user.
            EXPECT_EQ(escalar(t, "SELECT USUARIO_CONFERIDO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", ids[i]}})
                          .toString(),
                      c.depois[i] == 1 ? QStringLiteral("DEMO") : QString())
                << c.botao << " row " << i;
        }
    }
}

// A real mouse click on the tick of the second row: it must make that row current and store the
// tick at once, with no save in between.
TEST(PaginaContribuicao, ClickOnTheCheckCellSavesTheRow) {
    ListaApuracao t;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        auto* grade = d.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1");
        const int coluna = d.Q_NotasSaida.fieldIndex("CONFERIDO");
        // The cell has to be scrolled into sight first. The rectangle of a cell outside the view
        // lies outside the viewport, and the click would miss it.
        grade->scrollTo(grade->model()->index(1, coluna));
        const QRect r = grade->visualRect(grade->model()->index(1, coluna));
        // Item views take mouse events on their viewport, and visualRect gives viewport
        // coordinates, so the click is sent there and not to the grid.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
        // recNo counts from 0, like the model's rows: 1 is the row that was clicked. The query
        // below takes the item's id from this current row.
        EXPECT_EQ(d.Q_NotasSaida.recNo(), 1);
        EXPECT_EQ(escalar(t, "SELECT CONFERIDO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I",
                          {{"I", d.Q_NotasSaida["ID_ITEM_NOTA"].value()}})
                      .toInt(),
                  1);
    });
}

// In this regime credits are not apportioned, so the gross revenue has no rows, and the returns
// appear as a negative row of the contribution summary.
TEST(PaginaContribuicao, CumulativeRegimeHasNoGrossRevenueAndDeductsReturns) {
    ListaApuracao t;
    // Key 3 makes the list show another set of assessments, so abre finds its own October there.
    // The figures below are of that assessment and not of the head office's sales.
    ASSERT_TRUE(t.lista->DBLookupComboBox1->chooseKey(db::Value(3)));
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        EXPECT_TRUE(d.Q_ReceitaBruta.active());
        // Active and empty together mean that the query did run and gave no rows, which is
        // different from a page that was never loaded.
        EXPECT_TRUE(d.Q_ReceitaBruta.isEmpty());
        db::Query& r = d.Q_ResumoApuracaoContribuicao;
        // The row of reductions has no situation code of its own. It is found by the text the
        // query puts there, a space and a minus sign, and the space counts.
        ASSERT_TRUE(r.locate("CST_PIS", db::Value(" -")));
        EXPECT_EQ(r["DESCRICAO"].asString(), "Ajustes (Reduções)");
        EXPECT_DOUBLE_EQ(r["VALOR_PIS"].asFloat(), -6.83);  // the returns, 4,55 + 2,28
        EXPECT_DOUBLE_EQ(r["VALOR_COFINS"].asFloat(), -31.51);
        // The sales and the rent of other contributions at the basic rates are one row of code 51: 9.870,72 at
        // 0,65 % (64,16, the items' own PIS within a cent of it).
        ASSERT_TRUE(r.locate("CST_PIS", db::Value("01")));
        EXPECT_EQ(r["CODIGO_CONTRIBUICAO"].asInteger(), 51);
        EXPECT_DOUBLE_EQ(r["BASE_PIS"].asFloat(), 9870.72);
        // 9.870,72 x 0,65 % = 64,15968, which rounds to 64,16. The page may instead add up amounts
        // already rounded per item, and the tolerance allows for that cent.
        EXPECT_NEAR(r["VALOR_PIS"].asFloat(), 64.16, 0.01);
    });
}

// ------------------------------------------------------------------------------------------ credits page

TEST(PaginaCreditos, IncomingDocumentsAndCreditSummary) {
    ListaApuracao t;
    // The demo's own credit adjustments must go before the two of this test are added, as the
    // summary adds up the rows of the same kind.
    semLancamentos(t);
    const db::Value id = idDe(t, 1, "2026-10-01");
    // TIPO_AJUSTE 1 is an increase, of 10,00, and 0 a reduction, of 4,00. Both are for tax 4,
    // revenue type 3 and credit type 1, which is why they are looked for in the COFINS column of
    // the export below.
    for (int tipo : {0, 1})
        t.erp.conn->exec("INSERT INTO PC_AJUSTE_CREDITO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, "
                         "CODIGO_TIPO_CREDITO, TIPO_AJUSTE, VALOR, ALIQUOTA) VALUES (:ID, 4, 3, 1, :T, :V, 7.6)",
                         {{"ID", id}, {"T", tipo}, {"V", tipo == 1 ? 10.0 : 4.0}});
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        db::Query& ne = d.Q_NotasEntrada;
        ASSERT_TRUE(ne.locate("DOCUMENTO", db::Value("71002")));
        // The credit of 33,00 at 1,65 % comes from a base of 2.000, and the NT share of that base
        // is 2.000 x 15,625 % = 312,50.
        EXPECT_DOUBLE_EQ(ne["BASE_PIS_NT"].asFloat(), 312.50);
        EXPECT_DOUBLE_EQ(ne["VALOR_CREDITO_PIS"].asFloat(), 33.00);
        EXPECT_EQ(ne["TRIBUTADA"].asInteger(), 1);
        ASSERT_TRUE(ne.locate("DOCUMENTO", db::Value("71008")));
        EXPECT_EQ(ne["TRIBUTADA"].asInteger(), 0);

        db::Query& r = d.Q_Creditos_base_credito;
        // Only the rows of credit type 1 are collected, keyed by the code of the credit base.
        // Several credit types can have a row of the same base code, and a row of another type
        // would overwrite the one wanted.
        std::map<QString, double> exportacaoCofins;
        for (r.first(); !r.eof(); r.next())
            if (r["CODIGO_TIPO_CREDITO"].asInteger() == 1)
                exportacaoCofins[r["CODIGO_BASE_CREDITO"].asString()] = r["VALOR_COFINS_EX"].asFloat();
        // The keys are padded as the query gives them: space and sign for the adjustments, two
        // spaces before the 2. A key that does not exist would be created here with 0, so a
        // missing row fails the comparison. The reduction comes with its sign.
        EXPECT_DOUBLE_EQ(exportacaoCofins[" +"], 10.00);
        EXPECT_DOUBLE_EQ(exportacaoCofins[" -"], -4.00);
        EXPECT_DOUBLE_EQ(exportacaoCofins["  2"], 42.75 + 68.40);  // the CST 56 and 55 purchases of inputs
    });
}

// A new assessment has no period yet, so the credits page has nothing to search by: it must warn
// once and leave its query closed.
TEST(PaginaCreditos, NewAssessmentWithoutStartDateWarnsAndLoadsNothing) {
    ListaApuracao t;
    // Starts as true, the opposite of what is expected, so the test also fails if the steps never
    // run.
    bool aberta = true;
    // noDetalhe is used directly because abre would open an existing month through B_Altera; here
    // B_Novo opens the form.
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        aberta = d.Q_NotasEntrada.active();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Atenção! Data Inicial não informada!"});
    EXPECT_FALSE(aberta);
}

// The pages on a database the user cannot read: a damaged table of the documents, or one dropped under the
// views. Each page that reads it says so in Portuguese, with the engine's text as the technical detail.
TEST(PaginasNoBancoComFalha, ExplainTheFailureInPortuguese) {
    // provoca breaks the database, textoDoBanco is the engine's own text and explicacao the
    // sentence the user must read before it.
    struct Caso {
        const char* nome;
        std::function<void(db::Connection&)> provoca;
        QString textoDoBanco;
        QString explicacao;
    };
    const Caso casos[] = {
        {"tabela danificada", [](db::Connection& c) { testing_db::damageTable(c, "NOTA_FISCAL"); },
         QStringLiteral("database disk image is malformed"),
         QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados. Chame o "
                        "administrador do sistema para restaurar uma cópia de segurança.")},
        {"tabela que falta",
         [](db::Connection& c) {
             // With foreign keys on, SQLite deletes the rows of a table before dropping it and
             // refuses when other rows still refer to them. The switch has to come before the
             // drop.
             c.exec("PRAGMA foreign_keys = OFF");
             c.exec("DROP TABLE NOTA_FISCAL");
         },
         QStringLiteral("no such table: main.NOTA_FISCAL"),
         QStringLiteral("O banco de dados não tem um objeto que o sistema usa (NOTA_FISCAL). Verifique com o "
                        "administrador do sistema a versão do banco de dados.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ListaApuracao t;
        // The damage comes after the list has been built and before the detail form opens, so the
        // list itself still works and the failure first shows on the pages.
        c.provoca(*t.erp.conn);
        abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            for (QWidget* pagina : {static_cast<QWidget*>(d.TabSheet2), static_cast<QWidget*>(d.tbsCreditos)}) {
                // The messages of the page before are cleared, so that index 0 below is the first
                // message of the page being opened.
                t.mensagens.shown.clear();
                d.PageControl1->setCurrentWidget(pagina);
                ASSERT_FALSE(t.mensagens.shown.empty());
                EXPECT_EQ(t.mensagens.shown[0].kind, ui::MsgKind::Error);
                // Only the first message is compared, in full: explanation, blank line, then the
                // technical detail. A page that reads the broken table with several queries may
                // show more.
                EXPECT_EQ(t.mensagens.texts()[0].toStdString(),
                          (c.explicacao + QStringLiteral("\n\nDetalhe técnico: ") + c.textoDoBanco).toStdString());
            }
        });
    }
}

// The column is read three times: as the form opens, with the method off and with it on again. The
// last reading shows that hiding it can be undone without loading the page again.
TEST(PaginaCreditos, PresumedMethodColumnsFollowTheCheckBox) {
    ListaApuracao t;
    std::vector<bool> escondidas;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        auto* grade = d.TSNotasEntrada->findChild<TDBGrid*>("cxGrid5DBBandedTableView1");
        const int coluna = d.Q_NotasEntrada.fieldIndex("UTILIZA_METODO_PRESUMIDO_B");
        escondidas.push_back(grade->isColumnHidden(coluna));
        d.cbxUtilizarMetodos->clickTo(false);
        escondidas.push_back(grade->isColumnHidden(coluna));
        d.cbxUtilizarMetodos->clickTo(true);
        escondidas.push_back(grade->isColumnHidden(coluna));
    });
    EXPECT_EQ(escondidas, (std::vector<bool>{false, true, false}));
}

// ------------------------------------------------------------------------------------------ bands and footers

// Both document grids, shown: the band captions over their columns (each band one run of adjacent columns as wide
// as its columns), the presumed-method band gone with the method, and footer sums worked out by hand from
// October's documents: sales 10.000 + 2.500 + 5.000; PIS 1,65 % of the taxed sale of 10.000; incoming credits
// of PIS 66,00 + 18,56 + 5,16 + 9,28 + 12,91 + 3,59 + 8,80 + 4,40 + 8,25 + 14,85 + 63,00 + 19,80 + 9,90 + 9,90
// (branch) + 16,50 (return).
TEST(GradesDocumentos, BandsOverTheColumnsAndFooterSums) {
    using F = TF_ApuracaoPISCOFINSDetalhe;
    // One check of one grid. Pointers to members name the page and the tab, because the table is
    // built before the form exists. An empty bandas skips the list of captions, a null campoBanda
    // says that the grid has no bands at all, and a null somado skips the footer.
    struct Caso {
        QWidget* F::*aba;       // the page of the form
        QWidget* F::*pagina;    // its tab that holds the grid
        const char* grade;
        QStringList bandas;
        const char* campoBanda;  // a column and the band it must sit under
        const char* banda;
        const char* somado;
        // Either the exact text of the footer's cell, or "@" and a column name, which has the
        // expected sum worked out from the grid's own rows.
        QString soma;
    } casos[] = {
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1",
         {"", "Nota Fiscal de Saída", "Participante", "Item", "PIS", "COFINS", "ICMS", "ICMS-ST",
          "Método Cálculo Presumido"},
         "VALOR_PIS", "PIS", "VALOR_PIS", "165,00"},
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1", {}, "TOTAL_ITEM", "Item", "TOTAL_ITEM",
         "17.500,00"},
        {&F::tbsCreditos, &F::TSNotasEntrada, "cxGrid5DBBandedTableView1",
         {"", "Nota Fiscal de Entrada", "Participante", "Item", "PIS/PASEP", "COFINS", "Método Cálculo Presumido"},
         "VALOR_CREDITO_PIS", "PIS/PASEP", "VALOR_CREDITO_PIS", "270,90"},
        // What the invoices show: the ICMS of the taxed sale, the FCP-ST of the first purchase.
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1", {}, "VALOR_ICMS_DESTACADO_NFE", "ICMS",
         "VALOR_ICMS_DESTACADO_NFE", "1.800,00"},
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1", {}, "PERC_REDUCAO_BC_ST", "ICMS-ST", nullptr,
         QString()},
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1", {}, "MUNICIPIO", "Participante", nullptr,
         QString()},
        {&F::TabSheet2, &F::TSNotasSaidas, "cxGrid1DBBandedTableView1", {}, "OPERACAO", "Nota Fiscal de Saída",
         nullptr, QString()},
        {&F::tbsCreditos, &F::TSNotasEntrada, "cxGrid5DBBandedTableView1", {}, "VALOR_FCP_ST", "Item", "VALOR_FCP_ST",
         "12,34"},
        {&F::tbsCreditos, &F::TSNotasEntrada, "cxGrid5DBBandedTableView1", {}, "VALOR_ICMS_DESTACADO_NFE", "Item",
         "VALOR_ICMS_DESTACADO_NFE", "480,00"},
        // The summaries: each tax's columns under its band, the totals under them.
        {&F::TabSheet2, &F::TSResumo, "cxGrid2DBBandedTableView4", {"", "PIS/PASEP", "COFINS"}, "VALOR_COFINS",
         "COFINS", "VALOR_PIS", "@VALOR_PIS"},
        {&F::TabSheet2, &F::TSResumo, "cxGrid2DBBandedTableView4", {}, "RECEITA", "", "RECEITA", "@RECEITA"},
        {&F::TabSheet2, &F::TSResumo, "grdOutrasReceitas", {}, nullptr, nullptr, "RECEITA", "@RECEITA"},
        {&F::TabSheet2, &F::TSResumo, "cxGrid4DBBandedTableView1",
         {"Receita Bruta para Fins de Rateio de Créditos Comuns",
          "Receita Bruta para Fins de Rateio de Créditos Presumido"},
         "RATEIO_CP", "Receita Bruta para Fins de Rateio de Créditos Presumido", nullptr, QString()},
        {&F::tbsCreditos, &F::TSResumoCreditos, "cxGrid6DBBandedTableView1", {"", "PIS/PASEP", "COFINS"},
         "VALOR_COFINS_EX", "COFINS", "VALOR_PIS_TOTAL", "@VALOR_PIS_TOTAL"},
        {&F::tbsCreditos, &F::TSResumoCreditos, "cxGrid6DBBandedTableView1", {}, "VALOR_PIS_TR", "PIS/PASEP",
         "VALOR_COFINS_TR", "@VALOR_COFINS_TR"},
        {&F::tbsCreditos, &F::tabCalculoPresumido, "grdCalculoPresumido", {"", "PIS", "COFINS"},
         "PRESUMIDO_VALOR_PIS_EX", "PIS", "PRESUMIDO_VALOR_COFINS_MI", "60,66"},
        // The entry lists given per tax.
        {&F::tbsCreditos, &F::TSOutrasOperacoes, "cxGridDBBandedTableView16", {"", "PIS/PASEP", "COFINS", ""},
         "BASE_COFINS_NT", "COFINS", nullptr, QString()},
        {&F::tbsCreditos, &F::TabSheet1, "cxGridDBBandedTableView11", {"", "PIS/PASEP", "COFINS", ""}, "CST_PIS",
         "PIS/PASEP", nullptr, QString()},
        {&F::tbsCreditos, &F::TabSheet1, "cxGridDBBandedTableView20", {"", "PIS/PASEP", "COFINS", ""}, "VALOR_PARCELAS",
         "", nullptr, QString()},
        {&F::TabSheet2, &F::TSOutrasOperacoesContribuicoes, "cxGridDBBandedTableView10",
         {"", "PIS/PASEP", "COFINS", ""}, "BASE_CALCULO_COFINS", "COFINS", nullptr, QString()},
    };
    // One fixture serves all the cases, since they only look. The three amounts are written before
    // the form opens, so the page loads them, and they give the presumed grid's footer its 10,11 +
    // 20,22 + 30,33 = 60,66.
    ListaApuracao t;
    // What a run of the presumed-credit method leaves: each method's own figures.
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET PRESUMIDO_VALOR_COFINS_MI_A = 10.11, "
                     "PRESUMIDO_VALOR_COFINS_MI_B = 20.22, PRESUMIDO_VALOR_COFINS_MI_C = 30.33 "
                     "WHERE ID_APURACAO_PIS_COFINS = :ID",
                     {{"ID", idDe(t, 1, "2026-10-01")}});
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const Caso& k : casos) {
            d.PageControl1->setCurrentWidget(d.*k.aba);
            QWidget* pagina = d.*k.pagina;
            // The tab belongs to just one of the two inner page controls. indexOf gives -1 in the
            // other, which is then left alone.
            for (auto* abas : {d.PageControl2, d.PageControl3})
                if (abas->indexOf(pagina) >= 0) abas->setCurrentWidget(pagina);
            QApplication::processEvents();  // the page laid out as it shows
            auto* grade = pagina->findChild<TDBGrid*>(k.grade);
            ASSERT_TRUE(grade) << k.grade;
            // The bands and the footer are separate widgets that carry the grid's object name with
            // "Bandas" or "Rodape" after it. Either may be missing, and the checks below treat
            // null as such.
            auto* bandas = pagina->findChild<TGridBands*>(QLatin1String(k.grade) + "Bandas");
            auto* rodape = pagina->findChild<QTableWidget*>(QLatin1String(k.grade) + "Rodape");
            // isVisible is true only when each parent is shown, so this also proves that the page
            // and the inner tab were really brought to the front. Positions of a grid not in front
            // would mean nothing.
            ASSERT_TRUE(grade->isVisible()) << k.grade;
            if (k.campoBanda) {
                ASSERT_TRUE(bandas && bandas->isVisible()) << k.grade;
                EXPECT_GE(bandas->height(), grade->horizontalHeader()->height()) << k.grade;  // as tall as the titles
                const std::vector<TGridBands::Span> spans = bandas->spans();
                if (!k.bandas.isEmpty()) {
                    QStringList legendas;
                    for (const auto& s : spans) legendas << s.caption;
                    EXPECT_EQ(legendas, k.bandas) << k.grade;
                }
                QHeaderView* h = grade->horizontalHeader();
                const int coluna = grade->dataset()->fieldIndex(QLatin1String(k.campoBanda));
                // A hidden column has no width, and its position would say nothing about the band
                // above it.
                ASSERT_FALSE(grade->isColumnHidden(coluna)) << k.campoBanda;
                // sectionViewportPosition counts from the header's viewport. Adding the header's
                // own x turns it into the grid's coordinates, in which the spans are compared.
                const int x = h->x() + h->sectionViewportPosition(coluna);
                // A span takes its left edge but not its right one: with left 0 and width 100 it
                // holds a column that starts at 99, while one that starts at 100 belongs to the
                // next band. A column on the border thus has exactly one band.
                auto sob = std::find_if(spans.begin(), spans.end(),
                                        [&](const auto& s) { return s.left <= x && x < s.left + s.width; });
                ASSERT_NE(sob, spans.end()) << k.campoBanda;
                EXPECT_EQ(sob->caption, QString::fromUtf8(k.banda)) << k.campoBanda;
            } else {
                // grdOutrasReceitas is the case without bands: no band widget may exist for it,
                // not even a hidden one.
                EXPECT_FALSE(bandas) << k.grade;
            }
            if (!k.somado) continue;
            ASSERT_TRUE(rodape && rodape->isVisible()) << k.grade;
            db::Dataset& ds = *grade->dataset();
            const int campo = ds.fieldIndex(QLatin1String(k.somado));
            // The footer has a single row and as many columns as the dataset has fields, so the
            // index of the field is also the column of the sum.
            QTableWidgetItem* item = rodape->item(0, campo);
            ASSERT_TRUE(item) << k.somado;
            QString esperado = k.soma;
            if (esperado.startsWith('@')) {
                // The sum of the grid's own rows, worked out in cents.
                std::int64_t centavos = 0;
                // Each value is rounded to whole cents and added as an integer, so that no binary
                // error builds up over the rows. 0,10 + 0,20 is 10 + 20 = 30 here, exactly.
                for (int linha = 0; linha < ds.recordCount(); ++linha)
                    centavos += std::llround(ds.valueAt(linha, campo).toDouble() * 100);
                // A grid without rows, or with only zeros, would agree with an empty sum and prove
                // nothing.
                ASSERT_NE(centavos, 0) << k.grade << " " << k.somado;
                // The expected text goes through the same formatting as the grid's cells, with a
                // field definition made for the purpose. Both sides then have the same separators,
                // as in 17.500,00.
                db::FieldDef formato;
                formato.type = db::FieldType::Float;
                formato.displayFormat = "#,0.00";
                esperado = DatasetModel::displayText(db::Value(double(centavos) / 100), formato);
            }
            EXPECT_EQ(item->text(), esperado) << k.grade << " " << k.somado;
            // The footer's cell stands under its column.
            EXPECT_EQ(rodape->viewport()->mapToGlobal(QPoint(rodape->columnViewportPosition(campo), 0)).x(),
                      grade->viewport()->mapToGlobal(QPoint(grade->columnViewportPosition(campo), 0)).x())
                << k.grade;
        }
        // The gross revenue's shares have no totals under them.
        EXPECT_FALSE(d.pnlReceitaBruta->findChild<QTableWidget*>("cxGrid4DBBandedTableView1Rodape"));
        // Without the presumed-credit method its band goes with its columns.
        d.cbxUtilizarMetodos->clickTo(false);
        // Looked at only after all the cases, since several of them expect this band. Both
        // document grids are checked, though just one page is in front: the check box acts on the
        // two of them.
        for (const char* nome : {"cxGrid1DBBandedTableView1Bandas", "cxGrid5DBBandedTableView1Bandas"})
            for (const auto& s : d.findChild<TGridBands*>(nome)->spans())
                EXPECT_NE(s.caption, QString::fromUtf8("Método Cálculo Presumido")) << nome;
    });
}

// Every column the document grids show has its caption and format: no field's own name (but the codes UF, NCM and
// CFOP, whose caption is the code), each amount and rate in its format, on the rows of October.
TEST(GradesDocumentos, EveryShownColumnHasItsCaptionAndFormat) {
    // sem collects the shown columns whose title is only the field's name, and formatos the
    // display format of four amounts in each grid. Both are judged after the form has closed, so
    // one run names what is wrong in either grid.
    std::map<QString, QString> sem, formatos;
    ListaApuracao t;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (auto [aba, pagina, nome] : {std::tuple{d.TabSheet2, d.TSNotasSaidas, "cxGrid1DBBandedTableView1"},
                                         std::tuple{d.tbsCreditos, d.TSNotasEntrada, "cxGrid5DBBandedTableView1"}}) {
            // The page must come to the front before its grid is read, because that is what opens
            // the dataset behind it.
            d.PageControl1->setCurrentWidget(aba);
            auto* grade = pagina->findChild<TDBGrid*>(nome);
            ASSERT_TRUE(grade);
            db::Dataset& ds = *grade->dataset();
            for (int c = 0; c < ds.fieldCount(); ++c) {
                // Hidden columns may keep the field's name as their title, as no user sees it.
                if (grade->isColumnHidden(c)) continue;
                const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
                const QString campo = ds.fieldDef(c).name;
                if (titulo == campo && campo != "UF" && campo != "NCM" && campo != "CFOP") sem[nome + (" " + campo)] = titulo;
            }
            // These four are checked by name whether the grid shows them or not. fieldIndex must
            // find each of them in both datasets.
            for (const char* campo : {"VALOR_UNITARIO", "VLR_IPI_ITEM", "VALOR_ICMS_DESTACADO_NFE", "TOTAL_ITEM"})
                formatos[nome + QStringLiteral(" ") + campo] = ds.fieldDef(ds.fieldIndex(campo)).displayFormat;
        }
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Dataset& ns = d.Q_NotasSaida;
        // Places the dataset on the taxed sale, whose row the lambda below reads through recNo().
        ASSERT_TRUE(ns.locate("DOCUMENTO", db::Value("5001")));
        auto* grade = d.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1");
        auto texto = [&](const char* campo) {
            // The text comes from the model, as the grid paints it, and not from the field. So it
            // covers the format too: a rate with four decimals, 33,3333, and an amount with two
            // and the thousands point, 10.000,00.
            return grade->model()->index(ns.recNo(), ns.fieldIndex(campo)).data().toString();
        };
        EXPECT_EQ(texto("PERC_REDUCAO_BC_ST"), "33,3333");
        EXPECT_EQ(texto("VALOR_UNITARIO"), "10.000,00");
        EXPECT_EQ(texto("OPERACAO"), "Venda de mercadoria");
        EXPECT_EQ(texto("CATEGORIA"), "Revenda");
    });
    // The message after the check is built only when the check fails, and then the map has a first
    // entry to name.
    EXPECT_TRUE(sem.empty()) << sem.begin()->first.toStdString();
    for (const auto& [campo, formato] : formatos) EXPECT_FALSE(formato.isEmpty()) << campo.toStdString();
}

// The presumed-credit totals: the gross, returned and net sales and purchases of the method's run over the grid.
TEST(PaginaCreditos, PresumedTotalsShowTheRunsSalesAndPurchases) {
    // Six different amounts are stored, so a label bound to another column shows the wrong one.
    // They hold together as real ones would: 12.345,67 - 45,60 = 12.300,07 and 800,00 - 0,50 =
    // 799,50.
    ListaApuracao t;
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET PRESUMIDO_SAIDA_BRUTA = 12345.67, PRESUMIDO_SAIDA_DEVOLUCAO = 45.6, "
                     "PRESUMIDO_SAIDA_LIQUIDO = 12300.07, PRESUMIDO_ENTRADA_BRUTA = 800, PRESUMIDO_ENTRADA_DEVOLUCAO = 0.5, "
                     "PRESUMIDO_ENTRADA_LIQUIDO = 799.5 WHERE ID_APURACAO_PIS_COFINS = :ID",
                     {{"ID", idDe(t, 1, "2026-10-01")}});
    std::map<QString, QString> textos;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        // The page and then its inner tab are brought to the front, because the group boxes are
        // asked whether they are visible.
        d.PageControl3->setCurrentWidget(d.tabCalculoPresumido);
        for (const char* grupo : {"grbFaturamento", "grbEntrada"}) {
            auto* g = d.tabCalculoPresumido->findChild<QGroupBox*>(grupo);
            ASSERT_TRUE(g && g->isVisible()) << grupo;
            // The key joins the box's title and the label's name, so a label in the wrong box
            // fails. As the whole map is compared, a label too many fails as well.
            for (auto* l : g->findChildren<TDBText*>()) textos[g->title() + " " + l->objectName()] = l->text();
        }
    });
    // 45,6 and 0,5 were stored with one decimal and must be shown with two, and the larger amounts
    // with the thousands point.
    EXPECT_EQ(textos, (std::map<QString, QString>{
                          {"Faturamento lblPRESUMIDO_SAIDA_BRUTA", "12.345,67"},
                          {"Faturamento lblPRESUMIDO_SAIDA_DEVOLUCAO", "45,60"},
                          {"Faturamento lblPRESUMIDO_SAIDA_LIQUIDO", "12.300,07"},
                          {"Entrada lblPRESUMIDO_ENTRADA_BRUTA", "800,00"},
                          {"Entrada lblPRESUMIDO_ENTRADA_DEVOLUCAO", "0,50"},
                          {"Entrada lblPRESUMIDO_ENTRADA_LIQUIDO", "799,50"}}));
}

// ------------------------------------------------------------------------------------------ the run

// Credits of October 2026 worked out by hand (PIS; tax type 3): MI 4.000 + 1.125 + 782,61 + 533,33 + 600 +
// 1.000 (return) = 8.040,94, times 1,65 % = 132,68 (the items' own 66,00 + 18,56 + 12,91 + 8,80 + 9,90 + 16,50 add up
// to 132,67); NT 1.029,89 gives 16,99 (the items' 17,00).
TEST(ApuracaoRun, RunStoresTheFiguresStampsAndLocksTheReturnsChoice) {
    ListaApuracao t;
    semLancamentos(t);
    t.mensagens.answers = {ui::MsgResult::Yes};
    // Both start as the opposite of what is expected, so they fail if the steps stop before
    // reading them.
    bool grupoHabilitado = true, avisoVisivel = true;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        // Read inside the steps: once they return the form is hidden, and isVisible would be false
        // whatever the run had done.
        grupoHabilitado = d.grbComposicaoReceitaBruta->isEnabled();
        avisoVisivel = d.pnlPeriodoInconsistencia->isVisible();
        // One row for each of the methods A, B and C.
        EXPECT_EQ(d.qryCalculoPresumido.recordCount(), 3);
        // The run leaves the assessment's record in edit, although its results have already been
        // stored by then.
        EXPECT_EQ(t.apuracoes().state(), db::Dataset::State::Edit);
    });
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja Realmente Processar a Apuração de 01/10/2026 a 31/10/2026?"});
    // The question carries the information icon, with Yes and No.
    EXPECT_EQ(t.mensagens.shown.at(0).kind, ui::MsgKind::InformationYesNo);
    EXPECT_FALSE(grupoHabilitado);
    EXPECT_FALSE(avisoVisivel);
    const db::Value id = idDe(t, 1, "2026-10-01");
    // Reads one stored credit by tax, revenue type and credit type. A missing row gives 0, which
    // none of the expected values is.
    auto credito = [&](int imposto, int receita, int tipo) {
        return escalar(t, "SELECT VALOR_CREDITO_DISPONIVEL FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID "
                          "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_TIPO_RECEITA = :R AND CODIGO_TIPO_CREDITO = :T",
                       {{"ID", id}, {"I", imposto}, {"R", receita}, {"T", tipo}})
            .toDouble();
    };
    // The run rounds once, on the whole base: 8.040,94 x 1,65 % = 132,67551, stored as 132,68.
    // Adding up the items' rounded credits would give 132,67, so this one cent tells the two ways
    // apart.
    EXPECT_DOUBLE_EQ(credito(3, 1, 1), 132.68);
    EXPECT_DOUBLE_EQ(credito(3, 2, 1), 16.99);
    EXPECT_DOUBLE_EQ(credito(3, 3, 1), 28.53);
    EXPECT_DOUBLE_EQ(credito(4, 1, 8), 289.50);
    EXPECT_DOUBLE_EQ(credito(3, 3, 6), 9.90);
    // The sum runs over both taxes and all codes. It comes to 925,00 only because semLancamentos
    // removed the other contributions and the adjustments.
    EXPECT_DOUBLE_EQ(escalar(t, "SELECT SUM(VALOR_CONTRIBUICAO) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID",
                             {{"ID", id}})
                         .toDouble(),
                     165.00 + 760.00);
    EXPECT_EQ(t.coluna("2026-10-01", "USUARIO_APURACAO").toString(), "DEMO");
    // The gross 17.500 less the returns of 1.000 and 500.
    EXPECT_DOUBLE_EQ(t.coluna("2026-10-01", "PRESUMIDO_SAIDA_LIQUIDO").toDouble(), 16000);
}

// Cumulative regime: the sale of 10.000 at 1,65 % and 7,6 % (165,00 and 760,00) less the return note of 1.000 at
// the same rates (16,50 and 76,00); the base stays that of the sale.
TEST(ApuracaoRun, CumulativeRegimeTakesTheReturnsOffTheContribution) {
    ListaApuracao t;
    semLancamentos(t);
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE CODIGO_EMPRESA = 1 "
                     "AND DATA_INICIAL = '2026-10-01'");
    // The regime was changed by SQL, so the list has to read its rows again; the form would
    // otherwise open with the regime read earlier.
    t.lista->B_Localiza->click();
    t.mensagens.answers = {ui::MsgResult::Yes};
    double resumoPis = 0, resumoCofins = 0;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        // In this regime the contribution is read from the cumulative columns of the closing
        // page's query; the tests of the other regime read VALOR_CONTRIBUICAO_PIS and
        // VALOR_CONTRIBUICAO_COFINS.
        resumoPis = d.Q_Resumo["VALOR_CONT_PIS_CUMULATIVO"].asFloat();
        resumoCofins = d.Q_Resumo["VALOR_CONT_COFINS_CUMULATIVO"].asFloat();
    });
    const db::Value id = idDe(t, 1, "2026-10-01");
    // The run stores this sale under code 51. One line per tax is expected, so tax and code are
    // enough to find it.
    auto linha = [&](int imposto, const char* coluna) {
        return escalar(t, QStringLiteral("SELECT %1 FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                         "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = 51")
                              .arg(QLatin1String(coluna)),
                       {{"ID", id}, {"I", imposto}})
            .toDouble();
    };
    // 165,00 - 16,50 = 148,50 and 760,00 - 76,00 = 684,00. The reduction is of the contribution
    // and not of the base, so the stored base times the rate (10.000 x 1,65 % = 165,00) no longer
    // gives the stored contribution.
    EXPECT_DOUBLE_EQ(linha(3, "VALOR_CONTRIBUICAO"), 148.50);
    EXPECT_DOUBLE_EQ(linha(4, "VALOR_CONTRIBUICAO"), 684.00);
    EXPECT_DOUBLE_EQ(linha(3, "BASE_CALCULO"), 10000);
    // The stored lines add up to what the closing page shows.
    EXPECT_DOUBLE_EQ(resumoPis, 148.50);
    EXPECT_DOUBLE_EQ(resumoCofins, 684.00);
}

// Manual adjustments of October 2026 on the sale of 10.000 (PIS 165,00 at 1,65 %, code 01; COFINS 760,00 at 7,6 %):
// PIS +12,34 and -2,34 without a code go to the PIS line (175,00); COFINS -10,00 under 01 leaves 750,00, and +5,00
// under 02, which has no contribution, gets a line of zero base, as does PIS +1,00 under 02 (1,00). The closing page
// shows the same totals: PIS 176,00, COFINS 755,00.
TEST(ApuracaoRun, ManualAdjustmentsComeIntoTheContributionOfTheirCode) {
    ListaApuracao t;
    semLancamentos(t);
    const db::Value id = idDe(t, 1, "2026-10-01");
    // TIPO_AJUSTE 1 adds and 0 takes away. The rows cover the three ways an adjustment finds its
    // line: by its rate when the code is null, by a code that has a contribution, and by a code
    // that has none.
    t.erp.conn->exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, "
                     "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, "
                     "ALIQUOTA) VALUES (:ID, NULL, 3, 1, 1, 'P1', '2026-10-20', 12.34, 'Acréscimo', 1.65), "
                     "(:ID, NULL, 3, 0, 6, 'P2', '2026-10-21', 2.34, 'Redução', 1.65), "
                     "(:ID, 1, 4, 0, 6, 'C1', '2026-10-22', 10.00, 'Redução', 7.6), "
                     "(:ID, 2, 4, 1, 1, 'C2', '2026-10-23', 5.00, 'Acréscimo', 7.6), "
                     "(:ID, 2, 3, 1, 1, 'P3', '2026-10-24', 1.00, 'Acréscimo', 0.65)",
                     {{"ID", id}});
    t.mensagens.answers = {ui::MsgResult::Yes};
    double resumoPis = 0, resumoCofins = 0;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        resumoPis = d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat();
        resumoCofins = d.Q_Resumo["VALOR_CONTRIBUICAO_COFINS"].asFloat();
    });
    // The lines that must exist after the run. The last two have a base of 0, as they hold nothing
    // but an adjustment, and their rate can only come from that adjustment.
    struct Caso {
        int imposto, codigo;
        double base, valor, aliquota;
    } casos[] = {{3, 1, 10000, 175.00, 1.65}, {4, 1, 10000, 750.00, 7.6}, {4, 2, 0, 5.00, 7.6}, {3, 2, 0, 1.00, 0.65}};
    for (const Caso& k : casos) {
        // Tax and code identify a line here because no code has two rates in this month.
        const auto linha = [&](const char* coluna) {
            return escalar(t, QStringLiteral("SELECT %1 FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                             "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = :C")
                                  .arg(QLatin1String(coluna)),
                           {{"ID", id}, {"I", k.imposto}, {"C", k.codigo}})
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(linha("VALOR_CONTRIBUICAO"), k.valor) << k.imposto << "/" << k.codigo;
        EXPECT_DOUBLE_EQ(linha("BASE_CALCULO"), k.base) << k.imposto << "/" << k.codigo;
        EXPECT_DOUBLE_EQ(linha("ALIQUOTA"), k.aliquota) << k.imposto << "/" << k.codigo;
    }
    // No line beyond the four: the two adjustments without a code went into an existing line
    // instead of opening one of their own.
    EXPECT_EQ(escalar(t, "SELECT COUNT(*) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", id}}).toInt(),
              int(std::size(casos)));
    EXPECT_DOUBLE_EQ(resumoPis, 176.00);
    EXPECT_DOUBLE_EQ(resumoCofins, 755.00);
}

// The run must not use the shares the page worked out when it was loaded: the choice about the
// returns is changed after the load, and the stored result has to follow the new choice.
TEST(ApuracaoRun, PercentagesAreThoseOfTheMomentOfTheRun) {
    ListaApuracao t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);  // loads the gross revenue with the returns deducted
        d.dbcDeduzirDevolucaoVenda->clickTo(false);
        d.b_Apurar->click();
    });
    // Without the deduction the net revenue is the gross one.
    EXPECT_DOUBLE_EQ(t.coluna("2026-10-01", "PRESUMIDO_SAIDA_LIQUIDO").toDouble(), 17500);
    // The choice is stored along with the result, so the record tells how its net revenue was
    // reached.
    EXPECT_EQ(t.coluna("2026-10-01", "DEDUZIR_DEVOLUCAO_VENDAS").toInt(), 0);
}

// October run with the presumed-credit method ticked and unticked: ticked, the run stores each method's sales,
// bases and values and the page's grid shows them; unticked, no method is worked out: every figure of A, B and C
// reads 0, in the grid and in the record.
TEST(ApuracaoRun, PresumedMethodsOnlyWithTheMethodTicked) {
    // Both cases run on the same October data, so the check box alone makes the difference between
    // them.
    const struct {
        bool marcado;
        QStringList linhas;  // per method: sales MI, PIS base and value MI, COFINS base and value EX
    } casos[] = {
        // Method A, as the stored code's own test works it out: the purchases of 3.000 apportioned by the sales
        // flagged for it; no sale is flagged for B or C.
        {true, {"A|10000.00|1875.00|18.56|937.50|42.75", "B|0.00|0.00|0.00|0.00|0.00", "C|0.00|0.00|0.00|0.00|0.00"}},
        {false, {"A|0.00|0.00|0.00|0.00|0.00", "B|0.00|0.00|0.00|0.00|0.00", "C|0.00|0.00|0.00|0.00|0.00"}},
    };
    // The stored columns without their prefix and without the letter of the method: VENDA_MI
    // stands for PRESUMIDO_VENDA_MI_A, _B and _C. Fourteen names and three methods make 42
    // columns.
    const QStringList colunas = {"VENDA_MI", "VENDA_EX", "RATEIO_PIS_MI", "RATEIO_PIS_EX", "RATEIO_COFINS_MI",
                                 "RATEIO_COFINS_EX", "BASE_PIS_MI", "BASE_PIS_EX", "BASE_COFINS_MI", "BASE_COFINS_EX",
                                 "VALOR_PIS_MI", "VALOR_PIS_EX", "VALOR_COFINS_MI", "VALOR_COFINS_EX"};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.marcado ? "ticked" : "unticked");
        ListaApuracao t;
        t.mensagens.answers = {ui::MsgResult::Yes};
        QStringList linhas;
        abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            // The box is set before the run, which reads it at that moment. clickTo names the
            // state wanted, so it does not matter how the form opened.
            d.cbxUtilizarMetodos->clickTo(c.marcado);
            d.PageControl1->setCurrentWidget(d.TabSheet6);
            d.b_Apurar->click();
            db::Query& q = d.qryCalculoPresumido;
            // The rows are taken in the query's order, and the expected list needs them as A, B,
            // C.
            for (q.first(); !q.eof(); q.next()) {
                QStringList l{q["METODO"].asString()};
                for (const char* campo : {"PRESUMIDO_VENDA_MI", "PRESUMIDO_BASE_PIS_MI", "PRESUMIDO_VALOR_PIS_MI",
                                          "PRESUMIDO_BASE_COFINS_EX", "PRESUMIDO_VALOR_COFINS_EX"})
                    l << QString::number(q[campo].asFloat(), 'f', 2);
                linhas << l.join('|');
            }
        });
        // The grid's side of the test; the sum below covers the record, including the columns the
        // grid lines leave out.
        EXPECT_EQ(linhas, c.linhas) << linhas.join(" / ").toStdString();
        QStringList soma;
        // Absolute values, so that a negative figure cannot cancel a positive one, and COALESCE,
        // because a single null would make the whole sum null. A total of 0 then means that every
        // one of the columns is 0 or null.
        for (const QString& coluna : colunas)
            for (const char* metodo : {"A", "B", "C"})
                soma << QStringLiteral("ABS(COALESCE(PRESUMIDO_%1_%2, 0))").arg(coluna, QLatin1String(metodo));
        const double guardado = escalar(t, "SELECT " + soma.join(" + ") +
                                               " FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID",
                                        {{"ID", idDe(t, 1, "2026-10-01")}})
                                    .toDouble();
        if (c.marcado) EXPECT_GT(guardado, 0);
        else EXPECT_EQ(guardado, 0);
    }
}

// Refusing the question must leave the date of the run and the credits table as they were, and
// must not bring up the panel of inconsistencies.
TEST(ApuracaoRun, AnsweringNoChangesNothing) {
    ListaApuracao t;
    const db::Value antes = t.coluna("2026-10-01", "DATA_APURACAO");
    bool aviso = true;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();  // the scripted answer is No
        aviso = d.pnlPeriodoInconsistencia->isVisible();
    });
    // The question and nothing after it: no second message tells of a run that did not happen.
    EXPECT_EQ(t.mensagens.texts().size(), 1);
    EXPECT_FALSE(aviso);
    EXPECT_EQ(t.coluna("2026-10-01", "DATA_APURACAO"), antes);
    EXPECT_EQ(escalar(t, "SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID",
                      {{"ID", idDe(t, 1, "2026-10-01")}})
                  .toInt(),
              0);
}

// Two refusals that come before the question. An open earlier month gives a message box, while
// inconsistent documents give the panel on the page and no box.
TEST(ApuracaoRun, RefusedWhileAnEarlierPeriodIsOpenOrOnlyContingencyDocumentsAreInconsistent) {
    {
        ListaApuracao t;
        abre(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
        // The whole list is compared, so the question about processing was not asked after this
        // message.
        EXPECT_EQ(t.mensagens.texts(),
                  QStringList{"Não é possível realizar a apuração pois existem períodos anteriores abertos! "
                              "Período aberto: 10/2026."});
    }
    ListaApuracao t;
    // Closes October by SQL, so that November gets past the check of open periods and reaches that
    // of the documents.
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = 'DEMO', DATA_FECHAMENTO = '2026-11-12 10:00:00' "
                     "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-10-01'");
    t.lista->B_Localiza->click();
    // Each starts as the opposite of its expected value, so a step that never ran cannot pass.
    bool aviso = false, botao = false, semContingencia = true, contingencia = false;
    abre(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        aviso = d.pnlPeriodoInconsistencia->isVisible();
        botao = d.btnVisualizarDocInconsistencias->isVisible();
        // With these two answers together the cause is certain: none of the inconsistencies
        // counted with "S" exists and contingency documents do, so it is those alone that stop the
        // run.
        semContingencia = d.processamento().existemInconsistencias("S");
        contingencia = d.processamento().existemNotasContingencia();
    });
    // No answer was scripted, and none was asked for: the refusal is shown by the panel and its
    // button only.
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_TRUE(aviso);
    EXPECT_TRUE(botao);
    EXPECT_FALSE(semContingencia);
    EXPECT_TRUE(contingencia);
    EXPECT_TRUE(t.coluna("2026-11-01", "DATA_APURACAO").isNull());
}

// The run stores its results in several steps. A failure after the first ones have written must
// take back all of them, in the database and in the form's record.
TEST(ApuracaoRun, FailureOfTheSecondProcedureLeavesThePeriodAsItWas) {
    ListaApuracao t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    const db::Value antes = t.coluna("2026-10-01", "DATA_APURACAO");
    // The trigger lets the run go on until it writes the detail of a credit, when earlier results
    // are already there. ABORT undoes only the failing statement, so the earlier writes go back
    // only if the run rolls back its transaction. Being temporary, the trigger exists for this
    // connection alone.
    t.erp.conn->exec("CREATE TEMP TRIGGER FALHA BEFORE INSERT ON PC_APURACAO_CREDITO_DETALHE "
                     "BEGIN SELECT RAISE(ABORT, 'falha na gravação do crédito'); END");
    db::Value naTela;
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();
        // The date is also read from the open record, which must not show a run that was taken
        // back.
        naTela = t.apuracoes()["DATA_APURACAO"].value();
    });
    EXPECT_EQ(t.mensagens.texts().size(), 2);  // the question, then the error
    EXPECT_TRUE(t.mensagens.texts().last().contains("falha na gravação do crédito"));
    EXPECT_EQ(t.coluna("2026-10-01", "DATA_APURACAO"), antes);
    EXPECT_EQ(naTela.toDateTime(), antes.toDateTime());
    EXPECT_TRUE(t.coluna("2026-10-01", "PRESUMIDO_SAIDA_LIQUIDO").isNull()) << "the presumed results went back too";
    const db::Value id = idDe(t, 1, "2026-10-01");
    // The tables the run fills must hold nothing for the period. Together with the null checked
    // above, this covers what was written before the failure and what was still to come.
    for (const char* tabela : {"PC_CONTRIBUICAO", "PC_APURACAO_CREDITO", "APURACAO_PIS_COFINS_INCONSIST"})
        EXPECT_EQ(escalar(t, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                          {{"ID", id}})
                      .toInt(),
                  0)
            << tabela;
}

// The form keeps the record it read when it opened. If the stored one has been run or closed since
// then, the run must stop with a message and not write over the other session's work.
TEST(ApuracaoRun, AnotherSessionRunningOrClosingThePeriodMeanwhileStopsTheRun) {
    const char* outraSessao[] = {
        "UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = 'OUTRO', DATA_APURACAO = '2026-12-17 10:00:00' "
        "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-10-01'",
        "UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = 'OUTRO', DATA_FECHAMENTO = '2026-12-17 10:00:00' "
        "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-10-01'"};
    for (const char* sql : outraSessao) {
        ListaApuracao t;
        t.mensagens.answers = {ui::MsgResult::Yes};
        // Read before the form opens, to be compared when the other session only closes the
        // period.
        const db::Value usuario = t.coluna("2026-10-01", "USUARIO_APURACAO");
        abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            t.erp.conn->exec(QString::fromLatin1(sql));  // the other session, after this form read the period
            d.b_Apurar->click();
        });
        // The question comes first and the refusal second, so the conflict is found after the user
        // has confirmed.
        ASSERT_EQ(t.mensagens.texts().size(), 2) << sql;
        EXPECT_TRUE(t.mensagens.texts().last().contains("outro usuário")) << sql;
        EXPECT_EQ(escalar(t, "SELECT COUNT(*) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID",
                          {{"ID", idDe(t, 1, "2026-10-01")}})
                      .toInt(),
                  0)
            << sql;
        const db::Value depois = t.coluna("2026-10-01", "USUARIO_APURACAO");
        // When the other session ran the period, the user is OUTRO; when it closed it, the user of
        // the earlier run remains. In neither case may it be the DEMO user of this run, unless
        // DEMO was there before.
        EXPECT_TRUE(depois.toString() == "OUTRO" || depois == usuario) << "the other session's stamps stay";
        if (QString::fromLatin1(sql).contains("FECHAMENTO"))
            EXPECT_EQ(t.coluna("2026-10-01", "USUARIO_FECHAMENTO").toString(), "OUTRO");
    }
}

} // namespace

// The footer follows its grid's columns also when the grid sizes them to their contents (its last, stretched
// column changes without a signal), so that each sum stays in sight under its column.
TEST(GradesResumo, FooterFollowsColumnsSizedToTheirContents) {
    ListaApuracao t;
    // The widths are compared after the form has closed; the numbers are copied here while both
    // widgets still have their layout.
    std::vector<std::pair<int, int>> larguras;  // footer, grid
    abre(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControl2->setCurrentWidget(d.TSResumo);
        auto* rodape = d.TSResumo->findChild<QTableWidget*>("grdOutrasReceitasRodape");
        auto* grade = d.TSResumo->findChild<TDBGrid*>("grdOutrasReceitas");
        ASSERT_TRUE(rodape && grade);
        grade->resizeColumnsToContents();
        // grab paints the footer at once, without waiting for the event loop. Since no signal
        // tells of the last column's new width, the footer has to take it over when it is painted,
        // and this is the moment that makes it do so.
        rodape->grab();  // painted as a picture of the screen paints it
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            if (!grade->isColumnHidden(c)) larguras.push_back({rodape->columnWidth(c), grade->columnWidth(c)});
    });
    // Without this a grid with no visible column would pass, as the loop below would have nothing
    // to compare.
    ASSERT_FALSE(larguras.empty());
    for (const auto& [rodape, grade] : larguras) EXPECT_EQ(rodape, grade);
}
