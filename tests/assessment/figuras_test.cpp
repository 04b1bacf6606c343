// What is typed is what is stored: amounts with cents in the credit-use dialog, numbers typed as text in the entry
// dialogs, credits that follow an edited base, a new assessment run before it was saved.
#include "assessment/fechamento/documentos_inconsistentes_form.h"
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "assessment/listas/dialogo_lancamento.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/core/decimal.h"
#include "tests/assessment/fechamento_fixture.h"
#include "tests/assessment/no_lancamento.h"

#include <QAbstractItemModel>
#include <map>

namespace {

using Tela = testing_assessment::TelaFechamento;
using testing_assessment::noLancamento;
using testing_assessment::Valores;
using Dialogo = TF_ApuracaoPISCOFINSDetalheResultadoApuracao;

/// Types into a data-aware edit of a form and leaves it, as a user does (the field gets the text, then the edit's
/// exit handler runs).
void digita(QWidget& form, const char* edit, const QString& texto) {
    auto* e = form.findChild<TDBEdit*>(QLatin1String(edit));
    ASSERT_NE(e, nullptr) << edit;
    e->setText(texto);
    e->writeToField();
    if (e->onExit) e->onExit();
}

QModelIndex celula(Dialogo& f, int row, const char* campo) {
    return f.cxGrid1DBTableView1->model()->index(row, f.Q_Resultado.fieldIndex(QLatin1String(campo)));
}

// ------------------------------------------------------------------------------------------ credits with cents

// October 2026 run with "&Apurar": its own PIS credits of type 01 are 28,53 (EX, the first row), 132,68 (MI) and
// 16,99 (NT). The first rows
// of the used amount read 0, a whole number: ticking 28,53 uses 28,53, typing 12,34 uses 12,34, and the balances
// keep their cents; the uses saved and the closing page carry them.
TEST(CreditosComCentavos, TickingTypingAndSavingKeepTheCents) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    std::map<QString, double> saldo, usado, final;
    QString rodape, atualNoFechamento;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& f = static_cast<Dialogo&>(form);
            f.show();
            std::map<QString, int> linha;
            for (int row = 0; row < f.Q_Resultado.recordCount(); ++row)
                if (f.Q_Resultado.valueAt(row, f.Q_Resultado.fieldIndex("TIPO_CREDITO")).toInt() == 1)
                    linha[f.Q_Resultado.valueAt(row, f.Q_Resultado.fieldIndex("RECEITA")).toString()] = row;
            QAbstractItemModel* m = f.cxGrid1DBTableView1->model();
            m->setData(celula(f, linha["EX"], "UTILIZAR"), Qt::Checked, Qt::CheckStateRole);
            m->setData(celula(f, linha["MI"], "UTILIZAR"), Qt::Checked, Qt::CheckStateRole);
            m->setData(celula(f, linha["MI"], "CREDITO_UTILIZADO"), QStringLiteral("12,34"), Qt::EditRole);
            for (const auto& [receita, row] : linha) {
                f.Q_Resultado.moveTo(row);
                saldo[receita] = f.Q_Resultado["SALDO"].asFloat();
                usado[receita] = f.Q_Resultado["CREDITO_UTILIZADO"].asFloat();
                final[receita] = f.Q_Resultado["SALDO_FINAL"].asFloat();
            }
            rodape = f.rodape["CREDITO_UTILIZADO"]->text();
            f.B_Grava->click();
            return int(QDialog::Accepted);
        });
        Tela::clica(d.lblDetalhesCreditoAtualPis);
        atualNoFechamento = d.findChild<TDBText*>("lblCREDITO_ATUAL_PIS")->text();
    });
    EXPECT_EQ(saldo, (std::map<QString, double>{{"EX", 28.53}, {"MI", 132.68}, {"NT", 16.99}}));
    EXPECT_EQ(usado, (std::map<QString, double>{{"EX", 28.53}, {"MI", 12.34}, {"NT", 0}}));
    EXPECT_EQ(final, (std::map<QString, double>{{"EX", 0}, {"MI", 120.34}, {"NT", 16.99}}));
    EXPECT_EQ(rodape, "40,87");
    EXPECT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();  // the run's question
    EXPECT_EQ(t.valor("SELECT GROUP_CONCAT(VALOR_CREDITO_UTILIZADO, ';') FROM (SELECT U.VALOR_CREDITO_UTILIZADO FROM "
                      "PC_UTILIZACAO_CREDITO U JOIN PC_APURACAO_CREDITO C ON C.ID_PC_APURACAO_CREDITO = "
                      "U.ID_PC_APURACAO_CREDITO WHERE C.ID_APURACAO_PIS_COFINS = :ID ORDER BY 1)",
                      {{"ID", t.id("2026-10-01")}})
                  .toString(),
              "12.34;28.53");
    EXPECT_EQ(atualNoFechamento, "40,87");
}

