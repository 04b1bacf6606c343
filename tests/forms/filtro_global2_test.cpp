// The filter dialog: criteria by field and operator, typed literals, the trial run, replacing an earlier
// filter, and hostile values.
#include "forms/base/filtro_global2.h"
#include "tests/forms/forms_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace forms_test;
using testing_ui::ScriptedMessages;
using testing_ui::ScriptedModals;

namespace {

// One criterion as the dialog's dataset stores it, all five columns as text. The connector is E or
// OU. Either value may be a null pointer: NULO uses neither, IGUAL only the first, ENTRE both.
struct Criterio {
    const char* conector;
    const char* campo;
    const char* operador;
    const char* valor1;
    const char* valor2;
};

// Writes a posted row straight into Q_Criterio, past the dialog's controls. The rows become
// conditions in the order of these calls.
void addCriterio(TF_FiltroGlobal2& dialog, const Criterio& c) {
    db::Dataset& q = dialog.Q_Criterio;
    q.append();
    q.fieldByName("CONECTOR").setValue(db::Value(c.conector));
    q.fieldByName("CAMPO").setValue(db::Value(c.campo));
    q.fieldByName("OPERADOR").setValue(db::Value(c.operador));
    // A null pointer becomes an empty db::Value instead of reaching the text constructor, so an
    // unused value is stored as null.
    q.fieldByName("VALOR1").setValue(c.valor1 ? db::Value(c.valor1) : db::Value());
    q.fieldByName("VALOR2").setValue(c.valor2 ? db::Value(c.valor2) : db::Value());
    q.post();
}

// Adds an open products query to the base fixture. It starts with codes 1, 2, 3, 4 and 10. Each
// filtra call builds a new dialog, so what one filter leaves for the next is carried by q alone.
class FiltroTest : public FormsTest {
protected:
    void SetUp() override {
        // The base comes first: it creates the connection and the table that open needs.
        FormsTest::SetUp();
        q = produtos();
        q->open();
    }
    void TearDown() override {
        // The query must go before the base teardown releases the connection. The update object it
        // points to belongs to the fixture and lives longer.
        q.reset();
        FormsTest::TearDown();
    }
    /// Runs the dialog with these criteria, confirming with OK; returns OK.
    bool filtra(std::initializer_list<Criterio> criterios, bool confirm = true) {
        TF_FiltroGlobal2 dialog;
        ScriptedModals modals;
        for (const Criterio& c : criterios) addCriterio(dialog, c);
        // The driver plays the user once Filtro shows the dialog: it clicks a button and hands
        // back the modal result that the click left.
        modals.drivers.push_back([&](QDialog& d) {
            (confirm ? dialog.B_OK : dialog.B_Cancela)->click();
            return d.result();
        });
        ui::guarded([&] { dialog.Filtro(*q); });
        // OK says whether the filter was applied, which is more than the button pressed: a dialog
        // confirmed with a refused value also gives false.
        return dialog.OK;
    }
    // Reads column 0 by row index, so a test that replaces the statement must keep CODIGO as its
    // first column.
    QList<std::int64_t> codigos() {
        QList<std::int64_t> l;
        for (int r = 0; r < q->recordCount(); ++r) l << q->valueAt(r, 0).toInt();
        return l;
    }
    std::unique_ptr<db::Query> q;
};

struct FilterCase {
    // Becomes part of the GoogleTest name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<Criterio> criterios;
    // Expected codes in ascending order, because the statement sorts by CODIGO and the lists are
    // compared element by element.
    QList<std::int64_t> codigos;
};

class FilterCases : public FiltroTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterCases, SelectsTheMatchingRows) {
    const FilterCase& c = GetParam();
    ScriptedMessages msgs;
    TF_FiltroGlobal2 dialog;
    ScriptedModals modals;
    for (const Criterio& k : c.criterios) addCriterio(dialog, k);
    // Answers Accepted without clicking B_OK, so this also checks that the modal result alone
    // makes Filtro apply the criteria.
    modals.drivers.push_back([&](QDialog&) { return int(QDialog::Accepted); });
    // Runs without ui::guarded, so an exception fails the case directly.
    dialog.Filtro(*q);
    EXPECT_TRUE(dialog.OK);
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(codigos(), c.codigos) << q->sqlText().toStdString();
    EXPECT_EQ(q->sql().last(), "ORDER BY CODIGO");  // the sort stays at the end
}

