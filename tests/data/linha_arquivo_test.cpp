#include "platform/core/errors.h"
#include "data/linha_arquivo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// An in-memory dataset holding one row of these values (fields F0, F1... typed after the values).
std::unique_ptr<db::Dataset> rowOf(const std::vector<db::Value>& values) {
    auto ds = std::make_unique<db::Dataset>();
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

INSTANTIATE_TEST_SUITE_P(WorkedLines, LineWriter,
                         ::testing::Values(LineCase{1, 0, "|0000|A B|"}, LineCase{0, 0, "0000|A B |"},
                                           LineCase{9, 0, "0000|A B|"}, LineCase{0, 2, "0000|A B "},
                                           LineCase{1, 2, "|0000|A B|"}, LineCase{2, 2, "0000|A B |"},
                                           LineCase{0, 3, "0000|A B |#FIM#"}));

TEST(LineWriterEdges, BlankSeparatorDoesNotTrim) {
    EXPECT_EQ(MontaLinhaArquivo(sampleRow(), 2, " ", 1).toStdString(), " 0000 A B  ");
}

TEST(LineWriterEdges, NullFieldGivesTwoSeparatorsInARow) {
    auto ds = rowOf({"X", db::Value(), "Y", "#FIM#"});
    EXPECT_EQ(MontaLinhaArquivo(*ds, 0, "|", 1).toStdString(), "|X||Y|");
}

TEST(LineWriterEdges, SeparatorAndLineBreaksInsideAValueBecomeBlanks) {
    auto ds = rowOf({"a|b\r\nc", "#FIM#"});
    EXPECT_EQ(MontaLinhaArquivo(*ds, 0, "|", 1).toStdString(), "|a b  c|");
}

TEST(LineWriterEdges, BadRowsFailAndWriteNothing) {
    QTemporaryDir dir;
    data::TextFile f(dir.filePath("x.txt"));
    auto ds = rowOf({"sem fim"});
    EXPECT_THROW(GravaLinhaArquivo(*ds, 0, "|", f, 1), core::Error);
    EXPECT_THROW(GravaLinhaArquivo(*ds, 2, "|", f, 1), core::Error);
    f.commit();
    EXPECT_TRUE(f.bytes().isEmpty());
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

TEST(RemoveTrecho, FollowsTheDeleteRule) {
    const QString ten = "0123456789";
    EXPECT_EQ(RemoveTrecho(ten, 9, 5), "01234567");
    EXPECT_EQ(RemoveTrecho(ten, 1, 2), "23456789");
    EXPECT_EQ(RemoveTrecho(ten, 0, 2), ten);
    EXPECT_EQ(RemoveTrecho(ten, 11, 2), ten);
    EXPECT_EQ(RemoveTrecho(ten, 3, 0), ten);
}

} // namespace
