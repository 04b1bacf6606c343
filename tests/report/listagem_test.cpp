// The listing built from a grid's columns: portrait unless the columns need landscape, the logo once.
#include "forms/base/db_controls.h"
#include "forms/base/entry_grid5.h"
#include "forms/base/listagem.h"
#include "tests/report/report_test_support.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/ui_script.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Builds listings from column lists and from grids, then inspects the report they set up and the
// pages it generates. CriaRelatorio chooses the columns and the orientation, and Gera turns the
// result into a document. The cases here drive the layout test, which needs no rows because the
// headers show where the columns lie. The remaining tests cover alignment, hidden and stretched
// grid columns, the logo and the route from a browse form to the preview.
struct LayoutCase {
    const char* name;
    std::vector<int> widths; // pixels, one column per width over fields C0, C1...
    bool landscape;
    std::vector<int> listed; // indexes of the listed columns
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ListagemLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ListagemLayout, OrientationAndColumns) {
    const LayoutCase& c = GetParam();
    db::Dataset ds;
    std::vector<ColunaListagem> cols;
    for (size_t i = 0; i < c.widths.size(); ++i) {
        ds.addField(QStringLiteral("C%1").arg(i), db::FieldType::Text);
        cols.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("Coluna %1").arg(i), c.widths[i]});
    }
    ds.createDataset();
    TF_Listagem5 l;
    // Turns the logo off, so generating the page does not need the database that the logo tests
    // set up.
    l.QRImage1Enabled = false;
    // Both positions are read before CriaRelatorio, which moves these elements when it turns the
    // page to landscape.
    const double label5 = l.QuickRep.find("QRLabel5")->rect.left();
    const double sys2 = l.QuickRep.find("QRSysData2")->rect.left();
    l.CriaRelatorio(&ds, cols);

    EXPECT_EQ(l.QuickRep.orientation == report::Orientation::Landscape, c.landscape);
    QStringList expected;
    for (int i : c.listed) expected << QStringLiteral("C%1").arg(i);
    EXPECT_EQ(l.CamposListados(), expected);
    // The shift is 328 pixels at 96 to the inch, in millimetres: 328 × 25.4 / 96 is about 86.8.
    const double moved = c.landscape ? 328 * 25.4 / 96 : 0;
    EXPECT_NEAR(l.QuickRep.find("QRLabel5")->rect.left(), label5 + moved, 1e-9);
    EXPECT_NEAR(l.QuickRep.find("QRSysData2")->rect.left(), sys2 + moved, 1e-9);
    // Every listed column lies inside the page.
    report::Document doc = l.Gera();
    ASSERT_EQ(doc.pageCount(), 1);
    // The page width is taken from the document, so the bound follows the orientation. The 10 mm
    // is the right margin.
    for (const auto& it : doc.pages[0].items) EXPECT_LE(it.rect.right(), doc.pageSize.width() - 10 + 1e-6) << it.text.toStdString();
}