// Rows drop out for different reasons. In "and", VALOR above 5 and up to 10.5 leaves 10.5 and 7,
// codes 1 and 4; the null of code 3 satisfies neither comparison. "different_date" loses code 10,
// which has that date, and also code 4, whose DATA is null. "starts" leaves out 'abc minusculo',
// so LIKE is case-sensitive here. In "in_quoted_texts" the comma inside 'A,B' does not split the
// item, and the doubled apostrophe stands for one.
INSTANTIATE_TEST_SUITE_P(
    Operators, FilterCases,
    ::testing::Values(
        FilterCase{"equal", {{"E", "CODIGO", "IGUAL", "10", nullptr}}, {10}},
        FilterCase{"equal_or_contains",
                   {{"E", "CODIGO", "IGUAL", "10", nullptr}, {"OU", "DESCRICAO", "CONTENDO", "EIJ", nullptr}},
                   {2, 10}},
        FilterCase{"and", {{"E", "VALOR", "MAIOR", "5", nullptr}, {"E", "VALOR", "MENOR IGUAL", "10.5", nullptr}}, {1, 4}},
        FilterCase{"between_dates", {{"E", "DATA", "ENTRE", "01/01/2020", "31/01/2020"}}, {1, 2}},
        FilterCase{"in_numbers", {{"E", "CODIGO", "DENTRO", "1, 3 ,10", nullptr}}, {1, 3, 10}},
        FilterCase{"in_quoted_texts", {{"E", "DESCRICAO", "DENTRO", "'ARROZ', 'D''AVILA','A,B'", nullptr}}, {1, 3}},
        FilterCase{"apostrophe", {{"E", "DESCRICAO", "IGUAL", "D'AVILA", nullptr}}, {3}},
        FilterCase{"is_null", {{"E", "VALOR", "NULO", nullptr, nullptr}}, {3}},
        FilterCase{"starts", {{"E", "DESCRICAO", "INICIADO", "A", nullptr}}, {1, 10}},
        FilterCase{"ends", {{"E", "DESCRICAO", "FINALIZADO", "O", nullptr}}, {2}},
        FilterCase{"different_date", {{"E", "DATA", "DIFERENTE", "31/12/2019", nullptr}}, {1, 2, 3}},
        FilterCase{"no_criteria", {}, {1, 2, 3, 4, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two conditions exclude each other: above 2 gives 3, 4 and 10, below 3 gives 1 and 2. If the
// second were added to the first instead of replacing it, no row would be left.
TEST_F(FiltroTest, SecondApplyReplacesTheFirstAndCancelTouchesNothing) {
    ScriptedMessages msgs;
    ASSERT_TRUE(filtra({{"E", "CODIGO", "MAIOR", "2", nullptr}}));
    EXPECT_EQ(codigos(), (QList<std::int64_t>{3, 4, 10}));
    ASSERT_TRUE(filtra({{"E", "CODIGO", "MENOR", "3", nullptr}}));
    EXPECT_EQ(codigos(), (QList<std::int64_t>{1, 2}));
    EXPECT_EQ(q->sql().filter("WHERE").size(), 2) << q->sqlText().toStdString();  // the marker and one WHERE
    // Taken with a filter already in place, so the cancelled run must keep that filter and not
    // merely avoid adding its own.
    const QStringList before = q->sql();
    EXPECT_FALSE(filtra({{"E", "CODIGO", "IGUAL", "4", nullptr}}, false));
    EXPECT_EQ(q->sql(), before);
    EXPECT_EQ(codigos(), (QList<std::int64_t>{1, 2}));
}

TEST_F(FiltroTest, FailingTrialKeepsTheRowsAndTheStatement) {
    ScriptedMessages msgs;
    // Starting from a filter with three rows separates a restored filter from a fall-back to all
    // five rows.
    ASSERT_TRUE(filtra({{"E", "CODIGO", "MAIOR", "2", nullptr}}));
    const QStringList before = q->sql();
    // A criterion on a column the statement does not have passes the field check through a stale field list,
    // and the database rejects it in the trial.
    q->fieldDef(1).name = "NAO_EXISTE";
    EXPECT_FALSE(filtra({{"E", "NAO_EXISTE", "IGUAL", "'x'", nullptr}}));
    EXPECT_EQ(msgs.texts(), QStringList{"Erro no Critério de Seleção!"});
    EXPECT_EQ(q->sql(), before);
    EXPECT_TRUE(q->active());
    EXPECT_EQ(q->recordCount(), 3);
}

struct BadValue {
    Criterio criterio;
    const char* message;
};

class BadValues : public FiltroTest, public ::testing::WithParamInterface<BadValue> {};

// The dialog is confirmed with OK, so it is the value that stops the filter. Exactly one message
// may appear, and q must still hold its five unfiltered rows.
TEST_P(BadValues, ShowTheirMessageAndApplyNothing) {
    ScriptedMessages msgs;
    const QStringList before = q->sql();
    EXPECT_FALSE(filtra({GetParam().criterio}));
    // The expected texts contain accents and are stored as UTF-8, hence the explicit conversion.
    EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(q->sql(), before);
    EXPECT_EQ(q->recordCount(), 5);
}

// Compared exactly, including the order \n\r.
const char* const kInvalidDate = "Data Inválida!\n\rFormato válido : DD/MM/AAAA";
const char* const kInvalid = "Erro no Critério de Seleção!";

// 31/02/2020 has the right shape but is no calendar day, and the ENTRE case shows that the second
// date is checked too. A number takes a point, not a comma, and needs a digit: "." and "-" fail,
// while WrittenLines accepts "3." and "-.5". A list may not have an empty item, an unclosed quote
// or two texts without a comma between them.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValues,
    ::testing::Values(BadValue{{"E", "DATA", "IGUAL", "31/02/2020", nullptr}, kInvalidDate},
                      BadValue{{"E", "DATA", "ENTRE", "01/01/2020", "2020-01-31"}, kInvalidDate},
                      BadValue{{"E", "CODIGO", "IGUAL", "1 OR 1=1", nullptr}, kInvalid},
                      BadValue{{"E", "CODIGO", "IGUAL", "1,5", nullptr}, kInvalid},
                      BadValue{{"E", "VALOR", "IGUAL", ".", nullptr}, kInvalid},
                      BadValue{{"E", "VALOR", "IGUAL", "-", nullptr}, kInvalid},
                      BadValue{{"E", "CODIGO", "DENTRO", "1,2) OR (1=1", nullptr}, kInvalid},
                      BadValue{{"E", "CODIGO", "DENTRO", "1,,2", nullptr}, kInvalid},
                      BadValue{{"E", "DESCRICAO", "DENTRO", "'ARROZ", nullptr}, kInvalid},
                      BadValue{{"E", "DESCRICAO", "DENTRO", "'A' 'B'", nullptr}, kInvalid}));

// Hostile values: only rows that really hold the text, never a changed statement or changed data.
struct HostileValue {
    const char* operador;
    const char* valor;
    int rows;
};

class HostileFilter : public FiltroTest, public ::testing::WithParamInterface<HostileValue> {};

TEST_P(HostileFilter, ValueStaysALiteral) {
    ScriptedMessages msgs;
    const HostileValue h = GetParam();
    // Finding nothing is a valid outcome: the filter must be applied even where zero rows are
    // expected.
    EXPECT_TRUE(filtra({{"E", "DESCRICAO", h.operador, h.valor, nullptr}}));
    EXPECT_EQ(q->recordCount(), h.rows) << q->sqlText().toStdString();
    // Asks the connection directly, outside the filtered query, so a deleted or altered row would
    // show.
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(descricao(1), "ARROZ");
    EXPECT_EQ(erp->conn->scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'PRODUTO_TESTE'").toInt(), 1);
}

// "; DROP" finds one row because the description of code 10 contains it. The last list holds two
// texts, ARROZ and ' OR '1'='1, and only the first exists. In the list before it the doubled
// apostrophe keeps everything in one text, which matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, HostileFilter,
    ::testing::Values(HostileValue{"IGUAL", "' OR '1'='1", 0}, HostileValue{"IGUAL", "') OR 1=1 --", 0},
                      HostileValue{"CONTENDO", "'; DELETE FROM PRODUTO_TESTE; --", 0},
                      HostileValue{"CONTENDO", "; DROP", 1}, HostileValue{"IGUAL", "ARROZ' --", 0},
                      HostileValue{"CONTENDO", "*/ OR 1=1 /*", 0}, HostileValue{"IGUAL", "x\" OR \"1\"=\"1", 0},
                      HostileValue{"DENTRO", "'ARROZ'') OR 1=1 --'", 0},
                      HostileValue{"DENTRO", "'ARROZ', ''' OR ''1''=''1'", 1}));

// MontaCriterios needs only a dataset that describes the fields, so an in-memory one can carry a
// name no table here has. The quote inside A"B is doubled within the quoted identifier. CONECTOR
// stays unset because the first criterion is written without one.
TEST_F(FiltroTest, FieldNamesAreQuotedIdentifiers) {
    TF_FiltroGlobal2 dialog;
    db::Dataset fields;
    fields.addField("A\"B", db::FieldType::Text);
    fields.createDataset();
    dialog.Q_Criterio.append();
    dialog.Q_Criterio.fieldByName("CAMPO").setValue(db::Value("A\"B"));
    dialog.Q_Criterio.fieldByName("OPERADOR").setValue(db::Value("IGUAL"));
    dialog.Q_Criterio.fieldByName("VALOR1").setValue(db::Value("x"));
    dialog.Q_Criterio.post();
    EXPECT_EQ(dialog.MontaCriterios(fields),
              (QStringList{"/* Clausula WHERE */", "WHERE ", "  \"A\"\"B\" = 'x'"}));
}

struct WrittenCase {
    const char* name;
    Criterio criterio;
    const char* line;  // the second criterion's line, after the first "CODIGO = 1"
};

class WrittenLines : public FiltroTest, public ::testing::WithParamInterface<WrittenCase> {};

// Builds the lines without showing the dialog or running the statement. The first criterion opens
// with two blanks; the second puts AND or OR in front of them.
TEST_P(WrittenLines, ConnectorFieldOperatorAndValue) {
    const WrittenCase& c = GetParam();
    TF_FiltroGlobal2 dialog;
    addCriterio(dialog, {"E", "CODIGO", "IGUAL", "1", nullptr});
    addCriterio(dialog, c.criterio);
    EXPECT_EQ(dialog.MontaCriterios(*q),
              (QStringList{"/* Clausula WHERE */", "WHERE ", "  \"CODIGO\" = 1", QString::fromUtf8(c.line)}));
}

// Spacing is part of the comparison, such as the blank after IS NULL. The blanks around " abc "
// are trimmed before the wildcards are added, whereas numbers go out as typed: "3." stays "3.".
INSTANTIATE_TEST_SUITE_P(
    Operators, WrittenLines,
    ::testing::Values(
        WrittenCase{"or_contains", {"OU", "DESCRICAO", "CONTENDO", " abc ", nullptr}, "OR  \"DESCRICAO\" LIKE '%abc%'"},
        WrittenCase{"starts", {"E", "DESCRICAO", "INICIADO", "A", nullptr}, "AND  \"DESCRICAO\" LIKE 'A%'"},
        WrittenCase{"ends", {"E", "DESCRICAO", "FINALIZADO", "A", nullptr}, "AND  \"DESCRICAO\" LIKE '%A'"},
        WrittenCase{"different", {"E", "VALOR", "DIFERENTE", "-2.5", nullptr}, "AND  \"VALOR\" <> -2.5"},
        WrittenCase{"greater_equal", {"E", "VALOR", "MAIOR IGUAL", "3", nullptr}, "AND  \"VALOR\" >= 3"},
        WrittenCase{"point_last", {"E", "VALOR", "MENOR", "3.", nullptr}, "AND  \"VALOR\" < 3."},
        WrittenCase{"point_first", {"E", "VALOR", "MAIOR", "-.5", nullptr}, "AND  \"VALOR\" > -.5"},
        WrittenCase{"is_null", {"E", "VALOR", "NULO", nullptr, nullptr}, "AND  \"VALOR\" IS NULL "},
        WrittenCase{"between_texts", {"OU", "DESCRICAO", "ENTRE", "A", "B"}, "OR  \"DESCRICAO\" BETWEEN 'A' AND 'B'"},
        WrittenCase{"in_numbers", {"E", "CODIGO", "DENTRO", "1,2,3", nullptr}, "AND  \"CODIGO\" IN (1,2,3)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FiltroTest, NewCriterionStartsWithAndEqualOnTheFirstField) {
    ScriptedModals modals;
    TF_FiltroGlobal2 dialog;
    modals.drivers.push_back([&](QDialog& d) {
        // Clicked inside the driver, while Filtro is running on q, whose first column is CODIGO.
        dialog.B_Insere->click();
        EXPECT_EQ(dialog.Q_Criterio.fieldByName("CONECTOR").asString(), "E");
        EXPECT_EQ(dialog.Q_Criterio.fieldByName("OPERADOR").asString(), "IGUAL");
        EXPECT_EQ(dialog.Q_Criterio.fieldByName("CAMPO").asString(), "CODIGO");
        return int(QDialog::Rejected);
    });
    dialog.Filtro(*q);
    EXPECT_FALSE(dialog.OK);
}

// The parameter sits inside the subquery and the filter outside it. VALOR above 5 keeps codes 1, 2
// and 4, and a capital A then leaves 1 and 2. Code 10 also contains an A, but its VALOR of 3 shows
// that the bound 5 still applies.
TEST_F(FiltroTest, TheFilterCarriesTheQuerysParameterValues) {
    ScriptedMessages msgs;
    q->close();
    q->setSql(QStringList{"SELECT * FROM (", "SELECT CODIGO, DESCRICAO, VALOR, DATA FROM PRODUTO_TESTE",
                          "WHERE VALOR > :MINIMO", ") T", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                          "ORDER BY CODIGO"});
    // Bound after the statement that names the parameter and before open runs it.
    q->bind("MINIMO", db::Value(5));
    q->open();
    ASSERT_TRUE(filtra({{"E", "DESCRICAO", "CONTENDO", "A", nullptr}}));
    EXPECT_EQ(codigos(), (QList<std::int64_t>{1, 2}));
    EXPECT_TRUE(msgs.shown.empty());
}

struct TrocaOperador {
    const char* para;
    const char* valor1;  // what the edits hold after the change
    const char* valor2;
};

class OperatorChange : public FiltroTest, public ::testing::WithParamInterface<TrocaOperador> {};

// Starts from ENTRE with 1 and 9. An operator with one value keeps the 1 and clears the 9; NULO
// clears both.
TEST_P(OperatorChange, ClearsTheValueEditsItDoesNotUse) {
    const TrocaOperador c = GetParam();
    TF_FiltroGlobal2 dialog;
    ScriptedModals modals;
    addCriterio(dialog, {"E", "VALOR", "ENTRE", "1", "9"});
    modals.drivers.push_back([&](QDialog&) {
        auto* operador = dialog.findChild<QComboBox*>("DBComboBox2");
        auto* v1 = dialog.findChild<QLineEdit*>("DBEdit1");
        auto* v2 = dialog.findChild<QLineEdit*>("DBEdit2");
        // Shows that the edit was filled, so an empty one later means it was cleared.
        EXPECT_EQ(v2->text(), "9");
        operador->setCurrentText(QString::fromLatin1(c.para));
        EXPECT_EQ(v1->text(), QString::fromLatin1(c.valor1));
        EXPECT_EQ(v2->text(), QString::fromLatin1(c.valor2));
        // Columns 3 and 4 are VALOR1 and VALOR2. The dataset is checked as well as the edits,
        // because the conditions are built from the dataset.
        EXPECT_EQ(dialog.Q_Criterio.valueAt(0, 3).toString(), QString::fromLatin1(c.valor1));
        EXPECT_EQ(dialog.Q_Criterio.valueAt(0, 4).toString(), QString::fromLatin1(c.valor2));
        return int(QDialog::Rejected);
    });
    dialog.Filtro(*q);
}

// The operator serves as the test name, so one with a blank, such as MAIOR IGUAL, would need
// another name here.
INSTANTIATE_TEST_SUITE_P(Operators, OperatorChange,
                         ::testing::Values(TrocaOperador{"IGUAL", "1", ""}, TrocaOperador{"NULO", "", ""},
                                           TrocaOperador{"MAIOR", "1", ""}),
                         [](const auto& info) { return std::string(info.param.para); });

// A computed column of an empty result has no type: a text value is a text literal, a number a number.
TEST_F(FiltroTest, AnUntypedColumnTakesTextOrNumbers) {
    ScriptedMessages msgs;
    q->close();
    q->setSql(QStringList{"SELECT * FROM (", "SELECT CODIGO, CASE WHEN VALOR > 5 THEN 'ALTO' END AS FAIXA,",
                          "       CODIGO * 2 AS DOBRO FROM PRODUTO_TESTE WHERE CODIGO > :LIMITE", ") T",
                          "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY CODIGO"});
    // No product has a code above 100, so the result is empty and gives the computed columns no
    // value to take a type from.
    q->bind("LIMITE", db::Value(100));
    q->open();
    ASSERT_EQ(q->fieldDef(1).type, db::FieldType::Unknown);
    EXPECT_TRUE(filtra({{"E", "FAIXA", "IGUAL", "ALTO", nullptr}}));
    EXPECT_TRUE(filtra({{"E", "DOBRO", "MAIOR", "4", nullptr}}));
    EXPECT_TRUE(msgs.shown.empty()) << msgs.texts().join('|').toStdString();
    // The same statement with rows: the values are those of the literals' kinds.
    q->close();
    // Now all five rows qualify. FAIXA is ALTO for codes 1, 2 and 4, and DOBRO exceeds 4 for 3, 4
    // and 10, so only 4 meets both. Written as the text '4', the limit would rank above every
    // integer in SQLite and nothing would match.
    q->bind("LIMITE", db::Value(0));
    q->open();
    EXPECT_TRUE(filtra({{"E", "FAIXA", "IGUAL", "ALTO", nullptr}, {"E", "DOBRO", "MAIOR", "4", nullptr}}));
    EXPECT_EQ(codigos(), (QList<std::int64_t>{4}));
}

} // namespace