// ------------------------------------------------------------------------------------------ numbers typed

// A calculation-base adjustment of the first list row's kind, its rate typed "1,65" in its dialog, on a month whose
// list is empty (the rate column has read no value to take its type from): the rate is stored as a number, so the
// contribution summary adds it as the run does.
TEST(NumerosDigitados, RateTypedWithACommaIsStoredAsANumber) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    double resumoPagina = -1, resumoFechamento = -2;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            db::Dataset& ds = dlg.dados();
            for (const auto& [campo, valor] :
                 std::vector<std::pair<const char*, db::Value>>{{"CODIGO_TIPO_IMPOSTO", db::Value(3)},
                                                                {"TIPO_AJUSTE", db::Value(1)},
                                                                {"CODIGO_AJUSTE", db::Value(1)},
                                                                {"NUMERO_DOCUMENTO", db::Value("BC-1")},
                                                                {"DESCRICAO_AJUSTE", db::Value("Base")},
                                                                {"DATA", db::Value(QDate(2026, 10, 20))},
                                                                {"VALOR", db::Value(2000.0)},
                                                                {"CST", db::Value("01")}})
                ds[campo].setValue(valor);
            digita(form, "Edit_Aliquota", QStringLiteral("1,65"));
            dlg.B_Grava->click();
            const bool fechou = !form.isVisible();
            form.hide();
            return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControl2->setCurrentWidget(d.TSAjustesBC);
        d.ajustesBC.add->click();
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControl2->setCurrentWidget(d.TSResumo);
        db::Query& r = d.Q_ResumoApuracaoContribuicao;
        resumoPagina = 0;
        for (int row = 0; row < r.recordCount(); ++row) resumoPagina += r.valueAt(row, r.fieldIndex("VALOR_PIS")).toDouble();
        resumoFechamento = d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat();
    });
    EXPECT_EQ(t.valor("SELECT TYPEOF(ALIQUOTA) || ' ' || ALIQUOTA FROM PC_AJUSTE_CONTRIBUICAO_BC WHERE "
                      "NUMERO_DOCUMENTO = 'BC-1'")
                  .toString(),
              "real 1.65");
    EXPECT_NEAR(resumoFechamento, 198.00, 0.001);  // (10.000 + 2.000) x 1,65 %
    EXPECT_NEAR(resumoPagina, resumoFechamento, 0.001);
}

// ------------------------------------------------------------------------------------------ credits follow the base

struct CasoCredito {
    const char* nome;
    const char* tabela;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*lista;
    const char* edicaoValor;
    const char* valor;  // a new value of the row, as typed
    const char* dobro;  // twice that
};

class CreditoSegueABase : public ::testing::TestWithParam<CasoCredito> {};

