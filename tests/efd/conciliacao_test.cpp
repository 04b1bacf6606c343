// The figures of the file reconcile whatever the period holds: each M210/M610 line is the sum of its M220/M620
// lines and every adjustment has its parent; each 1100/1500 line's final balance is its balance less every use
// of the period by its kind.
#include "tests/efd/efd_fixture.h"

namespace testing_efd {
namespace {

struct Cenario {
    const char* nome;
    std::vector<const char*> sql;
};

void PrintTo(const Cenario& c, std::ostream* os) { *os << c.nome; }

qint64 centavos(const QString& campo) { return qRound64(QString(campo).replace(',', '.').toDouble() * 100); }

const char* kCumulativo = "UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = 201205";
const char* kUso = "INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
                   "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES ";

class Conciliacao : public EfdFixture, public ::testing::WithParamInterface<Cenario> {};

TEST_P(Conciliacao, ContribuicaoEControleDeCreditosFecham) {
    for (const char* s : GetParam().sql) exec(QString::fromUtf8(s));
    const QStringList arquivo = gera();
    // M210/M220 and M610/M620.
    for (const auto& [pai, filho] : {std::pair{"|M210|", "|M220|"}, std::pair{"|M610|", "|M620|"}}) {
        QStringList grupo;  // the current parent line's fields
        qint64 acrescimos = 0, reducoes = 0;
        auto fecha = [&] {
            if (grupo.isEmpty()) return;
            EXPECT_EQ(centavos(grupo[9]), acrescimos) << grupo.join('|').toStdString();
            EXPECT_EQ(centavos(grupo[10]), reducoes) << grupo.join('|').toStdString();
            EXPECT_EQ(centavos(grupo[13]), centavos(grupo[8]) + centavos(grupo[9]) - centavos(grupo[10]))
                << grupo.join('|').toStdString();
        };
        QString anterior;
        for (const QString& l : arquivo) {
            if (l.startsWith(pai)) {
                fecha();
                grupo = l.split('|');
                acrescimos = reducoes = 0;
            } else if (l.startsWith(filho)) {
                EXPECT_TRUE(anterior.startsWith(pai) || anterior.startsWith(filho)) << l.toStdString();
                const QStringList f = l.split('|');
                (f[2] == "1" ? acrescimos : reducoes) += centavos(f[3]);
            }
            anterior = l;
        }
        fecha();
    }
    // 1100/1500: balance of the period less every use of the period by its kind.
    for (const QString& l : linhas(arquivo, "1100") + linhas(arquivo, "1500")) {
        const QStringList f = l.split('|');
        EXPECT_EQ(centavos(f[12]), centavos(f[8]) - centavos(f[9]) - centavos(f[10]) - centavos(f[11]))
            << l.toStdString();
        EXPECT_EQ(centavos(f[18]), centavos(f[12]) - centavos(f[13]) - centavos(f[14]) - centavos(f[15]))
            << l.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cenarios, Conciliacao, ::testing::Values(
    Cenario{"PeriodoDeDemonstracao", {}},
    Cenario{"Cumulativo", {kCumulativo}},
    Cenario{"CumulativoDevolucaoDeOutraAliquota",
            {kCumulativo, "UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 0.65 WHERE ID_NOTA_FISCAL = 2001"}},
    Cenario{"AjustesDeCodigosSemContribuicaoESemCodigo",
            {kCumulativo,
             "INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, "
             "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE) VALUES "
             "(90, 201205, 3, 3, 1, 6, 'X', '2012-05-31', 2.5, 'Sem linha'), "
             "(91, 201205, 2, 4, 1, 6, 'Y', '2012-05-31', 3.1, 'Sem linha'), "
             "(92, 201205, NULL, 3, 0, 6, 'Z', '2012-05-31', 0.4, 'Sem codigo')"}},
    // The run's credits of the demo: 3 April's PIS credit (deducted in May), 6 May's PIS credit of imports, 8 May's
    // COFINS credit of the basic rate.
    Cenario{"CreditosComUsosDeVariosTipos",
            {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
             "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (6, 201205, 'DESC', 10, '2012-05-31'), "
             "(6, 201205, 'PER', 5, '2012-05-31'), (3, 201205, 'DCOMP', 7, '2012-05-20'), "
             "(8, 201205, 'PER', 1.85, '2012-05-31')"}}),
    [](const ::testing::TestParamInfo<Cenario>& info) { return std::string(info.param.nome); });

// A credit partly deducted and partly refunded (6, May's PIS credit of imports): the deduction is M100's and, in
// 1100, the one before this use of the balance (VL_CRED_DESC_PA_ANT), not a deduction of earlier periods' credits
// (VL_CRED_DESC_EFD).
using ControleDeCreditos = EfdFixture;
TEST_F(ControleDeCreditos, CreditoDescontadoEPedidoEmRessarcimento) {
    exec(QString::fromLatin1(kUso) + "(6, 201205, 'DESC', 10, '2012-05-31'), (6, 201205, 'PER', 5, '2012-05-31')");
    const QStringList arquivo = gera();
    EXPECT_EQ(linhas(arquivo, "M100").filter("|M100|108|"),
              QStringList{"|M100|108|0|3000,00|1,6500|||49,50|0,00|0,00|0|49,50|1|10,00|39,50|"});
    EXPECT_EQ(linhas(arquivo, "1100").filter("|1100|052012|01||108|"),
              QStringList{"|1100|052012|01||108|49,50|0,00|49,50|10,00|||39,50|0,00|5,00|0,00|0|0|34,50|"});
}

// The month run again by the assessment: each M210/M610 line shows the contribution the run finds without the
// month's adjustments (its VL_CONT_APUR), the M220/M620 adjustments it takes and, as VL_CONT_PER, the stored
// contribution after them. The run finds no PIS of code 02 in the month's documents, so the reduction of 1,15
// entered under it would be refused: here it is an increase.
using ContribuicaoApurada = EfdFixture;
TEST_F(ContribuicaoApurada, AntesDosAjustesMaisAjustesEOApurado) {
    const auto contribuicoes = [this] {  // tax|code|rate -> cents
        QMap<QString, qint64> r;
        const QString linhas = erp.conn
                                   ->scalar("SELECT GROUP_CONCAT(CODIGO_TIPO_IMPOSTO || '|' || CODIGO_CONTRIBUICAO || '|' || "
                                            "PRINTF('%.4f', ALIQUOTA) || '=' || PRINTF('%.2f', VALOR_CONTRIBUICAO), ';') "
                                            "FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = 201205")
                                   .toString();
        for (const QString& l : linhas.split(';', Qt::SkipEmptyParts))
            r[l.section('=', 0, 0)] = qRound64(l.section('=', 1).toDouble() * 100);
        return r;
    };
    exec("CREATE TEMP TABLE AJUSTES_DO_MES AS SELECT * FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = 201205");
    exec("UPDATE AJUSTES_DO_MES SET TIPO_AJUSTE = 1 WHERE CODIGO_CONTRIBUICAO = 2 AND CODIGO_TIPO_IMPOSTO = 3");
    exec("DELETE FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = 201205");
    apura();
    const QMap<QString, qint64> antes = contribuicoes();
    exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO SELECT * FROM AJUSTES_DO_MES");
    apura();
    const QMap<QString, qint64> depois = contribuicoes();
    const QStringList arquivo = gera();
    int conferidas = 0;
    for (const auto& [reg, imposto] : {std::pair{"M210", 3}, std::pair{"M610", 4}})
        for (const QString& l : linhas(arquivo, reg)) {
            const QStringList f = l.split('|');
            const QString chave = QStringLiteral("%1|%2|%3").arg(imposto).arg(f[2].toInt()).arg(
                QString(f[5]).replace(',', '.').toDouble(), 0, 'f', 4);
            EXPECT_EQ(centavos(f[8]), antes.value(chave)) << l.toStdString();
            EXPECT_EQ(centavos(f[13]), centavos(f[8]) + centavos(f[9]) - centavos(f[10])) << l.toStdString();
            EXPECT_EQ(centavos(f[13]), depois.value(chave)) << l.toStdString();
            conferidas += centavos(f[9]) + centavos(f[10]) > 0;
        }
    EXPECT_GT(conferidas, 0) << "the month's adjustments are in the file";
}

} // namespace
} // namespace testing_efd
