// The spreadsheet writers, read back by LibreOffice.
#include "platform/core/errors.h"
#include "platform/report/compound_file.h"
#include "platform/report/workbook.h"
#include "tests/report/report_test_support.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Writes workbooks as .xlsx and .xls into a temporary directory and compares what LibreOffice
// reads back, as CSV lines, with the text expected. sampleBook() and kExpected are two halves of
// one fixture: a cell changed in the first needs its CSV changed in the second. The parameterised
// tests run once for each format, with the parameter as both the file extension and the choice of
// writer. Tests that need LibreOffice skip without it, while the serials, the row limit, the
// failed write and the .xls byte comparison do not depend on it.
report::Workbook sampleBook() {
    report::Sheet s;
    s.name = QStringLiteral("Relatório");
    s.headerRows = 1;
    // Only the second column has a number format, so 1234.5 reads back as 1,234.50 while the 3
    // beside it stays plain.
    s.columns = {{30, {}}, {12, QStringLiteral("#,##0.00")}, {12, {}}, {20, {}}};
    s.rows.push_back({QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Qtde"), QStringLiteral("Data")});
    s.rows.push_back({QStringLiteral("Açúcar cristal"), 1234.5, std::int64_t(3), QDate(2024, 5, 17)});
    // The quotes and the comma in this text force CSV quoting, and the time of day must survive
    // next to the date.
    s.rows.push_back({QStringLiteral("Café \"forte\", 500g"), -0.29, std::int64_t(-7),
                      QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58))});
    // Null cells beside a zero: a null must read back as an empty field and 0.0 as 0.00, giving
    // ",0.00,,".
    s.rows.push_back({db::Value(), 0.0, db::Value(), db::Value()});
    report::Workbook b;
    b.sheets.push_back(s);
    // The second sheet has no rows and adds no line to the CSV, which holds the first sheet's four
    // rows.
    b.sheets.emplace_back().name = QStringLiteral("Outra");
    return b;
}

// A field that holds a comma or a quote is quoted, with inner quotes doubled. That includes
// 1,234.50, because of its thousands separator.
const QStringList kExpected = {
    QStringLiteral("Descrição,Valor,Qtde,Data"),
    QStringLiteral("Açúcar cristal,\"1,234.50\",3,17/05/2024"),
    QStringLiteral("\"Café \"\"forte\"\", 500g\",-0.29,-7,31/12/2024 23:59:58"),
    QStringLiteral(",0.00,,"),
};

class SpreadsheetFormats : public ::testing::TestWithParam<const char*> {};

TEST_P(SpreadsheetFormats, ReopenWithTheSameCells) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("planilha.") + GetParam());
    // The parameter becomes a QString so that its text is compared; two char pointers would
    // compare addresses.
    if (QString(GetParam()) == "xls") report::writeXls(sampleBook(), file);
    else report::writeXlsx(sampleBook(), file);
    EXPECT_EQ(spreadsheetAsCsv(file), kExpected);
}

// Dates from the start of the formats' calendar to its end read back as themselves; a date the formats cannot
// hold is written as its text. (January and February 1900, where the formats count a 29/02/1900, LibreOffice
// reads one day early: their serials are checked against the formats' definition below.)
TEST_P(SpreadsheetFormats, DatesReadBackAsThemselves) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // The first two dates lie before serial 1 and take the text path. 01/03/1900 is the first day
    // after the counted 29/02/1900, and 31/12/9999 is the last day with a serial.
    const std::vector<QDate> dates = {QDate(1899, 12, 31), QDate(1500, 4, 22), QDate(1900, 3, 1),
                                      QDate(1954, 7, 20), QDate(9999, 12, 31)};
    report::Workbook b;
    report::Sheet& s = b.sheets.emplace_back();
    QStringList expected;
    for (const QDate& d : dates) {
        s.rows.push_back({d});
        expected << d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("datas.") + GetParam());
    if (QString(GetParam()) == "xls") report::writeXls(b, file);
    else report::writeXlsx(b, file);
    EXPECT_EQ(spreadsheetAsCsv(file), expected);
}

// A big sheet is not held: its rows are made one at a time as the file is written. The file is the one the held
// rows give (the same bytes for .xls; the same cells for .xlsx, whose text cells then sit in the rows).
TEST_P(SpreadsheetFormats, RowsMadeOneAtATimeGiveTheSameFile) {
    report::Workbook held = sampleBook();
    report::Workbook made = sampleBook();
    report::Sheet& s = made.sheets.front();
    // The rows are copied before the resize below drops them from the sheet. makeRow captures this
    // copy by reference, so it has to outlive both writes.
    const auto rows = s.rows;
    s.rows.resize(1); // the header stays held
    s.madeRows = int(rows.size()) - 1;
    std::vector<int> asked;
    s.makeRow = [&](int r, std::vector<db::Value>& cells) {
        asked.push_back(r);
        // Made rows count from 0 after the held header, so r = 0 is rows[1] and r = 2 is rows[3],
        // the last.
        cells = rows[size_t(r) + 1];
    };
    QTemporaryDir dir;
    const bool xls = QString(GetParam()) == "xls";
    const QString a = dir.filePath(QStringLiteral("retida.") + GetParam());
    const QString b = dir.filePath(QStringLiteral("feita.") + GetParam());
    for (const auto& [book, file] : {std::pair{&held, a}, std::pair{&made, b}}) {
        if (xls) report::writeXls(*book, file);
        else report::writeXlsx(*book, file);
    }
    // The .xls writer goes through the made rows twice and the .xlsx writer once, in order each
    // time. A makeRow must therefore give the same cells when a row is asked for again.
    EXPECT_EQ(asked, xls ? (std::vector<int>{0, 1, 2, 0, 1, 2}) : (std::vector<int>{0, 1, 2}));
    if (xls) {
        QFile fa(a), fb(b);
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        EXPECT_EQ(fa.readAll(), fb.readAll());
    } else if (haveLibreOffice()) {
        EXPECT_EQ(spreadsheetAsCsv(b), kExpected);
    }
}

