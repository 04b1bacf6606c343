// The export of the document grids by their "Exportar" buttons: the file chosen in the export dialog, the columns
// and bands as the screen shows them, the cells, the row limit of the legacy format.
#include "assessment/fechamento/pagina_fechamento.h"
#include "forms/base/db_controls.h"
#include "forms/base/grid_bands.h"
#include "forms/base/grid_export.h"
#include "tests/assessment/fechamento_fixture.h"
#include "tests/report/report_test_support.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QToolButton>

/// Readable failures: texts print as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Tela = testing_assessment::TelaFechamento;

TEST(ExportaNotasSaida, XlsHoldsUpTo65529RowsXlsxAny) {
    const struct {
        const char* arquivo;
        int linhas;
        bool recusa;
    } casos[] = {{"notas.xls", 65529, false}, {"notas.xls", 65530, true}, {"NOTAS.XLS", 70000, true},
                 {"notas.xlsx", 65530, false}, {"notas.XLSX", 200000, false}};
    for (const auto& c : casos) {
        testing_ui::ScriptedMessages avisos;
        EXPECT_EQ(LimiteLinhasXlsRespeitado(QString::fromLatin1(c.arquivo), c.linhas), !c.recusa)
            << c.arquivo << " " << c.linhas;
        EXPECT_EQ(avisos.texts(), c.recusa ? QStringList{QStringLiteral("A planilha XLS tem limite de 65.530 linhas, "
                                                                        "então por favor utilize XLSX para gerar esse "
                                                                        "arquivo!")}
                                           : QStringList());
    }
}

/// The cells of a CSV line (quoted cells may hold commas and doubled quotes).
QStringList celulasCsv(const QString& linha) {
    QStringList celulas{QString()};
    bool aspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar ch = linha[i];
        if (ch == '"' && aspas && i + 1 < linha.size() && linha[i + 1] == '"') celulas.last() += ch, ++i;
        else if (ch == '"') aspas = !aspas;
        else if (ch == ',' && !aspas) celulas << QString();
        else celulas.last() += ch;
    }
    return celulas;
}

/// A grid as the screen shows it: its shown columns from left to right, each with the caption of the band drawn
/// over it and its title; the merged ranges the band line of its export takes; per row the texts of its cells.
struct GradeMostrada {
    QStringList bandas, titulos, faixasUnidas;
    QStringList faixaDaColuna;  // the caption over each column
    std::vector<QStringList> linhas;
};

