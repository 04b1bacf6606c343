// The detail form on a 1280x720 screen, as the user sees it: the summary grids whole, a title click sorting a
// document grid (and the bulk ticking following the order shown), the closing page that keeps its layout through a
// run, and the dates of the inconsistent documents.
#include "assessment/fechamento/documentos_inconsistentes_form.h"
#include "assessment/listas/rodape_lista.h"
#include "forms/base/db_controls.h"
#include "forms/base/grid_bands.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <map>

using testing_assessment::ListaApuracao;
using testing_assessment::TelaFechamento;

namespace {

/// The form as a maximized window of a 1280x720 screen shows it (less the title bar).
void naTela(TF_ApuracaoPISCOFINSDetalhe& d) {
    d.setWindowState(Qt::WindowNoState);
    d.resize(1280, 690);
    QApplication::processEvents();
}

void mostra(QTabWidget* abas, QWidget* pagina) {
    abas->setCurrentWidget(pagina);
    QApplication::processEvents();
}

/// Each shown column of the grid is at least as wide as its title, the values it shows and its footer's sum, and
/// no more than a little wider; a band's caption fits over its columns. Returns the width of the shown columns.
int confereColunas(TDBGrid* g) {
    const std::string nome = g->objectName().toStdString();
    QHeaderView* h = g->horizontalHeader();
    const QFontMetrics titulo(h->font()), celula(g->font());
    const auto* rodape = g->parentWidget()->findChild<lancamentos::RodapeLista*>(g->objectName() + "Rodape");
    const auto* bandas = g->parentWidget()->findChild<TGridBands*>(g->objectName() + "Bandas");
    int total = 0;
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->isColumnHidden(c)) continue;
        const QString t = g->model()->headerData(c, Qt::Horizontal).toString();
        // The title on one line, or on two broken at a blank.
        int precisa = titulo.horizontalAdvance(t);
        for (int i = t.indexOf(' '); i > 0; i = t.indexOf(' ', i + 1))
            precisa = std::min(precisa, std::max(titulo.horizontalAdvance(t.left(i)), titulo.horizontalAdvance(t.mid(i + 1))));
        for (int r = 0; r < g->model()->rowCount(); ++r)
            precisa = std::max(precisa, celula.horizontalAdvance(g->model()->index(r, c).data().toString()));
        if (rodape && rodape->item(0, c))
            precisa = std::max(precisa, QFontMetrics(rodape->font()).horizontalAdvance(rodape->item(0, c)->text()));
        EXPECT_GE(g->columnWidth(c), precisa + 4) << nome << " " << t.toStdString();
        // Columns under a band share what their band's caption lacks.
        int daBanda = 0;
        if (bandas)
            for (const TGridBands::Span& s : bandas->spans()) {
                const int x = h->x() + h->sectionViewportPosition(c);
                if (x >= s.left && x < s.left + s.width)
                    daBanda = std::max(0, QFontMetrics(bandas->font()).horizontalAdvance(s.caption) + 16 - s.width);
            }
        EXPECT_LE(g->columnWidth(c), precisa + daBanda + 80) << nome << " " << t.toStdString();
        total += g->columnWidth(c);
    }
    if (bandas)
        for (const TGridBands::Span& s : bandas->spans())
            EXPECT_GE(s.width, QFontMetrics(bandas->font()).horizontalAdvance(s.caption)) << nome << " " << s.caption.toStdString();
    return total;
}

