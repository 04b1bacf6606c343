// The filter dialog on the assessment list, run from the list's own button in its own modal loop: criteria
// typed into the dialog's controls against the list's own statement.
#include "forms/base/db_controls.h"
#include "forms/base/filtro_global2.h"
#include "platform/db/query.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <map>

using testing_assessment::ListaApuracao;
using testing_ui::onNextModal;
using testing_ui::RealModalLoops;

namespace {

struct Digitado {
    const char* campo;
    const char* operador;
    const char* valor;
};

/// Types a criterion into the last row of the dialog.
void digita(TF_FiltroGlobal2& d, const Digitado& c) {
    d.B_Insere->click();
    const auto campos = d.findChildren<QComboBox*>("DBComboBox1");
    const auto operadores = d.findChildren<QComboBox*>("DBComboBox2");
    const auto valores = d.findChildren<QLineEdit*>("DBEdit1");
    campos.last()->setCurrentText(QString::fromUtf8(c.campo));
    operadores.last()->setCurrentText(QString::fromUtf8(c.operador));
    valores.last()->setFocus();
    QTest::keyClicks(valores.last(), QString::fromUtf8(c.valor));
}

/// Runs the list's filter button; `passos` act on the dialog in its own loop, then OK is clicked.
void filtra(ListaApuracao& t, std::function<void(TF_FiltroGlobal2&)> passos) {
    RealModalLoops real;
    bool visto = false;
    onNextModal([&](QWidget& w) {
        auto* d = qobject_cast<TF_FiltroGlobal2*>(&w);
        ASSERT_NE(d, nullptr);
        visto = true;
        passos(*d);
        d->B_OK->click();
    });
    t.lista->B_Filtro->click();
    EXPECT_TRUE(visto);
}

QStringList inicios(ListaApuracao& t, const QString& where) {
    QStringList l;
    db::Query q;
    q.setSql("SELECT DATA_INICIAL FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND (" + where +
             ") ORDER BY DATA_INICIAL DESC");
    for (q.open(); !q.eof(); q.next()) l << q["DATA_INICIAL"].asDate().toString(Qt::ISODate);
    return l;
}

struct FiltroCase {
    const char* name;
    Digitado criterio;
    const char* where;  // the same rows, as the database selects them
};

class ListaFiltro : public ::testing::TestWithParam<FiltroCase> {};

TEST_P(ListaFiltro, SelectsTheRowsAndOkWithoutCriteriaClearsIt) {
    const FiltroCase& c = GetParam();
    ListaApuracao t;
    const QStringList todas = t.iniciosDaLista();
    filtra(t, [&](TF_FiltroGlobal2& d) { digita(d, c.criterio); });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    const QStringList esperado = inicios(t, QString::fromUtf8(c.where));
    EXPECT_FALSE(esperado.isEmpty());
    EXPECT_EQ(t.iniciosDaLista(), esperado);
    // The kept criterion comes back in the dialog; removing it and confirming clears the filter.
    filtra(t, [&](TF_FiltroGlobal2& d) {
        EXPECT_EQ(d.Q_Criterio.recordCount(), 1);
        d.findChildren<QLineEdit*>("DBEdit1").first()->setFocus();
        d.B_Remove->click();
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(t.iniciosDaLista(), todas);
}

INSTANTIATE_TEST_SUITE_P(
    Criterios, ListaFiltro,
    ::testing::Values(FiltroCase{"TextContaining", {"DESCRICAO", "CONTENDO", "Set"}, "DESCRICAO LIKE '%Set%'"},
                      FiltroCase{"KeyEqual", {"ID_APURACAO_PIS_COFINS", "IGUAL", "2"}, "ID_APURACAO_PIS_COFINS = 2"},
                      FiltroCase{"OpenPeriods", {"DATA_FECHAMENTO", "NULO", ""}, "DATA_FECHAMENTO IS NULL"},
                      FiltroCase{"ComputedColumn", {"DESCRICAO_TIPO_ESCRITURACAO", "IGUAL", "Original"},
                                 "TIPO_ESCRITURACAO = 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListaFiltroCasos, MinusRemovesTheFocusedCriterion) {
    ListaApuracao t;
    filtra(t, [&](TF_FiltroGlobal2& d) {
        digita(d, {"DESCRICAO", "CONTENDO", "Set"});
        digita(d, {"DATA_FECHAMENTO", "NULO", ""});
        d.findChildren<QLineEdit*>("DBEdit1").first()->setFocus();
        d.B_Remove->click();
    });
    EXPECT_EQ(t.iniciosDaLista(), inicios(t, "DATA_FECHAMENTO IS NULL"));
}

TEST(ListaFiltroCasos, AValueHoldingTheMarkerTextLeavesLaterFiltersWorking) {
    ListaApuracao t;
    filtra(t, [&](TF_FiltroGlobal2& d) { digita(d, {"DESCRICAO", "CONTENDO", "/* Clausula WHERE */"}); });
    EXPECT_TRUE(t.iniciosDaLista().isEmpty());
    filtra(t, [&](TF_FiltroGlobal2& d) {
        d.B_Remove->click();
        digita(d, {"ID_APURACAO_PIS_COFINS", "IGUAL", "2"});
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(t.iniciosDaLista(), inicios(t, "ID_APURACAO_PIS_COFINS = 2"));
}

TEST(ListaFiltroCasos, AnErrorWhileReadingKeepsTheOldRows) {
    ListaApuracao t;
    const QStringList todas = t.iniciosDaLista();
    // A kept criterion whose pattern the database refuses only while it reads rows.
    db::Dataset& k = t.lista->Q_Criterio_Filtro2;
    k.append();
    k["CONECTOR"].setValue(db::Value("E"));
    k["CAMPO"].setValue(db::Value("DESCRICAO"));
    k["OPERADOR"].setValue(db::Value("CONTENDO"));
    k["VALOR1"].setValue(db::Value(QString(60000, 'a')));
    k.post();
    filtra(t, [](TF_FiltroGlobal2&) {});
    EXPECT_EQ(t.mensagens.texts(), QStringList{QStringLiteral("Erro no Critério de Seleção!")});
    EXPECT_TRUE(t.lista->MainTable->active());
    EXPECT_EQ(t.iniciosDaLista(), todas);
}

/// The shown columns' widths, by field.
std::map<QString, int> larguras(TDBGrid* g) {
    std::map<QString, int> m;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (!g->isColumnHidden(c)) m[g->fieldNameOf(c)] = g->columnWidth(c);
    return m;
}

// On a 1280x720 screen the columns are as wide as their titles and values; a filter and a search keep their widths,
// also the one the user narrowed by dragging its title's edge.
TEST(ListaFiltroCasos, TheColumnsKeepTheirWidthsAfterFilterAndSearch) {
    ListaApuracao t;
    t.lista->setWindowState(Qt::WindowNoState);
    t.lista->resize(1280, 690);
    QApplication::processEvents();
    TDBGrid* g = t.lista->DBGrid1;
    QHeaderView* h = g->horizontalHeader();
    const int descricao = g->dataset()->fieldIndex("DESCRICAO");
    const int inicio = g->dataset()->fieldIndex("DATA_INICIAL");
    const QFontMetrics fm(g->font());
    for (int r = 0; r < g->model()->rowCount(); ++r)
        for (int c : {descricao, inicio})
            EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(g->model()->index(r, c).data().toString()) + 4) << c;
    int total = 0;
    for (const auto& [campo, largura] : larguras(g)) total += largura;
    EXPECT_LT(total, g->viewport()->width());  // the last column does not take the rest
    // The user narrows the period's start a little.
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(inicio) + h->sectionSize(inicio) - 1, 5));
    QTest::mouseMove(h->viewport(), QPoint(h->sectionViewportPosition(inicio) + h->sectionSize(inicio) - 11, 5));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(inicio) + h->sectionSize(inicio) - 11, 5));
    const std::map<QString, int> antes = larguras(g);
    filtra(t, [&](TF_FiltroGlobal2& d) { digita(d, {"DESCRICAO", "CONTENDO", "Set"}); });
    ASSERT_EQ(t.iniciosDaLista().size(), 1);
    EXPECT_EQ(larguras(g), antes);
    t.lista->B_Localiza->click();
    EXPECT_EQ(larguras(g), antes);
    filtra(t, [&](TF_FiltroGlobal2& d) { d.B_Remove->click(); });
    EXPECT_EQ(larguras(g), antes);
}

} // namespace
