// PDF output, read back with poppler's tools.
#include "platform/core/errors.h"
#include "platform/report/renderer.h"
#include "tests/report/report_test_support.h"

#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Builds small reports in memory, lets generate lay them out and writePdf store them, then checks
// the files from outside through pdfinfo and pdftotext. The expected page count and texts follow
// from the row count given to salesDataset and the bands set up in salesReport. A failing write
// must throw and leave nothing behind.
TEST(ReportPdf, ThreePagesWithTheirTexts) {
    QTemporaryDir dir;
    const QString file = dir.filePath("vendas.pdf");
    auto ds = salesDataset(120);
    auto r = salesReport(ds.get());
    report::writePdf(report::generate(*r), file);

    ASSERT_EQ(pdfPageCount(file), 3);
    const QString p1 = pdfText(file, 1);
    EXPECT_TRUE(p1.contains(QStringLiteral("Relatório de Vendas por Região"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("Nota fiscal 1000 - Comércio São João Ltda"))) << p1.toStdString();
    EXPECT_TRUE(p1.contains(QStringLiteral("1.234,50")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Página 1 de 3")));
    const QString p3 = pdfText(file, 3);
    EXPECT_TRUE(p3.contains(QStringLiteral("Total geral:")));
    EXPECT_TRUE(p3.contains(QStringLiteral("Página 3 de 3")));
    // Invoice numbers run from 1000 to 1000 + 119, so 1119 on page 3 shows that the last row was
    // not cut off.
    EXPECT_TRUE(p3.contains(QStringLiteral("Nota fiscal 1119")));
}

TEST(ReportPdf, LandscapePages) {
    QTemporaryDir dir;
    const QString file = dir.filePath("paisagem.pdf");
    report::Report r;
    r.orientation = report::Orientation::Landscape;
    r.titleBand.height = 10;
    r.titleBand.add(report::Element::label("T", QRectF(0, 0, r.printableWidth(), 10), QStringLiteral("Paisagem")));
    report::writePdf(report::generate(r), file);
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // A4 is 210 x 297 mm, which is 595 x 842 points at 72 per inch; landscape puts the 842 first.
    EXPECT_TRUE(info.contains(QStringLiteral("842 x 595 pts (A4)"))) << info.toStdString();
}

TEST(ReportPdf, UnwritablePlaceFailsAndLeavesNoFile) {
    report::Report r;
    // Folders cannot be created under /proc, even by root, so the write fails under any account.
    const QString file = QStringLiteral("/proc/no/such/dir/x.pdf");
    EXPECT_THROW(report::writePdf(report::generate(r), file), core::Error);
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
