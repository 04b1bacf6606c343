// The associated company's October under the cumulative regime, as the demo closed it: sales of 9.870,72 at 0,65 %
// and 3 % (three of them items of 123,45, whose PIS and COFINS round one by one), an entry of other contributions
// of 1.000,37 at the basic rates and one of 480,33 at 2,1 % and 9,9 % (a line of code 52), and two returns (700,00
// naming the sale it returns and 350,35 naming none). Reopened, run with "&Apurar", closed with "&Fechar" and
// written with "G&erar Arquivo", the file carries the returns as reductions of the documents' line 51 of their
// rate, each detailed by its M220/M620 line with the company's adjustment code, and the line's contribution
// before them is its base times its rate.
#include "assessment/apuracao_detalhe_form.h"
#include "forms/base/db_field_controls.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Tela = testing_assessment::TelaFechamento;

struct Resultado {
    QStringList linhas;                     // the file, when written
    std::map<QString, QString> fechamento;  // the closing page's cumulative contribution and total due
};

// Reopens the month, runs it, closes it and writes its file through the closing page.
Resultado reapuraEGera(Tela& t, const QString& caminho) {
    Resultado r;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_fechamento->click();  // "&Reabrir"
        EXPECT_TRUE(t.de("2026-10-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join('|').toStdString();
        t.mensagens.answers.push_back(ui::MsgResult::Yes);
        d.b_Apurar->click();
        d.b_fechamento->click();  // "&Fechar"
        EXPECT_FALSE(t.de("2026-10-01", "DATA_FECHAMENTO").isNull()) << t.mensagens.texts().join('|').toStdString();
        for (const char* c : {"VALOR_CONT_PIS_CUMULATIVO", "VALOR_CONT_COFINS_CUMULATIVO", "TOTAL_PIS_DEVIDO",
                              "TOTAL_COFINS_DEVIDO"})
            if (auto* l = d.findChild<TDBText*>(QStringLiteral("lbl") + QLatin1String(c)))
                r.fechamento[QLatin1String(c)] = l->text();
        d.edtCaminhoEFD->setText(caminho);
        d.b_GerarArquivo->click();
    });
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly))
        r.linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return r;
}

QStringList registros(const QStringList& arquivo, const QStringList& regs) {
    QStringList r;
    for (const QString& l : arquivo)
        for (const QString& reg : regs)
            if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l;
    return r;
}

