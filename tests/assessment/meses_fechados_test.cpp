// The demo's closed months are what the module's run and closing make of their documents and entries: reopened
// on the closing page from the latest, run again with "&Apurar" and closed again in order, every month shows the
// figures it was closed with and the run stores the same contributions, credits, bases and uses.
#include "assessment/apuracao_detalhe_form.h"
#include "forms/base/db_field_controls.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tela = testing_assessment::TelaFechamento;

// What the run and the closing stored for the company's months, without keys.
QString resultados(Tela& t) {
    const QString contribuicoes =
        t.valor("SELECT GROUP_CONCAT(L, ';') FROM (SELECT A.DATA_INICIAL || ' ' || C.CODIGO_TIPO_IMPOSTO || ' ' || "
                "C.CODIGO_CONTRIBUICAO || ' ' || PRINTF('%.4f %.2f %.2f %.2f', C.ALIQUOTA, C.RECEITA_BRUTA, C.BASE_CALCULO, "
                "C.VALOR_CONTRIBUICAO) AS L FROM PC_CONTRIBUICAO C JOIN APURACAO_PIS_COFINS A "
                "ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS WHERE A.CODIGO_EMPRESA = :E ORDER BY L)",
                {{"E", t.empresa}})
            .toString();
    const QString creditos =
        t.valor("SELECT GROUP_CONCAT(L, ';') FROM (SELECT A.DATA_INICIAL || ' ' || C.CODIGO_TIPO_IMPOSTO || ' ' || "
                "C.CODIGO_TIPO_RECEITA || ' ' || C.CODIGO_TIPO_CREDITO || ' ' || PRINTF('%.4f %.2f %.2f %.2f %.2f %.2f', "
                "C.ALIQUOTA, C.BASE_CALCULO, C.VALOR_CREDITO_APURADO, C.VALOR_AJUSTE_ACRESCIMO, C.VALOR_AJUSTE_REDUCAO, "
                "C.VALOR_CREDITO_DISPONIVEL) || ' [' || COALESCE((SELECT GROUP_CONCAT(B, ',') FROM (SELECT "
                "D.CODIGO_BASE_CREDITO || '/' || D.CODIGO_SITUACAO_PIS_COFINS || PRINTF('/%.2f/%.2f', D.BASE_CALCULO, "
                "D.BASE_CALCULO_PIS_COFINS) AS B FROM PC_APURACAO_CREDITO_DETALHE D WHERE D.ID_PC_APURACAO_CREDITO = "
                "C.ID_PC_APURACAO_CREDITO ORDER BY B)), '') || '] [' || COALESCE((SELECT GROUP_CONCAT(U, ',') FROM "
                "(SELECT U.TIPO_UTILIZACAO || PRINTF(' %.2f ', U.VALOR_CREDITO_UTILIZADO) || U.PERIODO_UTILIZACAO AS U "
                "FROM PC_UTILIZACAO_CREDITO U WHERE U.ID_PC_APURACAO_CREDITO = C.ID_PC_APURACAO_CREDITO ORDER BY U)), '') "
                "|| ']' AS L FROM PC_APURACAO_CREDITO C JOIN APURACAO_PIS_COFINS A "
                "ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS WHERE A.CODIGO_EMPRESA = :E ORDER BY L)",
                {{"E", t.empresa}})
            .toString();
    return contribuicoes + "\n" + creditos;
}

// The closing page's result of the month, as shown.
std::map<QString, QString> resultadoMostrado(TF_ApuracaoPISCOFINSDetalhe& d) {
    std::map<QString, QString> r;
    for (const char* tributo : {"PIS", "COFINS"})
        for (const char* c : {"VALOR_CONTRIBUICAO_%1", "VALOR_CONT_%1_CUMULATIVO", "CREDITO_ATUAL_%1", "CREDITO_ANTERIOR_%1",
                              "TOTAL_%1_DEVIDO"}) {
            const QString coluna = QString::fromLatin1(c).arg(QLatin1String(tributo));
            if (auto* l = d.findChild<TDBText*>(QStringLiteral("lbl") + coluna)) r[coluna] = l->text();
        }
    return r;
}

class MesesFechados : public ::testing::TestWithParam<int> {};

