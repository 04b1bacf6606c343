// The entry dialogs as a bookkeeper types into them, with real keys and clicks on the shown dialog: what was typed is
// not thrown away without the question "Dados alterados. Deseja gravar o registro?", Enter goes from field to field
// past the "..." search buttons, and a click into an empty date field takes the date from its first digit.
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_lancamentos.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QTest>
#include <QToolButton>

using testing_assessment::ListaApuracao;

/// Readable failures: texts print as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString kPergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");

/// Opens the assessment of that month (ISO start), runs `passos` on the detail form and closes it.
void naApuracao(ListaApuracao& t, const QString& inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    t.posiciona(inicio);
    t.noDetalhe(std::move(passos));
    t.lista->B_Altera->click();
}

/// Shows a dialog as the active window, so that the keys sent to its focused control move the focus as typed.
lancamentos::DialogoLancamento& mostraAtivo(QDialog& f) {
    f.show();
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    return static_cast<lancamentos::DialogoLancamento&>(f);
}

struct CasoDialogo {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*lista;
    const char* tabela;
    const char* valor;  // the amount typed
};

void PrintTo(const CasoDialogo& c, std::ostream* os) { *os << c.nome; }

class DialogoDaLista : public ::testing::TestWithParam<CasoDialogo> {};

// October 2026, whose lists are still empty: the amount typed is not lost without a question, by Esc or by "Sair",
// also after a save the validation refused. Cancel keeps the dialog on the row; No discards it.
TEST_P(DialogoDaLista, LeavingARowWithAnAmountTypedAsksFirst) {
    const CasoDialogo& c = GetParam();
    ListaApuracao t;
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela));
    const std::int64_t antes = t.erp.conn->scalar(contagem).toInt();
    bool vazia = false, abertoAposEsc = false, abertoAposRecusa = false, fechadoAposSair = false;
    double valorAposEsc = 0;
    QStringList aoSair, aposRecusa;
    naApuracao(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        vazia = (d.*c.lista).grid->dataset()->isEmpty();
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = mostraAtivo(f);
            auto* valor = qobject_cast<TDBEdit*>(dlg.controleDe(QLatin1String(c.valor)));
            EXPECT_NE(valor, nullptr);
            if (!valor) return int(QDialog::Rejected);
            valor->setFocus();
            QTest::keyClicks(valor, QStringLiteral("500,37"));
            QTest::keyClick(valor, Qt::Key_Tab);
            t.mensagens.answers = {ui::MsgResult::Cancel};
            QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
            abertoAposEsc = f.isVisible();
            valorAposEsc = dlg.dados()[c.valor].asFloat();
            aoSair = t.mensagens.texts();
            t.mensagens.shown.clear();
            t.mensagens.answers.clear();
            dlg.B_Grava->click();  // the row lacks what the list requires
            abertoAposRecusa = f.isVisible();
            t.mensagens.shown.clear();
            t.mensagens.answers = {ui::MsgResult::No};
            dlg.B_Sair->click();
            fechadoAposSair = !f.isVisible();
            aposRecusa = t.mensagens.texts();
            f.hide();
            return int(QDialog::Rejected);
        });
        (d.*c.lista).add->click();
    });
    EXPECT_TRUE(vazia) << "the month's list is empty";
    EXPECT_EQ(aoSair, QStringList{kPergunta}) << "Esc";
    EXPECT_TRUE(abertoAposEsc) << "Cancel keeps the dialog";
    EXPECT_EQ(valorAposEsc, 500.37);
    EXPECT_TRUE(abertoAposRecusa) << "the save was refused";
    EXPECT_EQ(aposRecusa, QStringList{kPergunta}) << "Sair after the refused save";
    EXPECT_TRUE(fechadoAposSair) << "No closes the dialog";
    EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes) << "nothing is stored";
}

