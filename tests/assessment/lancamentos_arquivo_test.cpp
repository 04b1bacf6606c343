// What the entries of a month let into its EFD file, on the demo months of the file: a situation of the demo opens
// with its description and rates, a calculation-base adjustment needs a contribution line of its code and rate, and
// "G&erar Arquivo" refuses a month whose file would leave a field the guide makes obligatory empty, naming the
// record, the field and the row, and writes nothing.
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_lancamentos.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using Tela = testing_assessment::TelaFechamento;

void reabre(Tela& t, const char* inicio) {
    t.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL WHERE CODIGO_EMPRESA = "
           ":E AND DATA_INICIAL = :D",
           {{"E", t.empresa}, {"D", QString::fromLatin1(inicio)}});
    t.lista->B_Localiza->click();
}

// April 2020 of the wholesaler: its two other contributions of CST 02 (financial revenue at 0,65 % and 4 %, and
// at 2,1 % and 9,9 %) are listed, and one opens with its description and its rates, which stay editable.
TEST(OutrasContribuicoes, DifferentiatedRatesOfTheDemoOpenWithTheirRates) {
    Tela t(11);
    reabre(t, "2020-04-01");
    int linhas = -1;
    double pis = -1, cofins = -1;
    QString descricao;
    bool editaveis = false;
    t.noFechamento("2020-04-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.carregarContribuicao();
        linhas = d.Q_OutrasContribuicoes.recordCount();
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            pis = dlg.dados()["ALIQUOTA_PIS"].asFloat();
            cofins = dlg.dados()["ALIQUOTA_COFINS"].asFloat();
            descricao = dlg.dados()["DESCRICAO_SITUACAO_PIS_COFINS"].asString();
            editaveis = form.findChild<TDBEdit*>("DBEdit4")->isEnabled() && form.findChild<TDBEdit*>("DBEdit5")->isEnabled();
            form.hide();
            return int(QDialog::Rejected);
        });
        d.outrasContribuicoes.mod->click();
    });
    EXPECT_EQ(t.mensagens.texts(), QStringList{});
    EXPECT_EQ(linhas, 2);
    EXPECT_TRUE((pis == 0.65 && cofins == 4) || (pis == 2.1 && cofins == 9.9)) << pis << " " << cofins;
    EXPECT_EQ(descricao, "Operação Tributável com Alíquota Diferenciada");
    EXPECT_TRUE(editaveis);
}

// October 2026 of the associated company, reopened, under the cumulative regime: its sales at 0,65 % make a contribution
// line of code 51. A base adjustment left at the code the dialog proposes (01) would change nothing and is refused
// naming its code and rate; at code 51 it is stored.
TEST(AjustesBC, CumulativeMonthRefusesTheProposedNonCumulativeCode) {
    Tela t(3);
    QStringList primeira;
    bool fechou = false;
    t.noFechamento("2026-10-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });  // "&Reabrir"
    ASSERT_TRUE(t.de("2026-10-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join(" | ").toStdString();
    t.mensagens.shown.clear();
    t.posiciona("2026-10-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("DBLookupComboBox1")->chooseKey(db::Value(3)));
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("DBLookupComboBox2")->chooseKey(db::Value(1)));
            dlg.dados()["TIPO_AJUSTE"].setValue(db::Value(1));
            for (auto [nome, texto] : {std::pair{"DBNumEdit1", "120,35"}, std::pair{"Edit_Aliquota", "0,65"},
                                       std::pair{"DBEdit3", "01"}}) {
                auto* e = form.findChild<TDBEdit*>(nome);
                e->setText(QString::fromUtf8(texto));
                e->writeToField();
            }
            dlg.B_Grava->click();
            primeira = t.mensagens.texts();
            EXPECT_TRUE(form.isVisible()) << "the dialog stays on the row";
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("DBLookupComboBox3")->chooseKey(db::Value(51)));
            dlg.B_Grava->click();
            fechou = !form.isVisible();
            form.hide();
            return int(fechou ? QDialog::Accepted : QDialog::Rejected);
        });
        d.ajustesBC.add->click();
    });
    t.lista->B_Altera->click();
    ASSERT_EQ(primeira.size(), 1) << primeira.join(" | ").toStdString();
    EXPECT_EQ(primeira[0], "O ajuste da base de cálculo do PIS com o Código Contribuição 01 e a Alíquota 0,6500 % não "
                           "corresponde a nenhuma contribuição do período: nenhuma operação do período tem esse código "
                           "e essa alíquota, e o ajuste não mudaria nada. Por favor verifique!");
    EXPECT_TRUE(fechou) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(t.valor("SELECT GROUP_CONCAT(CODIGO_CONTRIBUICAO || ' ' || VALOR) FROM PC_AJUSTE_CONTRIBUICAO_BC WHERE "
                      "ID_APURACAO_PIS_COFINS = :ID AND VALOR = 120.35",
                      {{"ID", t.id("2026-10-01")}}),
              db::Value("51 120.35"));
}