// November's row edited twice in its dialog, its value typed anew each time: the second value is twice the first,
// and so is the credit stored (the stored credit of the row never stays).
TEST_P(CreditoSegueABase, EditedValueGivesTheCreditOfTheNewBase) {
    const CasoCredito& c = GetParam();
    Tela t;
    const QString tabela = QLatin1String(c.tabela);
    auto credito = [&] {
        return std::pair{t.valor(QStringLiteral("SELECT VALOR_PIS FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                                 {{"ID", t.id("2026-11-01")}})
                             .toDouble(),
                         t.valor(QStringLiteral("SELECT VALOR_COFINS FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela),
                                 {{"ID", t.id("2026-11-01")}})
                             .toDouble()};
    };
    const std::pair<double, double> original = credito();
    std::pair<double, double> metade, dobro;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const QString& valor : {QString::fromLatin1(c.valor), QString::fromLatin1(c.dobro)}) {
            t.modais.drivers.push_back([&, valor](QDialog& form) {
                auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
                form.show();
                digita(form, c.edicaoValor, valor);
                dlg.B_Grava->click();
                const bool fechou = !form.isVisible();
                form.hide();
                return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            (d.*c.lista).mod->click();
            (valor == QLatin1String(c.dobro) ? dobro : metade) = credito();
        }
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_GT(metade.first, 0);
    EXPECT_NE(metade, original);
    EXPECT_NEAR(dobro.first, 2 * metade.first, 0.011);
    EXPECT_NEAR(dobro.second, 2 * metade.second, 0.011);
}

INSTANTIATE_TEST_SUITE_P(
    Listas, CreditoSegueABase,
    ::testing::Values(CasoCredito{"OutrosCreditos", "PC_OUTROS_CREDITOS", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos,
                                  "DBEValor", "1000,00", "2000,00"},
                      CasoCredito{"Aquisicao", "PC_AQUISICAO_BEM", &TF_ApuracaoPISCOFINSDetalhe::aquisicao,
                                  "DBEValorAquisicao", "30000,00", "60000,00"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ earlier credits

// September's PIS credit of 165,00, as the run made it.
db::Value creditoPisDeSetembro(Tela& t) {
    return t.valor("SELECT C.ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO C JOIN APURACAO_PIS_COFINS A "
                   "ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS WHERE A.CODIGO_EMPRESA = 1 "
                   "AND A.DATA_INICIAL = '2026-09-01' AND C.CODIGO_TIPO_IMPOSTO = 3 AND C.VALOR_CREDITO_DISPONIVEL = 165");
}

// September's PIS credit of 165,00 with a refund request (PER) of 50,00 dated in October: October offers 115,00 of
// it, refuses 165,00, and the closing page shows the use and the request apart.
TEST(CreditosAnteriores, ARequestOfThePeriodLeavesLessToUse) {
    Tela t;
    const db::Value credito = creditoPisDeSetembro(t);
    ASSERT_FALSE(credito.isNull());
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_UTILIZACAO_CREDITO, ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, "
           "TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), :CREDITO, :ID, 'PER', 50.00, '2026-10-15')",
           {{"ID", t.id("2026-10-01")}, {"CREDITO", credito}});
    double saldo = -1, usado = -1, digitado = -1;
    QString anterior, pedidos;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& f = static_cast<Dialogo&>(form);
            f.show();
            EXPECT_TRUE(f.Q_Resultado.locate("ID_PC_APURACAO_CREDITO", credito));
            const int row = f.Q_Resultado.recNo();
            QAbstractItemModel* m = f.cxGrid1DBTableView1->model();
            m->setData(celula(f, row, "UTILIZAR"), Qt::Checked, Qt::CheckStateRole);
            f.Q_Resultado.moveTo(row);
            saldo = f.Q_Resultado["SALDO"].asFloat();
            usado = f.Q_Resultado["CREDITO_UTILIZADO"].asFloat();
            m->setData(celula(f, row, "CREDITO_UTILIZADO"), QStringLiteral("165,00"), Qt::EditRole);
            f.Q_Resultado.moveTo(row);
            digitado = f.Q_Resultado["CREDITO_UTILIZADO"].asFloat();
            f.B_Grava->click();
            return int(QDialog::Accepted);
        });
        Tela::clica(d.lblDetalhesCreditoAnteriorPis);
        anterior = d.findChild<TDBText*>("lblCREDITO_ANTERIOR_PIS")->text();
        pedidos = d.findChild<TDBText*>("lblCREDITO_GERAL_PIS_EXB")->text();
    });
    EXPECT_EQ(saldo, 115.00);
    EXPECT_EQ(usado, 115.00);
    EXPECT_EQ(digitado, 115.00) << "reset to the balance";
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!"});
    EXPECT_EQ(anterior, "115,00");
    EXPECT_EQ(pedidos, "50,00");
}

// The same request made by another session while the dialog is open, after 165,00 was ticked: the save is refused
// and nothing is stored; the dialog shows the balance as it now stands, and the 115,00 left can be used.
TEST(CreditosAnteriores, ARequestMadeMeanwhileRefusesTheSave) {
    Tela t;
    const db::Value credito = creditoPisDeSetembro(t);
    ASSERT_FALSE(credito.isNull());
    double saldoDepois = -1;
    QString anterior;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& f = static_cast<Dialogo&>(form);
            f.show();
            auto marca = [&] {
                EXPECT_TRUE(f.Q_Resultado.locate("ID_PC_APURACAO_CREDITO", credito));
                f.cxGrid1DBTableView1->model()->setData(celula(f, f.Q_Resultado.recNo(), "UTILIZAR"), Qt::Checked,
                                                        Qt::CheckStateRole);
            };
            marca();
            t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_UTILIZACAO_CREDITO, ID_PC_APURACAO_CREDITO, "
                   "ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES "
                   "(NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), :CREDITO, :ID, 'PER', 50.00, '2026-10-15')",
                   {{"ID", t.id("2026-10-01")}, {"CREDITO", credito}});
            f.B_Grava->click();
            EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
            EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO WHERE TIPO_UTILIZACAO = 'DESC' AND "
                              "ID_PC_APURACAO_CREDITO = :CREDITO", {{"CREDITO", credito}})
                          .toInt(),
                      0);
            EXPECT_TRUE(f.Q_Resultado.locate("ID_PC_APURACAO_CREDITO", credito));
            saldoDepois = f.Q_Resultado["SALDO"].asFloat();
            marca();
            f.B_Grava->click();
            return int(QDialog::Accepted);
        });
        Tela::clica(d.lblDetalhesCreditoAnteriorPis);
        anterior = d.findChild<TDBText*>("lblCREDITO_ANTERIOR_PIS")->text();
    });
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"O valor de crédito utilizado não pode ser maior que o valor do saldo! Por Favor Verifique!"});
    EXPECT_EQ(saldoDepois, 115.00);
    EXPECT_EQ(anterior, "115,00");
}

