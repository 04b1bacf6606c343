// The filter dialog on the assessment list, run from the list's own button in its own modal loop: criteria
// typed into the dialog's controls against the list's own statement.
#include "forms/base/filtro_global2.h"
#include "platform/db/query.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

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

} // namespace