// Three columns of 200 pixels stay in portrait and a fourth turns the page. Landscape holds five
// of them, 1000 pixels, and drops the sixth. A column that does not fit is passed over without
// ending the list: after 900, the 200 would make 1100 and is left out, while the 100 makes 1000
// and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListagemLayout,
    ::testing::Values(LayoutCase{"fitsPortrait", {200, 200, 200}, false, {0, 1, 2}},
                      LayoutCase{"oneTooManyForPortrait", {200, 200, 200, 200}, true, {0, 1, 2, 3}},
                      LayoutCase{"tooWideEvenForLandscape", {200, 200, 200, 200, 200, 200}, true, {0, 1, 2, 3, 4}},
                      LayoutCase{"laterNarrowColumnStillFits", {900, 200, 100}, true, {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Listagem, AlignmentDependsOnTheGridKind) {
    auto ds = sampleDataset(1);
    const std::vector<ColunaListagem> cols = {{"NOME", "Nome", 150}, {"QTDE", "Qtde", 60}, {"DATA", "Data", 80}};
    const struct {
        TF_Listagem5::TipoGrade tipo;
        Qt::Alignment nome, qtde, data;
    } cases[] = {
        {TF_Listagem5::TipoGrade::DataGrid, Qt::AlignLeft, Qt::AlignRight, Qt::AlignLeft},
        {TF_Listagem5::TipoGrade::TableView, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight},
    };
    for (const auto& c : cases) {
        TF_Listagem5 l;
        l.CriaRelatorio(ds.get(), cols, c.tipo);
        const auto& d = l.QuickRep.detail.elements;
        ASSERT_EQ(d.size(), 3u);
        // The mask removes the vertical flags, which would make the comparison fail.
        EXPECT_EQ(d[0].alignment & Qt::AlignHorizontal_Mask, c.nome);
        EXPECT_EQ(d[1].alignment & Qt::AlignHorizontal_Mask, c.qtde);
        EXPECT_EQ(d[2].alignment & Qt::AlignHorizontal_Mask, c.data);
        // A heading has to line up with the values below it.
        EXPECT_EQ(l.QuickRep.columnHeader.elements[0].alignment, d[0].alignment);
        EXPECT_TRUE(l.QuickRep.columnHeader.elements[0].font.bold);
    }
}

TEST(Listagem, ListsTheColumnsAGridShows) {
    auto ds = sampleDataset(3);
    // Hides QTDE, which then has to be absent from the listing although the dataset still has it.
    ds->fieldDef(1).visible = false;
    TDBGrid grid;
    grid.setDataset(ds.get());
    TF_Listagem5 l;
    l.CriaRelatorio(&grid);
    EXPECT_EQ(l.CamposListados(), (QStringList{"NOME", "VALOR", "DATA"}));
    EXPECT_EQ(l.QuickRep.columnHeader.elements[0].text, QStringLiteral("Nome"));
    l.SetTitulo(QStringLiteral("Listagem Vendas"));
    const QStringList texts = l.Gera().pages[0].texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Listagem Vendas")));
    // The amount of the second row, 1234.5 + 1, in the Brazilian format.
    EXPECT_TRUE(texts.contains(QStringLiteral("1.235,50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("19/05/2024")));
    grid.setDataset(nullptr);
}

// A browse grid shown wide stretches its last column; the listing takes the columns' own widths.
TEST(Listagem, WidthsOfAShownWideGridComeFromItsColumns) {
    auto ds = sampleDataset(3);
    TDBGrid grid;
    grid.setDataset(ds.get());
    grid.resizeColumnsToContents();
    grid.show();
    grid.resize(1800, 400);
    // The resize takes effect on the columns only when the pending events are handled, so the
    // widths read before this would prove nothing.
    QApplication::processEvents();
    EXPECT_LT(grid.columnWidth(3), 1000);  // the last column does not take the rest of a wide grid
    TF_Listagem5 l;
    l.CriaRelatorio(&grid);
    // A last column stretched to fill 1800 pixels would have forced landscape.
    EXPECT_EQ(l.QuickRep.orientation, report::Orientation::Portrait);
    EXPECT_EQ(l.CamposListados(), (QStringList{"NOME", "QTDE", "VALOR", "DATA"}));
    grid.setDataset(nullptr);
}

TEST(Listagem, LogoLoadedOnceAndMissingLogoLeavesNoPicture) {
    testing_erp::ErpFixture erp;
    TF_Listagem5 l;
    // Counts the pictures of the first page by adding each comparison as 0 or 1.
    auto countImages = [](const report::Document& d) {
        int n = 0;
        for (const auto& it : d.pages[0].items) n += it.kind == report::Item::Kind::Image;
        return n;
    };
    EXPECT_EQ(countImages(l.Gera()), 1);
    EXPECT_EQ(l.QRImage1Tag, 1);
    // The image is emptied while the tag stays at 1, so a picture on the next page could only come
    // from a second load.
    l.QuickRep.find("QRImage1")->image = QImage(); // a second run does not load it again
    EXPECT_EQ(countImages(l.Gera()), 0);

    // The company is changed before the second listing is created, and that listing starts with
    // its own tag.
    erp.conn->setSessionValue("EMPRESA", db::Value(std::int64_t(2))); // a company without a logo
    TF_Listagem5 semLogo;
    const report::Document doc = semLogo.Gera();
    EXPECT_EQ(countImages(doc), 0);
    // A missing logo is not an error: the rest of the page is still printed.
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("Página:")));
}

TEST(Listagem, BrowseFormPrintsThroughTheListing) {
    testing_erp::ErpFixture erp;
    // Fills the static printListing hook, through which the browse form reaches the listing. The
    // check below stops the test before an empty hook is called.
    TF_Listagem5::Conecta();
    ASSERT_TRUE(bool(TF_EntryGrid5::printListing));
    // No driver is queued, since only the name of the dialog that opens matters here.
    testing_ui::ScriptedModals modals;
    auto ds = sampleDataset(3);
    TDBGrid grid;
    grid.setDataset(ds.get());
    TF_EntryGrid5 browse;
    TF_EntryGrid5::printListing(browse, grid, QStringLiteral("Listagem Teste"));
    EXPECT_EQ(modals.opened, std::vector<QString>{QStringLiteral("F_Preview")});
    grid.setDataset(nullptr);
}

} // namespace