QString colunaPlanilha(int c) {
    QString s;
    for (++c; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

GradeMostrada comoMostrada(TDBGrid* grade) {
    GradeMostrada g;
    const QHeaderView* h = grade->horizontalHeader();
    const auto* faixas = grade->parentWidget()->findChild<TGridBands*>(grade->objectName() + "Bandas");
    EXPECT_TRUE(faixas) << grade->objectName().toStdString();
    const std::vector<TGridBands::Span> spans = faixas ? faixas->spans() : std::vector<TGridBands::Span>{};
    std::vector<int> colunas;
    std::vector<int> faixaDe;  // per shown column, the band drawn over it
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (h->isSectionHidden(c)) continue;
        colunas.push_back(c);
        const int x = h->x() + h->sectionViewportPosition(c);
        int f = -1;
        for (size_t i = 0; i < spans.size(); ++i)
            if (spans[i].left <= x && x < spans[i].left + spans[i].width) f = int(i);
        faixaDe.push_back(f);
        g.titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (size_t i = 0; i < colunas.size();) {
        size_t fim = i;
        while (fim + 1 < colunas.size() && faixaDe[fim + 1] == faixaDe[i]) ++fim;
        const QString legenda = faixaDe[i] >= 0 ? spans[size_t(faixaDe[i])].caption : QString();
        g.bandas << legenda;
        for (size_t k = i + 1; k <= fim; ++k) g.bandas << QString();
        for (size_t k = i; k <= fim; ++k) g.faixaDaColuna << legenda;
        if (!legenda.isEmpty() && fim > i)
            g.faixasUnidas << colunaPlanilha(int(i)) + "1:" + colunaPlanilha(int(fim)) + "1";
        i = fim + 1;
    }
    for (int r = 0; r < grade->model()->rowCount(); ++r) {
        QStringList textos;
        for (int c : colunas) textos << grade->model()->index(r, c).data().toString();
        g.linhas.push_back(textos);
    }
    return g;
}

/// A cell of the sheet, as LibreOffice shows it (numbers in its English format), says what the grid's cell shows
/// (numbers in the Brazilian format): the same text, or the same number.
bool mesmaCelula(const QString& naPlanilha, const QString& naGrade) {
    if (naPlanilha == naGrade) return true;
    bool a = false, b = false;
    const double x = QLocale(QLocale::English, QLocale::UnitedStates).toDouble(naPlanilha, &a);
    const double y = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(naGrade, &b);
    return a && b && x == y;
}

// Both document grids of a month of each company exported by their own buttons, a name typed without an extension
// with each type chosen in the dialog, and read back by LibreOffice: the band line above the titles (each caption
// merged over its columns), the shown columns in the order shown and every row's cells as the grid shows them. On
// one grid the user first dragged a column elsewhere.
TEST(ExportaNotas, DocumentGridsAsShownToXlsxAndXls) {
    if (!testing_report::haveLibreOffice()) GTEST_SKIP() << "LibreOffice reads the files back";
    const struct {
        int empresa;
        const char* mes;
    } meses[] = {{11, "2020-03-01"}, {1, "2026-10-01"}};
    QTemporaryDir pasta;
    struct Exportado {
        QString arquivo;
        GradeMostrada grade;
    };
    std::vector<Exportado> exportados;
    for (const auto& m : meses) {
        Tela t(m.empresa);
        t.noFechamento(m.mes, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            const struct {
                QWidget* aba;
                QWidget* pagina;
                const char* grade;
                QToolButton* botao;
            } grades[] = {{d.TabSheet2, d.TSNotasSaidas, "cxGrid1DBBandedTableView1", d.fechamento().btnExportaExcel},
                          {d.tbsCreditos, d.TSNotasEntrada, "cxGrid5DBBandedTableView1",
                           d.fechamento().B_ExportaNotaEntrada}};
            for (const auto& g : grades) {
                d.PageControl1->setCurrentWidget(g.aba);  // loads the page's lists
                auto* grade = g.pagina->findChild<TDBGrid*>(g.grade);
                ASSERT_NE(grade, nullptr) << g.grade;
                ASSERT_GT(grade->model()->rowCount(), 0) << g.grade << " " << m.mes;
                if (m.empresa == 1 && g.botao == d.fechamento().B_ExportaNotaEntrada) {
                    // The third shown column dragged to the front.
                    QHeaderView* h = grade->horizontalHeader();
                    int visiveis = 0;
                    for (int v = 0; v < h->count(); ++v)
                        if (!h->isSectionHidden(h->logicalIndex(v)) && ++visiveis == 3) h->moveSection(v, 0);
                }
                for (const char* tipo : {"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}) {
                    const bool xls = QString(tipo).endsWith("(*.xls)");
                    const QString nome = QStringLiteral("%1-%2-%3").arg(g.pagina->objectName()).arg(m.empresa).arg(m.mes);
                    t.modais.drivers.push_back([&, nome, tipo](QDialog& dlg) {
                        auto& fd = static_cast<QFileDialog&>(dlg);
                        fd.setDirectory(pasta.path());
                        fd.selectNameFilter(QString::fromLatin1(tipo));
                        fd.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(nome);
                        static_cast<QDialog&>(fd).accept();  // the dialog's own accept, as its "Save" button
                        return fd.result();
                    });
                    g.botao->click();
                    exportados.push_back({pasta.filePath(nome + (xls ? ".xls" : ".xlsx")), comoMostrada(grade)});
                }
            }
        });
    }
    ASSERT_EQ(exportados.size(), 8u);
    for (const Exportado& e : exportados) {
        SCOPED_TRACE(e.arquivo.toStdString());
        ASSERT_TRUE(QFileInfo::exists(e.arquivo));
        const QStringList csv = testing_report::spreadsheetAsCsv(e.arquivo);
        ASSERT_EQ(csv.size(), int(e.grade.linhas.size()) + 2);
        EXPECT_EQ(celulasCsv(csv[0]), e.grade.bandas);
        EXPECT_EQ(celulasCsv(csv[1]), e.grade.titulos);
        for (std::size_t linha = 0; linha < e.grade.linhas.size(); ++linha) {
            const QStringList celulas = celulasCsv(csv[int(linha) + 2]);
            ASSERT_EQ(celulas.size(), e.grade.titulos.size()) << csv[int(linha) + 2].toStdString();
            for (int c = 0; c < celulas.size(); ++c)
                EXPECT_PRED2(mesmaCelula, celulas[c], e.grade.linhas[linha][c]) << "row " << linha << ", " << e.grade.titulos[c].toStdString();
        }
        // Which captions are merged does not depend on the format (the writers' merging of both is tested
        // with them): one of the two files of each grid is enough.
        if (e.arquivo.endsWith(QLatin1String(".xls")))
            EXPECT_EQ(testing_report::spreadsheetMergedRanges(e.arquivo), e.grade.faixasUnidas);
    }
    // The outgoing grid of March 2020 starts as the screen does: the check column and the document's own columns
    // under no band, then the invoice's under "Nota Fiscal de Saída"; each tax's base under the tax's band.
    const GradeMostrada& saidas = exportados.front().grade;
    EXPECT_EQ(saidas.titulos.mid(0, 7), (QStringList{"Conf.", "Código Empresa", "Modelo", "Situação", "Bloco SPED",
                                                     "Rateio Crédito", "Espécie"}));
    EXPECT_EQ(saidas.bandas.mid(0, 7), (QStringList{"", "", "", "", "", "", "Nota Fiscal de Saída"}));
    QStringList bases;
    for (int c = 0; c < saidas.titulos.size(); ++c)
        if (saidas.titulos[c] == "Base Cálculo") bases << saidas.faixaDaColuna[c];
    EXPECT_EQ(bases, (QStringList{"PIS", "COFINS", "ICMS", "ICMS-ST"}));
}

// A month with more outgoing items than an .xls sheet holds: the export to .xls warns and writes nothing, the
// export to .xlsx writes them all.
TEST(ExportaNotasSaida, MoreRowsThanXlsHoldsGoToXlsxOnly) {
    Tela t;
    t.exec("CREATE TEMP TABLE COPIA AS SELECT * FROM ITEM_NOTA WHERE ID_ITEM_NOTA = (SELECT MIN(I.ID_ITEM_NOTA) FROM "
           "ITEM_NOTA I JOIN V_NOTA_SAIDA_PIS_COFINS V ON V.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL WHERE V.CODIGO_EMPRESA = 1 "
           "AND V.DATA_EMISSAO BETWEEN '2026-10-01' AND '2026-10-31')");
    t.exec("UPDATE COPIA SET ID_ITEM_NOTA = NULL");
    t.exec("INSERT INTO ITEM_NOTA SELECT COPIA.* FROM COPIA, (WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 "
           "FROM N WHERE I < 65530) SELECT I FROM N)");
    QTemporaryDir pasta;
    int linhas = 0;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        linhas = d.Q_NotasSaida.recordCount();
        for (const char* nome : {"saida.xls", "saida.XLSX"}) {
            t.modais.drivers.push_back([arquivo = pasta.filePath(nome)](QDialog& dlg) {
                static_cast<QFileDialog&>(dlg).selectFile(arquivo);
                return int(QDialog::Accepted);
            });
            d.fechamento().btnExportaExcel->click();
        }
    });
    ASSERT_GT(linhas, LimiteLinhasXls);
    EXPECT_EQ(t.mensagens.texts(), (QStringList{QStringLiteral("A planilha XLS tem limite de 65.530 linhas, então por "
                                                               "favor utilize XLSX para gerar esse arquivo!"),
                                                QStringLiteral("Exportação do grid concluída.")}));
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath("saida.xls")));
    EXPECT_TRUE(QFileInfo(pasta.filePath("saida.XLSX")).size() > 0);
}

TEST(ExportaNotas, EmptyListsWriteNothing) {
    Tela t(11);
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.fechamento().btnExportaExcel->click();
        d.fechamento().B_ExportaNotaEntrada->click();
    });
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"}) << "no file dialog";
}

} // namespace