// A caption line above the titles, each caption merged over its columns; the cells below keep their values.
TEST_P(SpreadsheetFormats, MergedCaptionsOverTheirColumns) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    report::Workbook b;
    report::Sheet& s = b.sheets.emplace_back();
    s.headerRows = 2;
    // Only the third and fifth columns are formatted: 16.5 reads back as 16.50 and 76.0 as 76.00,
    // but 1000.0 as 1000 and 180.0 as 180.
    s.columns = {{}, {}, {12, QStringLiteral("#,##0.00")}, {}, {12, QStringLiteral("#,##0.00")}, {}};
    s.rows.push_back({db::Value(), QStringLiteral("PIS"), db::Value(), QStringLiteral("COFINS"), db::Value(),
                      QStringLiteral("ICMS")});
    s.rows.push_back({QStringLiteral("Nota"), QStringLiteral("Base Cálculo"), QStringLiteral("Valor"),
                      QStringLiteral("Base Cálculo"), QStringLiteral("Valor"), QStringLiteral("Valor")});
    s.rows.push_back({QStringLiteral("000123"), 1000.0, 16.5, 1000.0, 76.0, 180.0});
    // Each entry is row, first column, last column, counted from 0 with both ends included: {0, 1,
    // 2} is B1:C1. The covered cells are null in the caption row and read back as empty fields.
    s.merged = {{0, 1, 2}, {0, 3, 4}};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("faixas.") + GetParam());
    if (QString(GetParam()) == "xls") report::writeXls(b, file);
    else report::writeXlsx(b, file);
    EXPECT_EQ(spreadsheetAsCsv(file), (QStringList{QStringLiteral(",PIS,,COFINS,,ICMS"),
                                                   QStringLiteral("Nota,Base Cálculo,Valor,Base Cálculo,Valor,Valor"),
                                                   QStringLiteral("000123,1000,16.50,1000,76.00,180")}));
    EXPECT_EQ(spreadsheetMergedRanges(file), (QStringList{QStringLiteral("B1:C1"), QStringLiteral("D1:E1")}));
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetFormats, ::testing::Values("xlsx", "xls"));

TEST(SpreadsheetSerials, CountFromTheFirstDayOf1900) {
    // Whole days count from 1 on 01/01/1900 and the time is the fraction, so 06:00 adds 0.25.
    // Serial 60 belongs to the counted 29/02/1900, hence the step from 59.5 to 61. Dates outside
    // the range have no serial.
    const std::vector<std::pair<QDateTime, std::optional<double>>> cases = {
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), std::nullopt},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1900, 2, 28), QTime(12, 0)), 59.5},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61.0},
        {QDateTime(QDate(2024, 5, 17), QTime(6, 0)), 45429.25},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
        {QDateTime(QDate(10000, 1, 1), QTime(0, 0)), std::nullopt},
    };
    for (const auto& [when, serial] : cases) EXPECT_EQ(report::excelSerial(when), serial) << when.toString().toStdString();
}

TEST(SpreadsheetXls, RowLimitOfTheFormat) {
    report::Workbook b;
    // One row more than the format holds, the smallest sheet that must be refused.
    b.sheets.emplace_back().rows.resize(size_t(report::kXlsMaxRows) + 1, {db::Value(1)});
    QTemporaryDir dir;
    EXPECT_THROW(report::writeXls(b, dir.filePath("x.xls")), core::Error);
    // A refused write must leave no file behind, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.xls")));
}

// A full sheet needs more FAT sectors than the compound file's header lists (the extra DIFAT sectors).
TEST(SpreadsheetXls, FullSheetOfNumbersReopens) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    report::Workbook b;
    report::Sheet& s = b.sheets.emplace_back();
    for (int r = 0; r < report::kXlsMaxRows; ++r) {
        std::vector<db::Value> row;
        for (int c = 0; c < 8; ++c) row.push_back(std::int64_t(r * 10 + c));
        s.rows.push_back(std::move(row));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("cheia.xls");
    report::writeXls(b, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(512);
    // Bytes 72 to 75 of the header hold the number of DIFAT sectors. With none, the read-back
    // below would pass without exercising them, so the test stops here.
    ASSERT_GT(qFromLittleEndian<quint32>(head.constData() + 72), 0u) << "the file needs DIFAT sectors";
    f.close();
    const QStringList csv = spreadsheetAsCsv(file);
    // Stops on a wrong count, since first() and last() need a list that is not empty. The last row
    // is r = 65535, so its cells start at 655350.
    ASSERT_EQ(csv.size(), report::kXlsMaxRows);
    EXPECT_EQ(csv.first(), QStringLiteral("0,1,2,3,4,5,6,7"));
    EXPECT_EQ(csv.last(), QStringLiteral("655350,655351,655352,655353,655354,655355,655356,655357"));
}

TEST(SpreadsheetXlsx, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("velho.xlsx");
    {
        // The inner scope closes the file, so the old content is on disk before the writer runs.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo anterior");
    }
    report::Workbook b;
    // A sheet name may not contain a slash or square brackets, which makes the write throw.
    b.sheets.emplace_back().name = QStringLiteral("nome/inválido[]");
    EXPECT_THROW(report::writeXlsx(b, file), core::Error);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo anterior"));
}

} // namespace