TEST(Tela1280, SummaryGridsShowEveryColumnWhole) {
    for (const auto& [empresa, inicio] : {std::pair{1, "2026-10-01"}, std::pair{11, "2012-05-01"}}) {
        TelaFechamento t(empresa);
        t.noFechamento(inicio, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            naTela(d);
            mostra(d.PageControl1, d.TabSheet2);
            mostra(d.PageControl2, d.TSResumo);
            for (const char* nome : {"cxGrid2DBBandedTableView4", "grdOutrasReceitas", "cxGrid4DBBandedTableView1"}) {
                auto* g = d.TSResumo->findChild<TDBGrid*>(nome);
                ASSERT_TRUE(g && g->isVisible()) << nome;
                ASSERT_GT(g->model()->rowCount(), 0) << nome << " " << inicio;
                const int largura = confereColunas(g);
                // Every column in sight, without scrolling.
                EXPECT_LE(largura, g->viewport()->width()) << nome << " " << inicio;
                // Rows in sight too (more scroll up and down).
                EXPECT_GE(g->viewport()->height(), g->verticalHeader()->defaultSectionSize() * std::min(2, g->model()->rowCount()))
                    << nome << " " << inicio;
            }
            mostra(d.PageControl1, d.tbsCreditos);
            mostra(d.PageControl3, d.TSResumoCreditos);
            auto* g = d.TSResumoCreditos->findChild<TDBGrid*>("cxGrid6DBBandedTableView1");
            ASSERT_GT(g->model()->rowCount(), 0) << inicio;
            confereColunas(g);
            // The type, the base and its description first, whole and in sight.
            for (int c = 0, vistas = 0; c < g->model()->columnCount() && vistas < 3; ++c) {
                if (g->isColumnHidden(c)) continue;
                EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width()) << c;
                ++vistas;
            }
        });
    }
}

// ------------------------------------------------------------------------------------------ title-click sort

/// A click on the title of a grid's column.
void clicaTitulo(TDBGrid* g, const QString& campo) {
    const int c = g->dataset()->fieldIndex(campo);
    QHeaderView* h = g->horizontalHeader();
    g->scrollTo(g->model()->index(0, c));
    QApplication::processEvents();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

/// The shown rows' values of a column, top to bottom.
QStringList mostrados(TDBGrid* g, const QString& campo) {
    QStringList l;
    const int c = g->dataset()->fieldIndex(campo);
    for (int r = 0; r < g->model()->rowCount(); ++r) l << g->model()->index(r, c).data().toString();
    return l;
}

TEST(Tela1280, TitleClickSortsTheDocumentsAndBulkTickingFollowsTheOrderShown) {
    ListaApuracao t;
    t.posiciona("2026-10-01");
    QStringList asc, desc, tocados, esperados, marcados;
    QString primeiroClicado;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        naTela(d);
        mostra(d.PageControl1, d.TabSheet2);
        auto* g = d.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1");
        ASSERT_EQ(g->model()->rowCount(), 3);
        const QStringList antes = mostrados(g, "DOCUMENTO");
        clicaTitulo(g, "DOCUMENTO");
        asc = mostrados(g, "DOCUMENTO");
        clicaTitulo(g, "DOCUMENTO");
        desc = mostrados(g, "DOCUMENTO");
        EXPECT_EQ(antes, (QStringList{"5001", "5003", "5002"}));  // the statement's order: company, date
        // The dataset keeps its order; the grid shows its own.
        EXPECT_EQ(g->dataset()->valueAt(0, g->dataset()->fieldIndex("DOCUMENTO")).toString(), "5001");
        // Every update of a check, in the order the rows are saved.
        t.erp.conn->driver().execScript(
            "CREATE TEMP TABLE ORDEM_CONFERIDO (ID INTEGER);"
            "CREATE TEMP TRIGGER T_ORDEM_CONFERIDO AFTER UPDATE OF CONFERIDO ON ITEM_NOTA BEGIN "
            "INSERT INTO ORDEM_CONFERIDO VALUES (NEW.ID_ITEM_NOTA); END;");
        const int item = g->dataset()->fieldIndex("ID_ITEM_NOTA");
        for (int r = 0; r < 3; ++r) esperados << g->dataset()->valueAt(g->datasetRow(r), item).toString();
        d.findChild<QToolButton*>("B_InverterSelecao_NFS")->click();
        db::Query q;
        q.setSql("SELECT ID FROM ORDEM_CONFERIDO ORDER BY ROWID");
        for (q.open(); !q.eof(); q.next()) tocados << q["ID"].asString();
        // A click on the check of the first row shown unticks that row's item.
        const int conf = g->dataset()->fieldIndex("CONFERIDO");
        g->scrollTo(g->model()->index(0, conf));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, conf)).center());
        primeiroClicado = g->dataset()->valueAt(g->datasetRow(0), item).toString();
        q.close();
        q.setSql("SELECT ID_ITEM_NOTA FROM ITEM_NOTA WHERE CONFERIDO = 1 ORDER BY ID_ITEM_NOTA");
        for (q.open(); !q.eof(); q.next()) marcados << q["ID_ITEM_NOTA"].asString();
        t.erp.conn->driver().execScript("DROP TRIGGER T_ORDEM_CONFERIDO; DROP TABLE ORDEM_CONFERIDO;");
    });
    t.lista->B_Altera->click();
    EXPECT_EQ(asc, (QStringList{"5001", "5002", "5003"}));
    EXPECT_EQ(desc, (QStringList{"5003", "5002", "5001"}));
    EXPECT_EQ(tocados, esperados);
    ASSERT_EQ(esperados.size(), 3);
    // "Inverter" ticked the three; the click took the first shown back.
    EXPECT_FALSE(marcados.contains(primeiroClicado)) << primeiroClicado.toStdString();
    EXPECT_EQ(marcados.size(), 2);
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
}