// On October's page of credit adjustments: a reduction of its PIS credit (MI, type 01) typed into the dialog,
// then "&Apurar" on the closing page.
void reduzCreditoPisDeOutubroEApura(Tela& t, const char* documento, double valor) {
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        d.PageControl3->setCurrentWidget(d.TSAjustesCreditos);
        noLancamento(t, {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"CODIGO_TIPO_RECEITA", db::Value(1)},
                         {"CODIGO_TIPO_CREDITO", db::Value(1)}, {"TIPO_AJUSTE", db::Value(0)},
                         {"CODIGO_AJUSTE", db::Value(6)}, {"NUMERO_DOCUMENTO", db::Value(documento)},
                         {"DATA", db::Value(QDate(2026, 10, 20))}, {"VALOR", db::Value(valor)},
                         {"ALIQUOTA", db::Value(1.65)}});
        d.ajustesCreditos.add->click();
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
    });
}

// October run, its PIS credit (MI, type 01) of 132,68 used by November in 5,00; a credit adjustment then takes
// 131,68 off it: the new run is refused, naming November, and October's credit stays as it was.
TEST(CreditoUsadoDepois, ARunThatLeavesALaterUseAboveItsCreditIsRefused) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
    const QString credito = "SELECT ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID "
                            "AND CODIGO_TIPO_IMPOSTO = 3 AND CODIGO_TIPO_RECEITA = 1 AND CODIGO_TIPO_CREDITO = 1";
    const db::Value id = t.valor(credito, {{"ID", t.id("2026-10-01")}});
    ASSERT_FALSE(id.isNull());
    t.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_UTILIZACAO_CREDITO, ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, "
           "TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), :C, :N, 'DESC', 5.00, '2026-11-30')",
           {{"C", id}, {"N", t.id("2026-11-01")}});
    t.agora = t.agora.addSecs(3600);
    t.mensagens.answers = {ui::MsgResult::Yes};
    reduzCreditoPisDeOutubroEApura(t, "R-1", 131.68);
    ASSERT_FALSE(t.mensagens.texts().isEmpty());
    EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
              "O crédito de PIS MI do tipo 01 deste período ficaria com 1,00, menos do que já foi utilizado dele "
              "(5,00), inclusive na apuração de 11/2026. Desfaça a utilização de 11/2026 antes de apurar este "
              "período novamente.");
    EXPECT_EQ(t.valor("SELECT VALOR_CREDITO_DISPONIVEL FROM PC_APURACAO_CREDITO WHERE ID_PC_APURACAO_CREDITO = :C",
                      {{"C", id}})
                  .toDouble(),
              132.68);
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CREDITO WHERE NUMERO_DOCUMENTO = 'R-1'").toInt(), 1)
        << "the adjustment stays for the user to correct";
}

