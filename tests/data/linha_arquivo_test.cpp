/*
 * Checks how a dataset row becomes one text line, and two small helpers for rounding and cutting
 * text. Most tests build a one-row dataset with rowOf, pass it to a line builder with a field
 * count, a separator and a line type, and compare the whole line. A count of 0 takes fields up to
 * the value "#FIM#"; a higher count takes that many fields.
 */
#include "platform/core/errors.h"
#include "data/linha_arquivo.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using namespace std::literals;

// An in-memory dataset holding one row of these values (fields F0, F1... typed after the values).
std::unique_ptr<db::Dataset> rowOf(const std::vector<db::Value>& values) {
    auto ds = std::make_unique<db::Dataset>();
    // A null carries no type to give its field, so that field is declared as text.
    for (std::size_t i = 0; i < values.size(); ++i)
        ds->addField(QString("F%1").arg(i), values[i].isNull() ? db::FieldType::Text : values[i].type());
    ds->createDataset();
    ds->append();
    for (std::size_t i = 0; i < values.size(); ++i) ds->field(static_cast<int>(i)).setValue(values[i]);
    ds->post();
    return ds;
}

// A row whose fields read 0000, "A B " and "#FIM#".
db::Dataset& sampleRow() {
    // Built once and shared by the tests that call this, so none of them may change the row.
    static auto ds = rowOf({"0000", "A B ", "#FIM#"});
    return *ds;
}

struct LineCase {
    int type;
    int count;
    const char* expected;
};

class LineWriter : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineWriter, WritesTheWorkedLines) {
    const auto& c = GetParam();
    EXPECT_EQ(MontaLinhaArquivo(sampleRow(), c.count, "|", c.type).toStdString(), c.expected);
}

// Type 1 puts a separator at both ends and trims "A B " to "A B". Type 0 keeps the blank, and ends
// with a separator for count 0 but not for count 2. With count 3 the marker is written like any
// other value.
INSTANTIATE_TEST_SUITE_P(WorkedLines, LineWriter,
                         ::testing::Values(LineCase{1, 0, "|0000|A B|"}, LineCase{0, 0, "0000|A B |"},
                                           LineCase{9, 0, "0000|A B|"}, LineCase{0, 2, "0000|A B "},
                                           LineCase{1, 2, "|0000|A B|"}, LineCase{2, 2, "0000|A B |"},
                                           LineCase{0, 3, "0000|A B |#FIM#"}));

// The two blanks at the end are the value's own and the closing separator; trimming would leave
// one.
TEST(LineWriterEdges, BlankSeparatorDoesNotTrim) {
    EXPECT_EQ(MontaLinhaArquivo(sampleRow(), 2, " ", 1).toStdString(), " 0000 A B  ");
}

TEST(LineWriterEdges, NullFieldGivesTwoSeparatorsInARow) {
    auto ds = rowOf({"X", db::Value(), "Y", "#FIM#"});
    EXPECT_EQ(MontaLinhaArquivo(*ds, 0, "|", 1).toStdString(), "|X||Y|");
}

// CR and LF give one blank each, hence two between b and c.
TEST(LineWriterEdges, SeparatorAndLineBreaksInsideAValueBecomeBlanks) {
    auto ds = rowOf({"a|b\r\nc", "#FIM#"});
    EXPECT_EQ(MontaLinhaArquivo(*ds, 0, "|", 1).toStdString(), "|a b  c|");
}

// Count 0 fails because the row has no "#FIM#" to stop at, count 2 because it has one field.
TEST(LineWriterEdges, BadRowsFailAndWriteNothing) {
    QTemporaryDir dir;
    data::TextFile f(dir.filePath("x.txt"));
    auto ds = rowOf({"sem fim"});
    EXPECT_THROW(GravaLinhaArquivo(*ds, 0, "|", f, 1), core::Error);
    EXPECT_THROW(GravaLinhaArquivo(*ds, 2, "|", f, 1), core::Error);
    f.commit();
    EXPECT_EQ(QFileInfo(dir.filePath("x.txt")).size(), 0);
}

