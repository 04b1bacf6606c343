// The banded layout: display formats, groups and totals, page breaks, page numbers, growing bands.
#include "platform/core/clock.h"
#include "platform/report/layout.h"
#include "platform/report/value_format.h"
#include "tests/report/report_test_support.h"

#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Checks the text formatting of single values first, then whole documents built by
// report::generate. The fixture generates a sales report of 120 rows once for each test, with the
// clock pinned, and the tests read the pages back as lists of texts and positioned items. The last
// tests use smaller datasets for a growing band and for a report without rows. Positions are in
// millimetres.
struct FormatCase {
    db::Value value;
    const char* format;
    const char* expected;
};

TEST(ReportFormat, BrazilianDisplayFormats) {
    // In a pattern the comma asks for thousands separators and the dot marks the decimals,
    // whatever the output uses: -1234567.891 with "#,0.00" is rounded to two places and printed as
    // -1.234.567,89. Zeros pad, so 0.165 with four of them gives 0,1650. In dates mm is the month
    // and nn the minutes. A null value gives an empty text, and an empty pattern prints the number
    // without padding.
    const FormatCase cases[] = {
        {db::Value(1234.56), "#,0.00", "1.234,56"},
        {db::Value(-1234567.891), "#,0.00", "-1.234.567,89"},
        {db::Value(0.165), "0.0000", "0,1650"},
        {db::Value(0.29), "0.00", "0,29"},
        {db::Value(1.005), "#,0.00", "1,01"}, // decimal rounding, not binary
        {db::Value(std::int64_t(1234567)), "#,0", "1.234.567"},
        {db::Value(QDate(2024, 5, 17)), "dd/mm/yyyy", "17/05/2024"},
        {db::Value(QDateTime(QDate(2024, 5, 17), QTime(8, 5, 9))), "dd/mm/yyyy hh:nn:ss", "17/05/2024 08:05:09"},
        {db::Value(), "#,0.00", ""},
        {db::Value(2.5), "", "2,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.format;
}

class SalesLayout : public ::testing::Test {
protected:
    void SetUp() override {
        core::setLocalClock([] { return QDateTime(QDate(2024, 6, 3), QTime(14, 30, 0)); });
        ds = salesDataset(120);
        // Moves the cursor away from the first row before generating, so that a test can tell
        // whether the layout puts it back.
        ds->moveTo(7);
        rep = salesReport(ds.get());
        doc = report::generate(*rep);
    }
    // The clock override is global and would otherwise carry over into later tests.
    void TearDown() override { core::setLocalClock(nullptr); }

    // The report is built on a plain pointer to this dataset, so the dataset is declared first and
    // destroyed after the report.
    std::unique_ptr<db::Dataset> ds;
    std::unique_ptr<report::Report> rep;
    report::Document doc;
};

TEST_F(SalesLayout, ThreePagesWithFrameOnEveryPage) {
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QStringList t = doc.pages[size_t(p)].texts();
        EXPECT_TRUE(t.contains(QStringLiteral("Relatório de Vendas por Região"))) << p;
        // Each page states the total, so the first has to read "Página 1 de 3" although the later
        // pages are laid out after it.
        EXPECT_TRUE(t.contains(QStringLiteral("Página %1 de 3").arg(p + 1))) << p;
        EXPECT_EQ(t.first(), QStringLiteral("Relatório de Vendas por Região"));
        EXPECT_EQ(t.last(), QStringLiteral("Página %1 de 3").arg(p + 1));
    }
    EXPECT_EQ(ds->recNo(), 7) << "the cursor goes back where it was";
}

TEST_F(SalesLayout, EveryRowOnceAndNothingUnderTheFooter) {
    QStringList all;
    for (const auto& page : doc.pages) {
        // The top edge of the footer: the page height of 297 mm less the 10 mm margin at the
        // bottom and the height of the footer band.
        const double footerTop = 297 - 10 - rep->pageFooter.height;
        for (const auto& it : page.items)
            if (it.kind == report::Item::Kind::Text && it.text.startsWith(QStringLiteral("Nota fiscal"))) {
                all << it.text;
                // The small tolerance absorbs the rounding of added heights when a row ends
                // exactly at the footer.
                EXPECT_LE(it.rect.bottom(), footerTop + 1e-6);
            }
    }
    ASSERT_EQ(all.size(), 120);
    // Comparing by position also catches a row that is repeated or out of order at a page break.
    // The numbers run from 1000 to 1119.
    for (int i = 0; i < 120; ++i) EXPECT_EQ(all[i], QStringLiteral("Nota fiscal %1 - Comércio São João Ltda").arg(1000 + i));
}

TEST_F(SalesLayout, GroupTotalsAndGrandTotal) {
    // Rows 0..39, 40..79, 80..119: VALOR = 1234.5 + 10.25 i.
    auto total = [](int from, int to) {
        double s = 0;
        for (int i = from; i <= to; ++i) s += 1234.5 + i * 10.25;
        return s;
    };
    QStringList texts;
    for (const auto& page : doc.pages) texts += page.texts();
    const QString g1 = report::formatValue(total(0, 39), "#,0.00");
    const QString g3 = report::formatValue(total(80, 119), "#,0.00");
    const QString all = report::formatValue(total(0, 119), "#,0.00");
    // A figure worked out by hand, so that the sum above is not checked against itself alone: 40 ×
    // 1234.5 = 49380, plus 10.25 × (0 + 1 + ... + 39) = 10.25 × 780 = 7995, gives 57375.
    EXPECT_EQ(g1, QStringLiteral("57.375,00"));
    EXPECT_TRUE(texts.contains(g1));
    EXPECT_TRUE(texts.contains(g3));
    // The group heading is printed once in the whole document and not again after a page break.
    EXPECT_EQ(texts.count(QStringLiteral("Região Sudeste")), 1);
    // The grand total is the last text of the last page before its footer.
    const QStringList last = doc.pages.back().texts();
    // The last two texts of the page belong to the footer, so the total is third from the end and
    // its label fourth.
    EXPECT_EQ(last[last.size() - 3], all);
    EXPECT_EQ(last[last.size() - 4], QStringLiteral("Total geral:"));
}

TEST(ReportLayout, WrappingTextGrowsTheBand) {
    auto ds = sampleDataset(2);
    report::Report r;
    r.dataset = ds.get();
    r.detail.height = 5;
    report::Element memo = report::Element::expr("M", QRectF(0, 0, 40, 5), [] {
        return QStringLiteral("uma descrição longa que não cabe numa linha de quarenta milímetros e quebra");
    });
    memo.wordWrap = true;
    r.detail.add(memo);
    // This field stands beside the wrapping text, and its top edge marks where each row begins.
    r.detail.add(report::Element::field("N", QRectF(50, 0, 40, 5), QStringLiteral("NOME")));
    const report::Document doc = report::generate(r);
    ASSERT_EQ(doc.pageCount(), 1);
    std::vector<double> tops;
    for (const auto& it : doc.pages[0].items)
        if (it.text.startsWith(QStringLiteral("Item"))) tops.push_back(it.rect.top());
    ASSERT_EQ(tops.size(), 2u);
    // Without growth the rows would be 5 mm apart, the height set for the band.
    EXPECT_GT(tops[1] - tops[0], 9.0) << "the second row starts below the wrapped text";
}

TEST(ReportLayout, EmptyDatasetPrintsTheFrameOnly) {
    auto ds = sampleDataset(0);
    auto r = salesReport(ds.get());
    const report::Document doc = report::generate(*r);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("Página 1 de 1")));
    // The grand total is still printed, as zero.
    EXPECT_TRUE(doc.pages[0].texts().contains(QStringLiteral("0,00")));
    // With this off, an empty dataset gives a document without pages, so code that reads the first
    // page has to check the count.
    r->printIfEmpty = false;
    EXPECT_EQ(report::generate(*r).pageCount(), 0);
}

} // namespace