// ------------------------------------------------------------------------------------------ closing page

TEST(Tela1280, ClosingPageKeepsItsLayoutThroughTheRun) {
    TelaFechamento t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    std::map<std::string, QRect> antes, depois;
    auto posicoes = [](TF_ApuracaoPISCOFINSDetalhe& d) {
        std::map<std::string, QRect> m;
        for (QWidget* w : std::initializer_list<QWidget*>{d.b_Apurar, d.b_ImprimirApuracao, d.b_fechamento,
                                                          d.b_GerarArquivo, d.lblDetalhesCreditoAtualPis,
                                                          d.lblDetalhesCreditoAnteriorCofins})
            m[w->objectName().toStdString()] = QRect(w->mapTo(&d, QPoint(0, 0)), w->size());
        for (const char* v : {"lblVALOR_CONTRIBUICAO_PIS", "lblVALOR_CONTRIBUICAO_COFINS", "lblTOTAL_COFINS_DEVIDO"}) {
            auto* w = d.TabSheet6->findChild<QWidget*>(v);
            if (w) m[v] = QRect(w->mapTo(&d, QPoint(0, 0)), w->size());
        }
        return m;
    };
    // October as a month never run.
    t.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = NULL, DATA_APURACAO = NULL WHERE CODIGO_EMPRESA = 1 "
           "AND DATA_INICIAL = '2026-10-01'");
    t.lista->B_Localiza->click();  // the list reads it again
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        naTela(d);
        antes = posicoes(d);
        d.b_Apurar->click();
        QApplication::processEvents();
        ASSERT_FALSE(t.de("2026-10-01", "DATA_APURACAO").isNull());
        depois = posicoes(d);
    });
    ASSERT_EQ(antes.size(), 9u);
    for (const auto& [nome, r] : antes)
        EXPECT_EQ(depois[nome], r) << nome << " moved from " << r.x() << "," << r.y() << " to " << depois[nome].x() << ","
                                   << depois[nome].y();
}

// ------------------------------------------------------------------------------------------ inconsistent documents

TEST(Tela1280, InconsistentDocumentsShowEveryDateAsTheUserReadsIt) {
    TelaFechamento t;
    // October closed, November's contingency sale is the month's inconsistency.
    t.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = 'DEMO', DATA_FECHAMENTO = '2026-12-01 10:00:00' "
           "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-10-01'");
    QStringList datas;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();  // refused: the warning and its button show
        ASSERT_TRUE(d.btnVisualizarDocInconsistencias->isVisible());
        t.modais.drivers.push_back([&](QDialog& f) {
            f.show();
            auto* g = f.findChild<TDBGrid*>("cxGrid1");
            for (const char* campo : {"DATA_EMISSAO", "DATA_SAIDA_ENTRADA"})
                for (const QString& s : mostrados(g, QLatin1String(campo)))
                    if (!s.isEmpty()) datas << s;
            return int(QDialog::Accepted);
        });
        d.btnVisualizarDocInconsistencias->click();
    });
    ASSERT_GE(datas.size(), 2);
    for (const QString& s : datas)
        EXPECT_TRUE(QRegularExpression("^\\d{2}/\\d{2}/\\d{4}( \\d{2}:\\d{2}:\\d{2})?$").match(s).hasMatch()) << s.toStdString();
}

} // namespace