// ------------------------------------------------------------------------------------------ percentages of the run

// October never run, its credits page loaded with the returns deducted, then "Deduzir Devolução Vendas" unticked
// and the month run: the credit summary shows, per destination, the credits the run stored with the percentages it
// read then (PIS of type 01: 133,26 MI, 15,71 NT, 29,23 EX).
TEST(PercentuaisDaApuracao, CreditSummaryShowsWhatTheRunStored) {
    Tela t;
    t.exec("UPDATE APURACAO_PIS_COFINS SET DATA_APURACAO = NULL, USUARIO_APURACAO = NULL WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"ID", t.id("2026-10-01")}});
    t.lista->B_Localiza->click();
    t.mensagens.answers = {ui::MsgResult::Yes};
    std::map<QString, double> mostrado;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        d.PageControl1->setCurrentWidget(d.tbsParametros);
        ASSERT_TRUE(d.grbComposicaoReceitaBruta->isEnabled());
        d.dbcDeduzirDevolucaoVenda->clickTo(false);
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        db::Query& q = d.Q_Creditos_base_credito;
        for (int row = 0; row < q.recordCount(); ++row)
            for (const char* c : {"VALOR_PIS_TR", "VALOR_PIS_NT", "VALOR_PIS_EX", "VALOR_COFINS_TR", "VALOR_COFINS_NT",
                                  "VALOR_COFINS_EX"})
                mostrado[c] += q.valueAt(row, q.fieldIndex(c)).toDouble();
    });
    auto armazenado = [&](int imposto, int receita, const char* tipo) {
        return t.valor(QStringLiteral("SELECT ROUND(COALESCE(SUM(VALOR_CREDITO_DISPONIVEL), 0), 2) FROM PC_APURACAO_CREDITO "
                                      "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_TIPO_IMPOSTO = :I AND "
                                      "CODIGO_TIPO_RECEITA = :R %1")
                           .arg(QLatin1String(tipo)),
                       {{"ID", t.id("2026-10-01")}, {"I", imposto}, {"R", receita}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(armazenado(3, 1, "AND CODIGO_TIPO_CREDITO = 1"), 133.26);
    EXPECT_DOUBLE_EQ(armazenado(3, 2, "AND CODIGO_TIPO_CREDITO = 1"), 15.71);
    EXPECT_DOUBLE_EQ(armazenado(3, 3, "AND CODIGO_TIPO_CREDITO = 1"), 29.23);
    const std::pair<const char*, int> colunas[] = {{"VALOR_PIS_TR", 1}, {"VALOR_PIS_NT", 2}, {"VALOR_PIS_EX", 3}};
    for (const auto& [coluna, receita] : colunas) {
        EXPECT_NEAR(mostrado[coluna], armazenado(3, receita, ""), 0.001) << coluna;
        EXPECT_NEAR(mostrado[QString::fromLatin1(coluna).replace("PIS", "COFINS")], armazenado(4, receita, ""), 0.001)
            << coluna;
    }
}

// October as the demo has it, on the credits summary: each credit line is its base times its rate, and the cent its
// rounding leaves against its bases' own figures goes to its largest base, so no credit base shows a credit of a
// destination it has no base in (NT of type 1: 13,41 + 3,59 of the bases, 16,99 the line; the 13,41 shows 13,40).
TEST(ResumoCreditos, TheLinesCentGoesToItsLargestBase) {
    Tela t;
    std::map<QString, QString> nt;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        d.PageControl3->setCurrentWidget(d.TSResumoCreditos);
        db::Query& q = d.Q_Creditos_base_credito;
        for (int row = 0; row < q.recordCount(); ++row) {
            if (q.valueAt(row, q.fieldIndex("ORDEM")).toInt() != 0) continue;
            const QString linha = q.valueAt(row, q.fieldIndex("CODIGO_TIPO_CREDITO")).toString() + "/" +
                                  q.valueAt(row, q.fieldIndex("CODIGO_BASE_CREDITO")).toString().trimmed();
            for (const char* c : {"VALOR_PIS_TR", "VALOR_PIS_NT", "VALOR_PIS_EX", "VALOR_COFINS_TR", "VALOR_COFINS_NT",
                                  "VALOR_COFINS_EX"})
                EXPECT_GE(q.valueAt(row, q.fieldIndex(c)).toDouble(), 0) << c << " " << linha.toStdString();
            nt[linha] = decimal::format(q.valueAt(row, q.fieldIndex("VALOR_PIS_NT")).toDouble(), 2, ',', '.');
        }
    });
    EXPECT_EQ(nt["1/1"], "0,00");
    EXPECT_EQ(nt["1/2"], "13,40");
    EXPECT_EQ(nt["1/4"], "3,59");
}