TEST_P(MesesFechados, ReopenedLatestFirstRunAgainAndClosedAgainKeepTheirFigures) {
    Tela t(GetParam());
    const QStringList meses = t.valor("SELECT GROUP_CONCAT(DATA_INICIAL, ',') FROM (SELECT DATA_INICIAL FROM "
                                      "APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :E AND DATA_FECHAMENTO IS NOT NULL "
                                      "ORDER BY DATA_INICIAL)",
                                      {{"E", t.empresa}})
                                  .toString()
                                  .split(',', Qt::SkipEmptyParts);
    ASSERT_FALSE(meses.isEmpty());
    const QString antes = resultados(t);
    EXPECT_GT(antes.size(), 100);
    std::map<QString, std::map<QString, QString>> mostradoAntes, mostradoDepois;
    // Latest first: each month shows its result and opens again.
    for (auto m = meses.crbegin(); m != meses.crend(); ++m)
        t.noFechamento(*m, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            mostradoAntes[*m] = resultadoMostrado(d);
            EXPECT_EQ(mostradoAntes[*m].size(), 10u);
            for (const char* total : {"TOTAL_PIS_DEVIDO", "TOTAL_COFINS_DEVIDO"})
                EXPECT_FALSE(mostradoAntes[*m][total].startsWith('-')) << m->toStdString() << " " << total;
            d.b_fechamento->click();
            EXPECT_TRUE(t.de(*m, "DATA_FECHAMENTO").isNull()) << m->toStdString() << " " << t.mensagens.texts().join('|').toStdString();
        });
    // Earliest first: run again and closed.
    for (const QString& m : meses)
        t.noFechamento(m, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            t.mensagens.answers.push_back(ui::MsgResult::Yes);
            d.b_Apurar->click();
            d.b_fechamento->click();
            EXPECT_FALSE(t.de(m, "DATA_FECHAMENTO").isNull()) << m.toStdString() << " " << t.mensagens.texts().join('|').toStdString();
            mostradoDepois[m] = resultadoMostrado(d);
        });
    EXPECT_EQ(mostradoDepois, mostradoAntes);
    EXPECT_EQ(resultados(t), antes);
    for (const auto& m : meses)
        EXPECT_EQ(t.de(m, "USUARIO_APURACAO || ' ' || DATA_APURACAO"), db::Value(QStringLiteral("DEMO 2026-12-10 10:00:00")));
}

INSTANTIATE_TEST_SUITE_P(Empresas, MesesFechados, ::testing::Values(1, 3, 11),
                         [](const ::testing::TestParamInfo<int>& i) { return "Empresa" + std::to_string(i.param); });

} // namespace

namespace {

// The README's road on the wholesaler, click by click on the demo as built: May 2012 stays closed while later
// months are; March 2020, its latest closed month, reopens, shows its credit uses, runs, closes with the same
// figures and writes its file of layout 006.
TEST(RoteiroDoReadme, WholesalersLatestClosedMonth) {
    Tela t(11);
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{"Não é possível reabrir o período de apuração pois existem períodos posteriores fechados!"});
    EXPECT_FALSE(t.de("2012-05-01", "DATA_FECHAMENTO").isNull());
    t.mensagens.shown.clear();

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("EFD-PIS-COFINS-03.txt");
    std::map<QString, QString> antes, depois;
    QStringList dialogos;
    t.noFechamento("2020-03-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        antes = resultadoMostrado(d);
        d.b_fechamento->click();  // "&Reabrir"
        EXPECT_TRUE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join('|').toStdString();
        t.modais.drivers.push_back([&](QDialog& f) {
            dialogos << f.windowTitle();
            return int(QDialog::Rejected);
        });
        Tela::clica(d.lblDetalhesCreditoAnteriorPis);
        t.mensagens.answers.push_back(ui::MsgResult::Yes);
        d.b_Apurar->click();
        d.b_fechamento->click();  // "&Fechar"
        EXPECT_FALSE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join('|').toStdString();
        depois = resultadoMostrado(d);
        d.edtCaminhoEFD->setText(arquivo);
        d.b_GerarArquivo->click();
    });
    EXPECT_EQ(dialogos, QStringList{"Detalhes Resultado Apuração "});
    EXPECT_EQ(depois, antes);
    EXPECT_EQ(antes["TOTAL_PIS_DEVIDO"], "2,11");
    EXPECT_EQ(antes["TOTAL_COFINS_DEVIDO"], "31,52");
    QFile gerado(arquivo);
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly)) << t.mensagens.texts().join('|').toStdString();
    EXPECT_TRUE(gerado.readLine().startsWith("|0000|006|"));
}

} // namespace