TEST(DevolucoesDoRegimeCumulativo, ReduceTheDocumentsLineOfTheirRateEachDetailedWithTheCompanysCode) {
    Tela t(3);
    QTemporaryDir pasta;
    const Resultado r = reapuraEGera(t, pasta.filePath("EFD-PIS-COFINS-10.txt"));
    ASSERT_FALSE(r.linhas.isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(t.mensagens.texts().last(), "Processamento Concluído!");
    // Line 51 at 0,65 %: 9.870,72 x 0,65 % = 64,16 (the items' PIS add up to 64,15), less the returns 4,55 + 2,28;
    // the line of code 52 takes none of them. COFINS: 296,12 less 21,00 + 10,51.
    EXPECT_EQ(registros(r.linhas, {"M200", "M210", "M220", "M600", "M610", "M620"}),
              (QStringList{
                  "|M200|0,00|0,00|0,00|0,00|0,00|0,00|0,00|67,42|0,00|0,00|67,42|67,42|",
                  "|M210|51|9870,72|9870,72|0,00|0,00|9870,72|0,6500|||64,16|0,00|6,83|0,00|0,00|57,33|",
                  "|M220|0|4,55|06|801|Devolução Ref. NFe 301 = NFe 801|23102026|",
                  "|M220|0|2,28|06|802|Devolução NFe 802|29102026|",
                  "|M210|52|480,33|480,33|0,00|0,00|480,33|2,1000|||10,09|0,00|0,00|0,00|0,00|10,09|",
                  "|M600|0,00|0,00|0,00|0,00|0,00|0,00|0,00|312,16|0,00|0,00|312,16|312,16|",
                  "|M610|51|9870,72|9870,72|0,00|0,00|9870,72|3,0000|||296,12|0,00|31,51|0,00|0,00|264,61|",
                  "|M620|0|21,00|06|801|Devolução Ref. NFe 301 = NFe 801|23102026|",
                  "|M620|0|10,51|06|802|Devolução NFe 802|29102026|",
                  "|M610|52|480,33|480,33|0,00|0,00|480,33|9,9000|||47,55|0,00|0,00|0,00|0,00|47,55|",
              }));
    EXPECT_EQ(r.fechamento, (std::map<QString, QString>{{"VALOR_CONT_PIS_CUMULATIVO", "67,42"},
                                                        {"VALOR_CONT_COFINS_CUMULATIVO", "312,16"},
                                                        {"TOTAL_PIS_DEVIDO", "67,42"},
                                                        {"TOTAL_COFINS_DEVIDO", "312,16"}}));
}

// A month of the cumulative regime without documents (the associated company's November, just recorded) with an
// increase recorded without a contribution code: the run holds it in a line of the regime's code of the documents
// (51), and the closing page puts it with the cumulative contribution.
TEST(DevolucoesDoRegimeCumulativo, AnAdjustmentWithoutCodeOpensALineOfTheRegime) {
    Tela t(3);
    t.exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, "
           "DATA_FINAL, CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO) "
           "SELECT 990001, CODIGO_EMPRESA, 'Apuração Novembro/2026', '2026-11-01', '2026-11-30', "
           "CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO FROM APURACAO_PIS_COFINS "
           "WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"ID", t.id("2026-10-01")}});
    t.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, "
           "TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ALIQUOTA) VALUES "
           "(990001, 990001, 3, 1, 6, '77', '2026-11-20', 12.34, 'Receita de novembro lançada à parte', 1.65)");
    t.lista->B_Localiza->click();
    QString cumulativa, naoCumulativa;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.mensagens.answers.push_back(ui::MsgResult::Yes);
        d.b_Apurar->click();
        cumulativa = d.findChild<TDBText*>("lblVALOR_CONT_PIS_CUMULATIVO")->text();
        naoCumulativa = d.findChild<TDBText*>("lblVALOR_CONTRIBUICAO_PIS")->text();
    });
    EXPECT_EQ(t.valor("SELECT GROUP_CONCAT(CODIGO_CONTRIBUICAO || ' ' || VALOR_CONTRIBUICAO) FROM PC_CONTRIBUICAO "
                      "WHERE ID_APURACAO_PIS_COFINS = 990001 AND CODIGO_TIPO_IMPOSTO = 3"),
              db::Value("51 12.34"))
        << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(cumulativa, "12,34");
    EXPECT_EQ(naoCumulativa, "0,00");
}

// Without an adjustment code the file could not detail the returns' reductions: the launch refuses, naming the
// company and its code, writes nothing and keeps the month's earlier generation.
TEST(DevolucoesDoRegimeCumulativo, WithoutTheCompanysAdjustmentCodeTheLaunchRefusesNamingIt) {
    struct Caso {
        const char* codigo;
        const char* falta;
    } casos[] = {
        {nullptr, "Registros M220 e M620: a empresa 3 (Coligada Transportes e Logística S.A.) não tem o código de "
                  "ajuste de PIS/COFINS, com que o arquivo detalha a redução de cada devolução de venda do período (2 "
                  "notas)."},
        {"99", "Registros M220 e M620: o código de ajuste de PIS/COFINS 99 da empresa 3 (Coligada Transportes e "
               "Logística S.A.) não está na tabela de ajustes; é o código com que o arquivo detalha a redução de "
               "cada devolução de venda do período (2 notas)."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.codigo ? k.codigo : "null");
        Tela t(3);
        t.exec("UPDATE EMPRESA SET CODIGO_AJUSTE_PIS_COFINS = :C WHERE CODIGO_EMPRESA = 3",
               {{"C", k.codigo ? db::Value(QString::fromLatin1(k.codigo)) : db::Value()}});
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath("EFD-PIS-COFINS-10.txt");
        const db::Value geracao = t.de("2026-10-01", "DATA_GERACAO_EFD");
        const Resultado r = reapuraEGera(t, caminho);
        EXPECT_TRUE(r.linhas.isEmpty());
        EXPECT_FALSE(QFile::exists(caminho));
        EXPECT_TRUE(t.mensagens.texts().join('\n').contains(QString::fromUtf8(k.falta)))
            << t.mensagens.texts().join('|').toStdString();
        EXPECT_EQ(t.de("2026-10-01", "DATA_GERACAO_EFD"), geracao);
    }
}

} // namespace