// Bytes the validator refuses never reach a line: control characters become blanks, characters outside
// ISO-8859-1 their look-alike or one blank, and no value keeps a blank at its edge.
TEST(LineWriterEdges, ValuesHoldOnlyPrintableLatin1WithoutBlankEdges) {
    // The view carries its length, so a value with an embedded null character is not cut short
    // there.
    struct Caso {
        std::u16string_view valor;
        QByteArray esperado;
    };
    // The emoji is two UTF-16 units but gives one blank, so with its neighbours "Café" is followed
    // by three. The literal after \xE7 is split because the "a" would be read as another hex
    // digit.
    const Caso casos[] = {
        {u"a\u0000b"sv, "a b"},
        {u"\tTab\t no meio\t"sv, "Tab  no meio"},
        {u"Linha\u0085seguinte\u0096"sv, "Linha seguinte"},
        {u"\u007F\u0080\u009Fx"sv, "x"},
        {u"\u03A9mega Ltda"sv, "mega Ltda"},
        {u"Fim \u03A9"sv, "Fim"},
        {u"Caf\u00E9 \U0001F600 bom"sv, "Caf\xE9   bom"},
        {u"\U0001F600"sv, ""},
        {u"\u201CAspas\u201D e \u2018ap\u00F3strofo\u2019"sv, "\"Aspas\" e 'ap\xF3strofo'"},
        {u"Pre\u00E7o \u2013 10 \u20AC\u2026"sv, "Pre\xE7o - 10 EUR..."},
        {u"\uFB01nan\u00E7as \u0152uvre"sv, "finan\xE7" "as OEuvre"},
        {u"\u0150rs\u00E9g"sv, "Ors\xE9g"},
        {u"\u00A0\u3000 nbsp\u00A0\u2003"sv, "nbsp"},
    };
    for (const Caso& c : casos) {
        const QString valor = QString::fromUtf16(c.valor.data(), static_cast<qsizetype>(c.valor.size()));
        auto ds = rowOf({valor, "#FIM#"});
        const QByteArray linha = MontaLinhaLatin1(*ds, 0, "|", 1);
        EXPECT_EQ(linha, "|" + c.esperado + "|") << valor.toStdString();
        // Where char is signed, bytes such as 0xE7 are negative and would fail the range test
        // without the cast.
        for (char b : linha) {
            const auto u = static_cast<unsigned char>(b);
            EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u <= 0x9F)) << valor.toStdString() << " byte " << int(u);
        }
    }
}

TEST(LineWriterEdges, NumbersAndDatesUseTheModuleFormats) {
    auto ds = rowOf({0.29, QDate(2024, 2, 29)});
    EXPECT_EQ(MontaLinhaArquivo(*ds, 2, "|", 1).toStdString(), "|0,29|29/02/2024|");
}

TEST(Arredonda, RoundsTheProductAsHeldTiesToEven) {
    struct {
        int places;
        double value, expected;
    } cases[] = {{2, 0.125, 0.12}, {2, 0.375, 0.38}, {0, 2.5, 2}, {0, 3.5, 4}, {2, 2.675, 2.67}, {2, -0.125, -0.12}};
    for (const auto& c : cases)
        EXPECT_EQ(Arredonda(static_cast<unsigned char>(c.places), c.value), c.expected) << c.value;
}

// Positions count from 1. A length past the end is cut, so 5 from position 9 removes just "8" and
// "9"; a position outside the text or a length of 0 changes nothing.
TEST(RemoveTrecho, FollowsTheDeleteRule) {
    const QString ten = "0123456789";
    EXPECT_EQ(RemoveTrecho(ten, 9, 5), "01234567");
    EXPECT_EQ(RemoveTrecho(ten, 1, 2), "23456789");
    EXPECT_EQ(RemoveTrecho(ten, 0, 2), ten);
    EXPECT_EQ(RemoveTrecho(ten, 11, 2), ten);
    EXPECT_EQ(RemoveTrecho(ten, 3, 0), ten);
}

} // namespace