// ------------------------------------------------------------------------------------------ negative documents

// October with its untaxed sale 5002 entered as -20.000,00: "&Apurar" runs nothing (no credit is stored, none
// negative), shows the warning and lists the document with why.
TEST(DocumentoNegativo, KeepsTheMonthFromBeingRunAndIsListed) {
    Tela t;
    t.exec("UPDATE NOTA_FISCAL SET VALOR_TOTAL = -20000 WHERE ID_NOTA_FISCAL = 406006");
    t.exec("UPDATE ITEM_NOTA SET TOTAL_ITEM = -20000, TOTAL_RATEIO = -20000 WHERE ID_ITEM_NOTA = 155");
    t.mensagens.answers = {ui::MsgResult::Yes};
    bool aviso = false;
    QStringList linhas;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();
        aviso = d.pnlPeriodoInconsistencia->isVisible();
        t.modais.drivers.push_back([&](QDialog& f) {
            f.show();
            db::Query& q = static_cast<TF_Documentos_InconsistentesPISCOFINS&>(f).Q_DocumentosInconsistentes;
            for (q.first(); !q.eof(); q.next())
                linhas << q["DOCUMENTO"].asString() + "|" + q["DESCRICAO_INCONSISTENCIA"].asString();
            return int(QDialog::Accepted);
        });
        d.btnVisualizarDocInconsistencias->click();
    });
    EXPECT_TRUE(aviso);
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << "no question: nothing is run";
    EXPECT_EQ(linhas, QStringList{"5002|Documento com valor negativo"});
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID",
                      {{"ID", t.id("2026-10-01")}})
                  .toInt(),
              0);
}