struct CasoRegime {
    const char* nome;
    const char* preparo;   // the month's regime or the adjustment's code changed beforehand, if at all
    const char* mensagem;  // the refusal, or null when the change is stored
};

class AjusteContribuicaoRegime : public ::testing::TestWithParam<CasoRegime> {};

// April 2020 of the wholesaler, open, with its PIS reduction of code 02 at 0,65 % (3,25): changed to 3,45 in its
// dialog, it is stored while its code is of the month's regime, and refused, naming the code and both regimes,
// with the dialog left on the row and the stored value kept, when the code is of the other regime (the code would
// open a line the month does not have, which the file writes under the other regime's totals).
TEST_P(AjusteContribuicaoRegime, ACodeOfTheOtherRegimeIsRefused) {
    const CasoRegime& c = GetParam();
    Tela t(11);
    const db::Value id = t.id("2020-04-01");
    if (c.preparo) t.exec(QString::fromUtf8(c.preparo), {{"ID", id}});
    t.lista->B_Localiza->click();
    QStringList mensagens;
    bool ficou = false, achou = false;
    t.noFechamento("2020-04-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.carregarContribuicao();
        db::Dataset& ajustes = *d.ajustesContribuicao.grid->dataset();
        for (ajustes.first(); !ajustes.eof(); ajustes.next())
            if ((achou = ajustes["CODIGO_TIPO_IMPOSTO"].asInteger() == 3 && ajustes["VALOR"].asFloat() == 3.25)) break;
        if (!achou) return;
        t.mensagens.shown.clear();
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            auto* valor = form.findChild<TDBEdit*>("DBNumEdit1");
            valor->setText(QStringLiteral("3,45"));
            valor->writeToField();
            dlg.B_Grava->click();
            mensagens = t.mensagens.texts();
            ficou = form.isVisible();
            form.hide();
            return int(ficou ? QDialog::Rejected : QDialog::Accepted);
        });
        d.ajustesContribuicao.mod->click();
    });
    ASSERT_TRUE(achou);
    const db::Value guardado = t.valor("SELECT GROUP_CONCAT(VALOR) FROM PC_AJUSTE_CONTRIBUICAO WHERE "
                                       "ID_APURACAO_PIS_COFINS = :ID AND CODIGO_TIPO_IMPOSTO = 3 AND NUMERO_DOCUMENTO = "
                                       "'EXT 0420'",
                                       {{"ID", id}});
    if (!c.mensagem) {
        EXPECT_EQ(mensagens, QStringList{});
        EXPECT_FALSE(ficou);
        EXPECT_EQ(guardado, db::Value("3.45"));
        return;
    }
    EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    EXPECT_TRUE(ficou) << "the dialog stays on the row";
    EXPECT_EQ(guardado, db::Value("3.25"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AjusteContribuicaoRegime,
    ::testing::Values(
        CasoRegime{"CodeOfTheMonthsRegime", nullptr, nullptr},
        CasoRegime{"NonCumulativeCodeInACumulativeMonth",
                   "UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = :ID",
                   "O ajuste da contribuição do PIS com o Código Contribuição 02 é do regime não cumulativo, e o "
                   "período é apurado no regime cumulativo: nenhuma contribuição do período tem esse código. Por "
                   "favor verifique!"},
        CasoRegime{"CumulativeCodeInANonCumulativeMonth",
                   "UPDATE PC_AJUSTE_CONTRIBUICAO SET CODIGO_CONTRIBUICAO = 52 WHERE ID_APURACAO_PIS_COFINS = :ID",
                   "O ajuste da contribuição do PIS com o Código Contribuição 52 é do regime cumulativo, e o período "
                   "é apurado no regime não cumulativo: nenhuma contribuição do período tem esse código. Por favor "
                   "verifique!"},
        CasoRegime{"EitherCodeUnderBothRegimes",
                   "UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 3 WHERE ID_APURACAO_PIS_COFINS = :ID",
                   nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

struct CasoObrigatorio {
    const char* nome;
    const char* mes;
    const char* preparo;
    QStringList mensagem;  // fragments of the error's text
};

class GerarArquivoObrigatorio : public ::testing::TestWithParam<CasoObrigatorio> {};

// The data of the month the file needs, taken away as an older version of the dialogs or the chart of accounts
// left it: "G&erar Arquivo" writes no file, keeps the stamp, and says which record, field and row.
TEST_P(GerarArquivoObrigatorio, RefusesNamingRecordFieldAndRow) {
    const CasoObrigatorio& c = GetParam();
    Tela t(11);
    for (const QString& sql : QString::fromUtf8(c.preparo).split(';', Qt::SkipEmptyParts)) t.exec(sql);
    const db::Value carimbo = t.de(QString::fromLatin1(c.mes), "DATA_GERACAO_EFD");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("efd.txt");
    t.noFechamento(QString::fromLatin1(c.mes), [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.edtCaminhoEFD->setText(arquivo);
        d.b_GerarArquivo->click();
    });
    const QString textos = t.mensagens.texts().join(" | ");
    EXPECT_TRUE(t.mensagens.texts().contains("Erro ao tentar gerar o arquivo!")) << textos.toStdString();
    EXPECT_FALSE(t.mensagens.texts().contains("Processamento Concluído!")) << textos.toStdString();
    for (const QString& parte : c.mensagem) EXPECT_TRUE(textos.contains(parte)) << textos.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(t.de(QString::fromLatin1(c.mes), "DATA_GERACAO_EFD"), carimbo);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GerarArquivoObrigatorio,
    ::testing::Values(
        // A product whose classification has no revenue nature: its untaxed revenue has none in M410/M810.
        CasoObrigatorio{"ReceitaSemNatureza", "2012-05-01",
                        "UPDATE CLASSIFICACAO_FISCAL SET ID_NATUREZA_RECEITA_PIS_COFINS = NULL; "
                        "DELETE FROM CLASSIFICACAO_FISCAL_PC",
                        {"Registro M410", "o campo 2 (NAT_REC) é obrigatório e está vazio"}},
        // An account without group: 0500 has no nature of account (layout 003 on).
        CasoObrigatorio{"ContaSemGrupo", "2014-04-01",
                        "UPDATE CONTA_CONTABIL SET GRUPO_CONTAS = NULL WHERE CODIGO_EMPRESA = 11 AND CONTA = 410101",
                        {"Registro 0500", "(COD_NAT_CC) é obrigatório e está vazio"}},
        // Fixed assets stored without group or use.
        CasoObrigatorio{"DepreciacaoSemGrupo", "2012-05-01", "UPDATE PC_DEPRECIACAO SET IDENTIFICACAO_BEM = NULL",
                        {"Registro F120", "(IDENT_BEM_IMOB) é obrigatório e está vazio"}},
        CasoObrigatorio{"DepreciacaoSemUtilizacao", "2012-05-01", "UPDATE PC_DEPRECIACAO SET INDICADOR_UTILIZACAO = NULL",
                        {"Registro F120", "(IND_UTIL_BEM_IMOB) é obrigatório e está vazio"}},
        CasoObrigatorio{"AquisicaoSemGrupo", "2012-05-01", "UPDATE PC_AQUISICAO_BEM SET IDENTIFICACAO_BEM = NULL",
                        {"Registro F130", "(IDENT_BEM_IMOB) é obrigatório e está vazio"}}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