// Enter from the first field through the whole dialog stops on every field it can edit and never on a "..."
// search button (whose space would open the search).
TEST_P(DialogoDaLista, EnterGoesFromFieldToFieldPastTheSearchButtons) {
    const CasoDialogo& c = GetParam();
    ListaApuracao t;
    QStringList botoesParados, camposPulados;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = mostraAtivo(f);
            QSet<QWidget*> paradas;
            dlg.FirstTabField->setFocus();
            for (int i = 0; i < 60; ++i) {
                QWidget* foco = dlg.focusWidget();
                if (!foco || (i > 0 && foco == dlg.FirstTabField)) break;
                paradas << foco;
                QTest::keyClick(foco, Qt::Key_Return);
            }
            for (QToolButton* b : dlg.ClientArea()->findChildren<QToolButton*>()) {
                if (b->text() == QLatin1String("...") && paradas.contains(b)) botoesParados << b->objectName();
            }
            for (QLineEdit* e : dlg.ClientArea()->findChildren<QLineEdit*>())
                if (e->isEnabled() && e->isVisible() && !e->isReadOnly() && !paradas.contains(e))
                    camposPulados << e->objectName();
            f.hide();
            return int(QDialog::Rejected);
        });
        (d.*c.lista).add->click();
    });
    EXPECT_EQ(botoesParados, QStringList());
    EXPECT_EQ(camposPulados, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Listas, DialogoDaLista,
    ::testing::Values(
        CasoDialogo{"AjustesContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "PC_AJUSTE_CONTRIBUICAO",
                    "VALOR"},
        CasoDialogo{"AjustesBC", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC", "VALOR"},
        CasoDialogo{"OutrasContribuicoes", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "PC_OUTRAS_CONTRIBUICOES",
                    "VALOR_OPERACAO"},
        CasoDialogo{"AjustesCreditos", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", "VALOR"},
        CasoDialogo{"OutrosCreditos", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                    "VALOR_OPERACAO"},
        CasoDialogo{"Aquisicao", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM", "VALOR_OPERACAO"},
        CasoDialogo{"Depreciacao", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", "VALOR_OPERACAO"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A row of other contributions typed straight through with Enter lands each value in its field.
TEST(DigitacaoCorrida, ARowTypedStraightThroughWithEnterLandsEachValueInItsField) {
    ListaApuracao t;
    std::map<QString, QString> linha;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = mostraAtivo(f);
            dlg.controleDe("ID_ENTIDADE")->setFocus();
            for (const char* texto : {"101", "05112026", "1.000,37", "01", "1,65", "7,6", "Aluguel de empilhadeira"}) {
                QWidget* foco = dlg.focusWidget();
                QTest::keyClicks(foco, QString::fromUtf8(texto));
                QTest::keyClick(foco, Qt::Key_Return);
            }
            for (const char* campo : {"ID_ENTIDADE", "DATA", "VALOR_OPERACAO", "CST_PIS", "ALIQUOTA_PIS", "ALIQUOTA_COFINS",
                                      "DESCRICAO"})
                linha[QString::fromLatin1(campo)] = dlg.dados()[campo].asString();
            f.hide();
            return int(QDialog::Rejected);
        });
        d.outrasContribuicoes.add->click();
    });
    EXPECT_EQ(linha, (std::map<QString, QString>{{"ID_ENTIDADE", "101"},
                                                 {"DATA", "05/11/2026"},
                                                 {"VALOR_OPERACAO", "1000,37"},
                                                 {"CST_PIS", "01"},
                                                 {"ALIQUOTA_PIS", "1,65"},
                                                 {"ALIQUOTA_COFINS", "7,6"},
                                                 {"DESCRICAO", "Aluguel de empilhadeira"}}));
    EXPECT_EQ(t.mensagens.texts(), QStringList());
}

// A click anywhere into an empty date field (its end, its middle) takes the typed date from the first digit.
TEST(DigitacaoCorrida, AClickIntoAnEmptyDateFieldTakesTheDateFromItsFirstPosition) {
    ListaApuracao t;
    QStringList datas;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = mostraAtivo(f);
            auto* data = qobject_cast<TDBDateEdit*>(dlg.controleDe("DATA"));
            EXPECT_NE(data, nullptr);
            if (!data) return int(QDialog::Rejected);
            for (const QPoint ponto : {QPoint(data->width() - 4, data->height() / 2), data->rect().center()}) {
                data->clear();
                dlg.dados()["DATA"].clear();
                QTest::mouseClick(data, Qt::LeftButton, {}, ponto);
                QTest::keyClicks(data, QStringLiteral("10112026"));
                QTest::keyClick(data, Qt::Key_Tab);
                datas << dlg.dados()["DATA"].asDate().toString(Qt::ISODate);
            }
            f.hide();
            return int(QDialog::Rejected);
        });
        d.ajustesContribuicao.add->click();
    });
    EXPECT_EQ(datas, (QStringList{"2026-11-10", "2026-11-10"}));
    EXPECT_EQ(t.mensagens.texts(), QStringList());
}

} // namespace