// A credit adjustment that takes more off October's PIS credit (MI, type 01, 132,68) than it has: the run refuses
// it, naming it, and stores no credit, so none is ever negative.
TEST(CreditoNegativo, AReductionLargerThanTheCreditRefusesTheRun) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    reduzCreditoPisDeOutubroEApura(t, "R-2", 132.69);
    ASSERT_FALSE(t.mensagens.texts().isEmpty());
    EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
              "Os ajustes de redução do crédito de PIS MI do tipo 01 (alíquota 1,6500 %), de 132,69, são maiores que o "
              "crédito apurado com seus acréscimos, de 132,68. Corrija os ajustes antes de apurar o período.");
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID OR "
                      "VALOR_CREDITO_DISPONIVEL < 0",
                      {{"ID", t.id("2026-10-01")}})
                  .toInt(),
              0);
}

// ------------------------------------------------------------------------------------------ cumulative returns

// October under the cumulative regime: its sale owes PIS 165,00 at 1,65 %, and its returns at that rate come to
// 16,50 + 150,00 = 166,50. The run does not leave them out: it refuses, naming them, and stores nothing.
TEST(DevolucoesCumulativas, LargerThanTheirLineRefuseTheRun) {
    Tela t;
    t.exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"ID", t.id("2026-10-01")}});
    t.exec("INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, MODELO, NUMERO_DOCUMENTO, "
           "DATA_EMISSAO, DATA_SAIDA_ENTRADA, NOTA_DEVOLUCAO) VALUES (9201, 1, 0, 0, '55', '813', '2026-10-25', "
           "'2026-10-25', 1)");
    t.exec("INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, "
           "BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, TOTAL_ITEM) VALUES (9201, '01', 9090.91, 1.65, 150, "
           "'01', 1000, 7.6, 76, 1000)");
    t.lista->B_Localiza->click();
    const QString antes = t.valor("SELECT COUNT(*) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID",
                                  {{"ID", t.id("2026-10-01")}})
                              .toString();
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
    ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
              "As devoluções de vendas de PIS de 166,50 à alíquota de 1,6500 % são maiores que a contribuição da sua "
              "linha no período, de 165,00. Corrija as devoluções antes de apurar o período.");
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", t.id("2026-10-01")}})
                  .toString(),
              antes);
}

// ------------------------------------------------------------------------------------------ base adjustments

// October's sale is of situation 01 at 1,65 %; a calculation-base adjustment of PIS +1.000,00 typed for situation 02
// at that rate belongs to the same contribution line: the run, the contribution summary (on the line's row) and
// the closing page all owe (10.000,00 + 1.000,00) x 1,65 % = 181,50.
TEST(AjusteDeBase, OfASituationWithoutSalesCountsOnItsRateLineEverywhere) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    double pagina = -1, fechamento = -1, ajusteNaLinha = -1;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        noLancamento(t, {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(1)},
                         {"NUMERO_DOCUMENTO", db::Value("BC-2")}, {"DESCRICAO_AJUSTE", db::Value("Base")},
                         {"DATA", db::Value(QDate(2026, 10, 20))}, {"VALOR", db::Value(1000.0)}, {"CST", db::Value("02")},
                         {"ALIQUOTA", db::Value(1.65)}});
        d.ajustesBC.add->click();
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        fechamento = d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat();
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& r = d.Q_ResumoApuracaoContribuicao;
        pagina = 0;
        for (int row = 0; row < r.recordCount(); ++row) {
            pagina += r.valueAt(row, r.fieldIndex("VALOR_PIS")).toDouble();
            if (r.valueAt(row, r.fieldIndex("CST_PIS")).toString() == "01")
                ajusteNaLinha = r.valueAt(row, r.fieldIndex("BASE_AJUSTES_PIS")).toDouble();
        }
    });
    EXPECT_DOUBLE_EQ(fechamento, 181.50);
    EXPECT_DOUBLE_EQ(pagina, 181.50);
    EXPECT_DOUBLE_EQ(ajusteNaLinha, 1000.00);
    EXPECT_DOUBLE_EQ(t.valor("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID AND "
                             "CODIGO_TIPO_IMPOSTO = 3",
                             {{"ID", t.id("2026-10-01")}})
                         .toDouble(),
                     181.50);
}

// October's sale of 10.000,00 (situation 01) with a PIS base raised by 1.234,56 and a COFINS base lowered by 333,33:
// the adjusted bases owe 11.234,56 x 1,65 % = 185,37024 and 9.666,67 x 7,6 % = 734,66692, rounded to cents (one
// down, one up) alike on the summary's row, on the closing page and in what the run stores.
TEST(AjusteDeBase, ContributionOnTheAdjustedBaseIsRoundedToCents) {
    Tela t;
    t.mensagens.answers = {ui::MsgResult::Yes};
    std::map<QString, double> pagina, fechamento;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        for (const auto& [imposto, tipo, valor, aliquota] :
             {std::tuple{3, 1, 1234.56, 1.65}, std::tuple{4, 0, 333.33, 7.6}}) {
            noLancamento(t, {{"CODIGO_TIPO_IMPOSTO", db::Value(imposto)}, {"TIPO_AJUSTE", db::Value(tipo)},
                             {"CODIGO_AJUSTE", db::Value(1)}, {"NUMERO_DOCUMENTO", db::Value("BC-3")},
                             {"DESCRICAO_AJUSTE", db::Value("Base")}, {"DATA", db::Value(QDate(2026, 10, 20))},
                             {"VALOR", db::Value(valor)}, {"CST", db::Value("01")}, {"ALIQUOTA", db::Value(aliquota)}});
            d.ajustesBC.add->click();
        }
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
        fechamento = {{"PIS", d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat()},
                      {"COFINS", d.Q_Resumo["VALOR_CONTRIBUICAO_COFINS"].asFloat()}};
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& r = d.Q_ResumoApuracaoContribuicao;
        ASSERT_TRUE(r.locate("CST_PIS", db::Value("01")));
        pagina = {{"PIS", r["VALOR_PIS"].asFloat()}, {"COFINS", r["VALOR_COFINS"].asFloat()}};
    });
    const std::map<QString, double> esperado = {{"PIS", 185.37}, {"COFINS", 734.67}};
    EXPECT_EQ(pagina, esperado);
    EXPECT_EQ(fechamento, esperado);
    for (const auto& [imposto, valor] : {std::pair{3, 185.37}, std::pair{4, 734.67}})
        EXPECT_DOUBLE_EQ(t.valor("SELECT SUM(VALOR_CONTRIBUICAO) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                 "AND CODIGO_TIPO_IMPOSTO = :I",
                                 {{"ID", t.id("2026-10-01")}, {"I", imposto}})
                             .toDouble(),
                         valor)
            << imposto;
}

// ------------------------------------------------------------------------------------------ a new assessment

// A new assessment, never saved, run with "&Apurar": the pending edit is saved first and the month is run.
TEST(ApurarNovo, SavesThePendingRecordAndRuns) {
    Tela t;
    t.exec("DELETE FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL >= '2026-10-01'");
    t.lista->B_Localiza->click();
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.digitaDataInicial(QStringLiteral("01/10/2026"));
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        d.b_Apurar->click();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja Realmente Processar a Apuração de 01/10/2026 a 31/10/2026?"});
    EXPECT_FALSE(t.id("2026-10-01").isNull()) << "the record was saved";
    EXPECT_FALSE(t.de("2026-10-01", "DATA_APURACAO").isNull()) << "and run";
    EXPECT_GT(t.valor("SELECT COUNT(*) FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", t.id("2026-10-01")}})
                  .toInt(),
              0);
}

} // namespace
