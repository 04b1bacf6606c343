// The writers of layouts 004 and later on their demo assessments: the reviewed files, the shape of every line,
// and the edge cases of each layout (a change to the demo data, and the lines the file then has).
#include "assessment/fechamento/lancamento_efd.h"
#include "efd/escritores_efd.h"
#include "efd/exportacao_efd_004.h"
#include "efd/exportacao_efd_005.h"
#include "tests/efd/efd_fixture.h"

#include <QFile>
#include <QSet>

namespace testing_efd {
namespace {

using Layouts = EfdFixture;

struct DemoLayout {
    const char* versao;
    QDate inicio;
    const char* golden;
    /// Records whose field count in this layout differs from the published table's (layout 006).
    QHash<QString, int> camposProprios;
    /// Record types the demo file must carry besides those of layout 003.
    QStringList novos;
};

const QStringList kRegistros003 = {
    "0000", "0001", "0100", "0110", "0111", "0140", "0150", "0190", "0200", "0400", "0450", "0500", "0600", "0990",
    "A001", "A010", "A100", "A110", "A170", "A990", "C001", "C010", "C100", "C110", "C120", "C170", "C175", "C400",
    "C405", "C481", "C485", "C500", "C501", "C505", "C860", "C870", "C990", "D001", "D010", "D100", "D101", "D105",
    "D200", "D201", "D205", "D500", "D501", "D505", "D990", "F001", "F010", "F100", "F111", "F120", "F129", "F130",
    "F139", "F990", "M001", "M100", "M105", "M110", "M200", "M205", "M210", "M220", "M400", "M410", "M500", "M505",
    "M510", "M600", "M605", "M610", "M620", "M800", "M810", "M990", "1001", "1100", "1500", "1990", "9001", "9900",
    "9990", "9999"};

const std::vector<DemoLayout>& demos() {
    static const std::vector<DemoLayout> d = {
        {"004", QDate(2018, 6, 1), "demo_2018_06_layout004.txt", {{"C500", 14}, {"M210", 13}, {"M610", 13}},
         {"M115", "M515"}},
        {"005", QDate(2019, 3, 1), "demo_2019_03_layout005.txt", {{"C500", 14}}, {"M115", "M515", "M215", "M615", "1050"}},
        {"006", QDate(2020, 3, 1), "demo_2020_03_layout006.txt", {}, {"M115", "M515", "M215", "M615", "1050", "0900"}},
    };
    return d;
}

QString caminhoGolden(const DemoLayout& d) { return QStringLiteral(EFD_GOLDEN_DIR "/") + QString::fromLatin1(d.golden); }

TEST_F(Layouts, DemoAssessmentsMatchReviewedFiles) {
    for (const DemoLayout& d : demos()) {
        SCOPED_TRACE(d.versao);
        auto w = escritorDe(QString::fromLatin1(d.versao), d.inicio, QString::fromLatin1(d.golden));
        gera(*w);
        confereComRevisado(w->fCaminhoEfd, caminhoGolden(d));
    }
}

// Each demo file has every record type of its layout; its counts (X990, 9900, 9999) hold the buffered lines like
// any other; every line has its record's field count in that layout; every access key passes its check digit.
TEST_F(Layouts, DemoFilesHaveEveryRecordTheirCountsAndFieldCounts) {
    const auto leiaute = camposDoLeiaute();
    ASSERT_FALSE(leiaute.isEmpty());
    for (const DemoLayout& d : demos()) {
        SCOPED_TRACE(d.versao);
        auto w = escritorDe(QString::fromLatin1(d.versao), d.inicio, QString::fromLatin1(d.golden));
        const QStringList arquivo = gera(*w);
        QHash<QString, int> porRegistro;
        QHash<QChar, int> porBloco;
        for (const QString& l : arquivo) {
            ++porRegistro[l.section('|', 1, 1)];
            ++porBloco[l.at(1)];
        }
        for (const QString& reg : kRegistros003 + d.novos) EXPECT_TRUE(porRegistro.contains(reg)) << reg.toStdString();
        QHash<QString, int> declarados;
        for (const QString& l : linhas(arquivo, "9900")) declarados.insert(l.section('|', 2, 2), l.section('|', 3, 3).toInt());
        EXPECT_EQ(declarados, porRegistro);
        for (const QString& l : arquivo) {
            if (l.mid(2, 3) == QLatin1String("990"))
                EXPECT_EQ(l.section('|', 2, 2).toInt(), porBloco.value(l.at(1))) << l.toStdString();
            const QString reg = l.section('|', 1, 1);
            const int campos = d.camposProprios.value(reg, int(leiaute.value(reg).size()));
            EXPECT_EQ(l.count('|') - 1, campos) << l.toStdString();
            for (const QString& campo : l.split('|')) {
                if (campo.size() != 44 || !std::all_of(campo.begin(), campo.end(), [](QChar c) { return c.isDigit(); }))
                    continue;
                EXPECT_EQ(campo[43].digitValue(), digitoChave(campo)) << l.toStdString();
            }
        }
        EXPECT_EQ(linhas(arquivo, "9999"), QStringList{QStringLiteral("|9999|%1|").arg(arquivo.size())});
    }
}

// The writer of each layout version, for the EFD writers' table and for the closing page's launch alike; any
// version without a writer of its own gets the latest layout's.
TEST(LayoutsEscritores, WriterByLayoutVersion) {
    struct Caso {
        const char* versao;
        const char* layout;
    };
    const QString ultimo = efd::versoesComEscritor().last();
    for (const Caso& c : {Caso{"002", "002"}, Caso{"003", "003"}, Caso{" 004", "004"}, Caso{"", nullptr},
                          Caso{"007", nullptr}, Caso{"xyz", nullptr}}) {
        const QString esperado = c.layout ? QString::fromLatin1(c.layout) : ultimo;
        const auto doEfd = efd::criaEscritor(QString::fromLatin1(c.versao));
        const auto doLancamento = apuracao::criaEscritorEfd(QString::fromLatin1(c.versao));
        ASSERT_TRUE(doEfd && doLancamento) << c.versao;
        EXPECT_EQ(doEfd->catalogo().versao(), esperado) << c.versao;
        EXPECT_EQ(doLancamento->catalogo().versao(), esperado) << c.versao;
    }
    EXPECT_EQ(apuracao::escritoresEfd().size(), std::size_t(efd::versoesComEscritor().size()));
}

// --- layout 004 ------------------------------------------------------------------------------------------------

class Layout004 : public EfdFixture {
protected:
    QStringList geraJunho2018() { return gera(*escritorDe("004", QDate(2018, 6, 1))); }
    void ajustes(const QString& set) {
        exec(QStringLiteral("UPDATE PC_AJUSTE_CREDITO SET %1 WHERE ID_APURACAO_PIS_COFINS = 201806").arg(set));
    }
};

// Two adjustments alike in type, code, document, description and date make one M110 (M510) line with their sum,
// each detailed by its own M115 (M515) line with its account; the amounts keep their leading zero.
TEST_F(Layout004, EqualAdjustmentsSummedInM110AndListedApartInM115) {
    const QStringList a = geraJunho2018();
    EXPECT_EQ(linhas(a, "M110"), QStringList{"|M110|1|0,29|06|NF 78901|Complemento de crédito|30062018|"});
    EXPECT_EQ(linhas(a, "M115"), (QStringList{"|M115|0,15|||1,6500|30062018|Complemento de crédito|1.1.04.001||",
                                               "|M115|0,14|||1,6500|30062018|Complemento de crédito|4.2.01.003||"}));
    EXPECT_EQ(linhas(a, "M510"), QStringList{"|M510|0|1,15|06|NF 78901|Estorno de crédito|30062018|"});
    EXPECT_EQ(linhas(a, "M515").size(), 2);
    // The M115 lines follow their M110 line directly.
    const int m110 = int(a.indexOf(linhas(a, "M110").first()));
    EXPECT_TRUE(a.at(m110 + 1).startsWith("|M115|0,15|"));
    EXPECT_TRUE(a.at(m110 + 2).startsWith("|M115|0,14|"));
}

// Two M110 lines that share the adjustment code but differ in description each get the full detail list; an
// adjustment without an account has an empty COD_CTA.
TEST_F(Layout004, M110LinesOfOneCodeEachGetTheFullDetail) {
    exec("UPDATE PC_AJUSTE_CREDITO SET DESCRICAO_AJUSTE = 'Complemento de crédito (frete)', CODIGO_CONTA_CONTABIL = NULL "
         "WHERE ID_APURACAO_PIS_COFINS = 201806 AND CODIGO_TIPO_IMPOSTO = 3 AND VALOR = 0.14");
    const QStringList a = geraJunho2018();
    EXPECT_EQ(linhas(a, "M110"), (QStringList{"|M110|1|0,15|06|NF 78901|Complemento de crédito|30062018|",
                                               "|M110|1|0,14|06|NF 78901|Complemento de crédito (frete)|30062018|"}));
    EXPECT_EQ(linhas(a, "M115").size(), 4);
    EXPECT_TRUE(linhas(a, "M115").contains("|M115|0,14|||1,6500|30062018|Complemento de crédito (frete)|||"));
}

// Before 1 April 2014 no detail lines and no 9900 line for them; the credit groups are still written.
TEST_F(Layout004, NoDetailBeforeApril2014) {
    auto w = escritorDe("004", QDate(2018, 6, 1));
    w->fDataInicial = QDate(2014, 3, 1);
    w->fDataFinal = QDate(2014, 3, 31);
    const QStringList a = gera(*w);
    EXPECT_EQ(linhas(a, "M110").size(), 1);
    EXPECT_EQ(linhas(a, "M510").size(), 1);
    EXPECT_TRUE(linhas(a, "M115").isEmpty());
    EXPECT_TRUE(linhas(a, "M515").isEmpty());
    for (const QString& l : linhas(a, "9900")) EXPECT_FALSE(l.contains("|M115|") || l.contains("|M515|")) << l.toStdString();
    EXPECT_EQ(w->v_RegistroM115, 0);
    // From its first day on, April 2014 has the detail lines.
    const QStringList junho = geraJunho2018();
    ASSERT_FALSE(linhas(junho, "M115").isEmpty());
    w->fDataInicial = QDate(2014, 4, 1);
    w->fDataFinal = QDate(2014, 4, 30);
    const QStringList abril = gera(*w);
    EXPECT_EQ(linhas(abril, "M115").size(), linhas(junho, "M115").size());
    EXPECT_EQ(linhas(abril, "M515").size(), linhas(junho, "M515").size());
}

// Without credits the M100 and M500 buffers stay empty: M001 is followed by M200, M400's group by M600.
TEST_F(Layout004, NoCreditsLeavesTheCreditGroupsOut) {
    exec("DELETE FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = 201806");
    const QStringList a = geraJunho2018();
    EXPECT_TRUE(linhas(a, "M100").isEmpty());
    EXPECT_TRUE(linhas(a, "M115").isEmpty());
    const int m001 = int(a.indexOf(linhas(a, "M001").first()));
    EXPECT_TRUE(a.at(m001 + 1).startsWith("|M200|"));
    EXPECT_TRUE(a.at(a.indexOf(linhas(a, "M600").first()) - 1).startsWith("|M410|"));
}

// An adjustment without a code stops the run before anything is written, with a message that names it.
TEST_F(Layout004, AdjustmentWithoutCodeStopsTheRunNamingIt) {
    exec("UPDATE PC_AJUSTE_CREDITO SET CODIGO_AJUSTE = NULL WHERE ID_APURACAO_PIS_COFINS = 201806 "
         "AND CODIGO_TIPO_IMPOSTO = 4 AND VALOR = 0.50");
    auto w = escritorDe("004", QDate(2018, 6, 1));
    try {
        w->GerarArquivo();
        FAIL() << "the run went on";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains("Registro M510: o ajuste de crédito de COFINS \"Estorno de crédito\" "
                                         "(documento NF 78901, data 30/06/2018, valor 0,50) não tem código de ajuste"))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(w->fCaminhoEfd));
}

// D100 writes models 63 and 67 as they are (like 57 and 8B); layout 003 writes them as "08".
TEST_F(Layout004, D100Models) {
    struct Caso {
        const char* modelo;
        const char* layout004;
        const char* layout003;
    };
    for (const Caso& c : {Caso{"63", "63", "08"}, Caso{"67", "67", "08"}, Caso{"57", "57", "57"}, Caso{"8B", "8B", "8B"}}) {
        exec(QStringLiteral("UPDATE NOTA_FISCAL SET MODELO = '%1' WHERE ID_NOTA_FISCAL > 200000 AND NUMERO_DOCUMENTO = '45002'")
                 .arg(QString::fromLatin1(c.modelo)));
        for (const auto& [versao, esperado] : {std::pair{"004", c.layout004}, {"003", c.layout003}}) {
            QString linha;
            for (const QString& l : linhas(gera(*escritorDe(QString::fromLatin1(versao), QDate(2018, 6, 1))), "D100"))
                if (l.section('|', 9, 9) == "45002") linha = l;
            EXPECT_EQ(linha.section('|', 5, 5), QString::fromLatin1(esperado)) << c.modelo << " " << versao;
        }
    }
}

// --- layout 005 ------------------------------------------------------------------------------------------------

class Layout005 : public EfdFixture {
protected:
    QStringList geraMarco2019() { return gera(*escritorDe("005", QDate(2019, 3, 1))); }
    void ajustesBc(const QString& sql) { exec(sql.arg(QStringLiteral("PC_AJUSTE_CONTRIBUICAO_BC"))); }
    /// The lines of `reg` that follow the line `pai` directly.
    static QStringList sob(const QStringList& a, const QString& pai, const QString& reg) {
        QStringList r;
        for (qsizetype i = a.indexOf(pai) + 1; i > 0 && i < a.size() && a.at(i).startsWith("|" + reg + "|"); ++i) r << a.at(i);
        return r;
    }
};

// Without calculation-base adjustments: no M215, M615 or 1050; each M210/M610 has "0,00" twice and its base
// unchanged. With neither adjustments nor credits, 1001 declares no data.
TEST_F(Layout005, NoBaseAdjustments) {
    ajustesBc("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = 201903");
    const QStringList a = geraMarco2019();
    for (const char* reg : {"M215", "M615", "1050"}) EXPECT_TRUE(linhas(a, reg).isEmpty()) << reg;
    for (const QString& l : linhas(a, "M210") + linhas(a, "M610")) {
        EXPECT_EQ(l.section('|', 5, 6), "0,00|0,00") << l.toStdString();
        EXPECT_EQ(l.section('|', 7, 7), l.section('|', 4, 4)) << l.toStdString();
    }
    EXPECT_EQ(linhas(a, "1001"), QStringList{"|1001|0|"});
    exec("DELETE FROM PC_APURACAO_CREDITO");
    EXPECT_EQ(linhas(geraMarco2019(), "1001"), QStringList{"|1001|1|"});
}

// Block 1 with 1050 lines only: 1001 declares data and the 1050 lines follow it, then 1990.
TEST_F(Layout005, Block1WithOnly1050) {
    exec("DELETE FROM PC_APURACAO_CREDITO");
    const QStringList a = geraMarco2019();
    const qsizetype i = a.indexOf("|1001|0|");
    ASSERT_GT(i, 0);
    EXPECT_EQ(sob(a, "|1001|0|", "1050").size(), 4);
    EXPECT_EQ(a.at(i + 5), "|1990|6|");
}

// Each adjustment counts once, under the line of its tax, contribution code and rate (an adjustment without a
// rate under its code's line); the M215 list under a line shows the kinds its sums have. The cases build on each
// other.
TEST_F(Layout005, BaseAdjustmentCountsUnderItsOwnLine) {
    struct Caso {
        const char* nome;
        const char* mudanca;
        const char* m210_01;  // fields 5 to 7 of the M210 line of code 01
        const char* m210_02;  // fields 5 to 7 of the M210 line of code 02
        int m215_01;
        int m215_02;
    };
    const Caso casos[] = {
        {"demo", "", "150,50|150,50|6273,50", "0,00|0,00|1500,50", 2, 0},
        {"increases only, a reduction of zero", "UPDATE %1 SET VALOR = 0 WHERE CODIGO_TIPO_IMPOSTO = 3 AND TIPO_AJUSTE = 0",
         "150,50|0,00|6424,00", "0,00|0,00|1500,50", 1, 0},
        {"the reduction moved to code 02 without a rate",
         "UPDATE %1 SET CODIGO_CONTRIBUICAO = 2, VALOR = 150.50 WHERE CODIGO_TIPO_IMPOSTO = 3 AND TIPO_AJUSTE = 0",
         "150,50|0,00|6424,00", "0,00|150,50|1350,00", 1, 1},
        {"then the increase at the rate of code 02 but under code 01: no line has it",
         "UPDATE %1 SET ALIQUOTA = 0.65 WHERE CODIGO_TIPO_IMPOSTO = 3 AND TIPO_AJUSTE = 1",
         "0,00|0,00|6273,50", "0,00|150,50|1350,00", 0, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.mudanca) ajustesBc(QString::fromLatin1(c.mudanca) + " AND ID_APURACAO_PIS_COFINS = 201903");
        const QStringList a = geraMarco2019();
        const QStringList m210 = linhas(a, "M210");
        ASSERT_EQ(m210.size(), 2);
        EXPECT_EQ(m210[0].section('|', 5, 7), c.m210_01);
        EXPECT_EQ(m210[1].section('|', 5, 7), c.m210_02);
        const QStringList l01 = sob(a, m210[0], "M215"), l02 = sob(a, m210[1], "M215");
        EXPECT_EQ(l01.size(), c.m215_01);
        EXPECT_EQ(l02.size(), c.m215_02);
        if (QString::fromLatin1(c.nome).startsWith("increases only")) EXPECT_TRUE(l01.value(0).startsWith("|M215|1|150,50|01|"));
        EXPECT_EQ(linhas(a, "M215").size(), c.m215_01 + c.m215_02);
    }
}

// 1050: one line per date, code and tax, the CST columns summing their situation; CST 50 counts in the total
// only; two adjustments alike in everything both count.
TEST_F(Layout005, Record1050Sums) {
    ajustesBc("INSERT INTO %1 (ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, "
              "CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA) "
              "SELECT ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, "
              "NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA FROM %1 "
              "WHERE ID_APURACAO_PIS_COFINS = 201903 AND CODIGO_TIPO_IMPOSTO = 3 AND TIPO_AJUSTE = 1");
    const QStringList l = linhas(geraMarco2019(), "1050");
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], "|1050|12032019|01|12345678000195|301,00|301,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|02|||");
    EXPECT_EQ(l[3], "|1050|20032019|02|12345678000195|1500,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|03|||");
}

// An adjustment's account joins 0500 from May 2011 on, even when no M215 line shows it; the lines are written
// all the same before then.
TEST_F(Layout005, AdjustmentAccountsIn0500FromMay2011) {
    const QString exportacao = QStringLiteral("|4.1.01.002|");
    auto contas = [&](const QStringList& a) {
        int n = 0;
        for (const QString& l : linhas(a, "0500")) n += l.contains(exportacao);
        return n;
    };
    ajustesBc("UPDATE %1 SET VALOR = 0 WHERE CODIGO_TIPO_IMPOSTO = 4 AND TIPO_AJUSTE = 0");
    const QStringList a = geraMarco2019();
    EXPECT_EQ(contas(a), 1);
    EXPECT_EQ(linhas(a, "M615").size(), 1);
    auto w = escritorDe("005", QDate(2019, 3, 1));
    w->fDataInicial = QDate(2011, 4, 1);
    w->fDataFinal = QDate(2011, 4, 30);
    const QStringList antes = gera(*w);
    EXPECT_EQ(contas(antes), 0);
    EXPECT_EQ(linhas(antes, "M215").size(), 2);
    w->fDataInicial = QDate(2011, 5, 1);
    w->fDataFinal = QDate(2011, 5, 31);
    EXPECT_EQ(contas(gera(*w)), 1) << "from the first day of May 2011";
}

// An incoming document lends its units (0190) and items (0200) only when a line is taxed or its PIS and COFINS
// are above zero (layout 004: every incoming document).
TEST_F(Layout005, UnitsAndItemsOfIncomingDocumentsWithContribution) {
    exec("INSERT INTO UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'Caixa')");
    const QString doDocumento = QStringLiteral(
        "WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL BETWEEN 300000 AND 399999 "
        "AND NUMERO_DOCUMENTO = '78901')");
    exec("UPDATE ITEM_NOTA SET UNIDADE_MEDIDA = 'CX' " + doDocumento);
    auto temCaixa = [&] { return !linhas(geraMarco2019(), "0190").filter("|CX|").isEmpty(); };
    EXPECT_TRUE(temCaixa());
    exec("UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS = 0, VALOR_COFINS = 0, VALOR_PIS_MI = 0, "
         "VALOR_PIS_NT = 0, VALOR_PIS_EX = 0, VALOR_COFINS_MI = 0, VALOR_COFINS_NT = 0, VALOR_COFINS_EX = 0 " + doDocumento);
    EXPECT_FALSE(temCaixa());
    auto w = escritorDe("004", QDate(2019, 3, 1));
    EXPECT_FALSE(linhas(gera(*w), "0190").filter("|CX|").isEmpty());
}

// A calculation-base adjustment without a code stops the run before anything is written, naming it.
TEST_F(Layout005, BaseAdjustmentWithoutCodeStopsTheRun) {
    ajustesBc("UPDATE %1 SET CODIGO_AJUSTE = NULL WHERE ID_APURACAO_PIS_COFINS = 201903 AND CODIGO_TIPO_IMPOSTO = 3 "
              "AND TIPO_AJUSTE = 0");
    auto w = escritorDe("005", QDate(2019, 3, 1));
    try {
        w->GerarArquivo();
        FAIL() << "the run went on";
    } catch (const core::Error& e) {
        EXPECT_TRUE(e.message().contains("Registro M215: o ajuste da base de cálculo de PIS \"Devolução de venda de "
                                         "fevereiro\" (documento NF 60877, data 20/03/2019, valor 150,50)"))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(w->fCaminhoEfd));
}

// Only legal persons are establishments of the file (0140 and the X010 records, with their documents); an exempt
// state registration gives an empty IE, in any letter case.
TEST_F(Layout005, EstablishmentsAndTheirStateRegistration) {
    struct Caso {
        const char* mudanca;
        int estabelecimentos;
        const char* ie;  // IE of the branch's 0140 line
    };
    for (const Caso& c : {Caso{"TIPO_PESSOA = 'F'", 1, nullptr}, Caso{"INSCRICAO_ESTADUAL = ' ISENTO '", 2, ""},
                          Caso{"INSCRICAO_ESTADUAL = 'Isento'", 2, ""}}) {
        SCOPED_TRACE(c.mudanca);
        exec(QStringLiteral("UPDATE EMPRESA SET %1 WHERE CODIGO_EMPRESA = 12").arg(QString::fromLatin1(c.mudanca)));
        const QStringList a = geraMarco2019();
        EXPECT_EQ(linhas(a, "0140").size(), c.estabelecimentos);
        for (const char* reg : {"A010", "C010", "D010", "F010"})
            EXPECT_EQ(linhas(a, reg).size(), c.estabelecimentos) << reg;
        if (c.ie) EXPECT_EQ(linhas(a, "0140").value(1).section('|', 6, 6), QString::fromLatin1(c.ie));
        exec("UPDATE EMPRESA SET TIPO_PESSOA = 'J', INSCRICAO_ESTADUAL = '244123456110' WHERE CODIGO_EMPRESA = 12");
    }
}

// 0111: a returned coupon (a return of goods entered from a coupon, which no sale links) lowers the revenue of the
// class of its own taxation, only when sales returns are deducted; a return linked to its sale counts once.
TEST_F(Layout005, ReturnedCouponsIn0111) {
    struct Caso {
        const char* nome;
        const char* mudanca;  // on the return document 302001, made a returned coupon without its link
        int deduzir;
        const char* linha;
    };
    const char* semDeducao = "|0111|3273,50|446,00|500,00|0,00|4219,50|";
    const Caso casos[] = {
        {"returned coupon", "", 1, "|0111|3173,50|446,00|500,00|0,00|4119,50|"},
        {"returns not deducted", "", 0, semDeducao},
        {"another purpose of issue", "UPDATE NOTA_FISCAL SET FINALIDADE_EMISSAO = 1 WHERE ID_NOTA_FISCAL = 302001", 1,
         semDeducao},
        {"not from a coupon", "UPDATE NOTA_FISCAL SET ORIGEM = 'FE' WHERE ID_NOTA_FISCAL = 302001", 1, semDeducao},
        {"cancelled", "UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 302001", 1, semDeducao},
        {"linked to its sale", "INSERT INTO NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) "
                               "VALUES (302001, 301001)",
         1, "|0111|3173,50|446,00|500,00|0,00|4119,50|"},
        {"untaxed line", "UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2 WHERE ID_NOTA_FISCAL = 302001", 1,
         "|0111|3273,50|346,00|500,00|0,00|4119,50|"},
        {"line without a PIS rate", "UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 0 WHERE ID_NOTA_FISCAL = 302001", 1,
         "|0111|3273,50|346,00|500,00|0,00|4119,50|"},
        // Last: branch 12 is inactive; its sale of 240,00 and its other contribution leave the period, so it has no
        // activity of its own in the file.
        {"entered by an inactive branch without activity",
         "DELETE FROM PC_OUTRAS_CONTRIBUICOES WHERE CODIGO_EMPRESA = 12;"
         "UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2019-02-11', DATA_SAIDA_ENTRADA = '2019-02-11' WHERE ID_NOTA_FISCAL = 303001;"
         "UPDATE NOTA_FISCAL SET CODIGO_EMPRESA = 12, DATA_EMISSAO = '2019-02-28' WHERE ID_NOTA_FISCAL = 302001",
         1, "|0111|2933,50|446,00|500,00|0,00|3879,50|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM NOTA_FISCAL_DEVOLUCAO WHERE ID_NOTA_FISCAL_DEVOLUCAO = 302001");
        exec("UPDATE NOTA_FISCAL SET ORIGEM = 'ES', FINALIDADE_EMISSAO = 4, SITUACAO = '00' WHERE ID_NOTA_FISCAL = 302001");
        exec("UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 1, ALIQUOTA_PIS = 1.65 WHERE ID_NOTA_FISCAL = 302001");
        for (const QString& sql : QString::fromLatin1(c.mudanca).split(';', Qt::SkipEmptyParts)) exec(sql);
        auto w = escritorDe("005", QDate(2019, 3, 1));
        w->fDeduzirDevolucaoVendas = c.deduzir;
        EXPECT_EQ(linhas(gera(*w), "0111"), QStringList{QString::fromLatin1(c.linha)});
    }
}

// --- layout 006 ------------------------------------------------------------------------------------------------

class Layout006 : public EfdFixture {
protected:
    std::unique_ptr<TF_ExportacaoEFDContribuicoes> escritorMarco2020(const QString& arquivo = QStringLiteral("efd006.txt")) {
        return escritorDe("006", QDate(2020, 3, 1), arquivo);
    }
    QStringList geraMarco2020() { return gera(*escritorMarco2020()); }
    static QString campo(const QStringList& a, const QString& reg, int n) { return linhas(a, reg).value(0).section('|', n, n); }
};

// D500 carries CHV_DOC_E unless the period starts before the production date of the model-62 technical note of
// the company's establishment group; C500 always carries CHV_DOCe. The same writer run again decides again.
TEST_F(Layout006, DocumentKeyByTheModel62ProductionDate) {
    struct Caso {
        const char* nome;
        const char* parametros;  // the company's technical-note rows (codigo_empresa, modelo_doc, producao)
        bool chave;
    };
    const Caso casos[] = {
        {"none", "", true},
        {"no production date", "(11, 62, NULL)", true},
        {"production at the period's first midnight", "(11, 62, '2020-03-01 00:00:00')", true},
        {"production later that day", "(11, 62, '2020-03-01 00:00:01')", false},
        {"production in 2025 (the demo)", "(11, 62, '2025-07-01 00:00:00')", false},
        {"the latest of two, the earlier before the period", "(11, 62, '2019-01-01'), (11, 62, '2020-04-01')", false},
        {"another model", "(11, 1, '2025-07-01 00:00:00')", true},
        {"a company outside the establishment group", "(12, 62, '2025-07-01 00:00:00')", true},
    };
    auto w = escritorMarco2020();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM PARAMETRO_NOTA_TECNICA");
        if (*c.parametros)
            exec(QStringLiteral("INSERT INTO PARAMETRO_NOTA_TECNICA (CODIGO_EMPRESA, MODELO_DOC, DATA_PRODUCAO) VALUES %1")
                     .arg(QString::fromLatin1(c.parametros)));
        const QStringList a = gera(*w);
        const QString d500 = linhas(a, "D500").value(0), c500 = linhas(a, "C500").value(0);
        EXPECT_EQ(d500.count('|') - 1, c.chave ? 23 : 22) << d500.toStdString();
        if (c.chave) EXPECT_EQ(d500.section('|', 23, 23).size(), 44) << d500.toStdString();
        EXPECT_EQ(c500.section('|', 15, 15).size(), 44) << c500.toStdString();
    }
}

// Another model gets an empty key field in C500 and D500.
TEST_F(Layout006, KeyOnlyForElectronicModels) {
    exec("DELETE FROM PARAMETRO_NOTA_TECNICA");
    exec("UPDATE NOTA_FISCAL SET MODELO = '06' WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '4455667'");
    exec("UPDATE NOTA_FISCAL SET MODELO = '22' WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '998877'");
    const QStringList a = geraMarco2020();
    EXPECT_TRUE(linhas(a, "C500").value(0).endsWith("|22,80||"));
    EXPECT_TRUE(linhas(a, "D500").value(0).endsWith("|11,40||"));
}

// Exactly one 0900, counted in 9900; without outgoing items its block totals are 0,00 and block F's stays a
// number.
TEST_F(Layout006, Record0900) {
    QStringList a = geraMarco2020();
    EXPECT_EQ(linhas(a, "0900").size(), 1);
    EXPECT_EQ(linhas(a, "9900").filter("|0900|"), QStringList{"|9900|0900|1|"});
    exec("UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2000-01-01' WHERE ID_NOTA_FISCAL > 400000 AND TIPO_DOCUMENTO = 1");
    a = geraMarco2020();
    EXPECT_EQ(linhas(a, "0900"), QStringList{"|0900|0,00|0,00|0,00|0,00|0,00|0,00|3400,00|0,00|0,00|0,00|0,00|0,00|"
                                             "3400,00|0,00|"});
}

// An item without a quantity but with a value has its C170 line with QTD 1, incoming and outgoing alike; one with
// neither has none.
TEST_F(Layout006, ItemWithoutQuantity) {
    auto qtdDe = [](const QStringList& a, const char* produto, const char* cfop) {
        QStringList q;
        for (const QString& l : linhas(a, "C170"))
            if (l.section('|', 3, 3) == produto && l.section('|', 11, 11) == cfop) q << l.section('|', 5, 5);
        return q;
    };
    exec("UPDATE ITEM_NOTA SET QUANTIDADE = NULL WHERE ID_NOTA_FISCAL > 400000 AND CFOP = 5102 AND CODIGO_PRODUTO = 'P001' "
         "AND TOTAL_ITEM = 240");
    QStringList a = geraMarco2020();
    EXPECT_EQ(qtdDe(a, "P001", "1102"), QStringList{"1,00000"});
    EXPECT_EQ(qtdDe(a, "P001", "5102").filter("1,00000").size(), 1);
    exec("UPDATE ITEM_NOTA SET TOTAL_ITEM = 0 WHERE ID_NOTA_FISCAL > 400000 AND CFOP = 1102 AND CODIGO_PRODUTO = 'P001'");
    EXPECT_TRUE(qtdDe(geraMarco2020(), "P001", "1102").isEmpty());
}

// C100's VL_MERC of an outgoing document: its items' total when it has a discount or an ICMS relief, its total
// otherwise; the relief of an item under a state ICMS resolution does not count (layout 006). Written as a number
// (no trailing zero decimals) from layout 006 on.
TEST_F(Layout006, GoodsValueUnderAStateIcmsResolution) {
    struct Caso {
        const char* nome;
        const char* versao;
        const char* mudanca;  // on the items of document 1001 (total 1150,29, items 1150,00) of the month
        const char* vlMerc;
    };
    const char* primeiro = "(SELECT MIN(ID_ITEM_NOTA) FROM ITEM_NOTA WHERE ID_NOTA_FISCAL = %1)";
    const Caso casos[] = {
        {"no relief", "006", "", "1150,29"},
        {"relief", "006", "VALOR_DESONERACAO_ICMS = 5", "1150"},
        {"relief under a resolution", "006", "VALOR_DESONERACAO_ICMS = 5, POSSUI_RESOLUCAO_ICMS_SEFAZ = 1", "1150,29"},
        {"relief with an empty flag", "006", "VALOR_DESONERACAO_ICMS = 5, POSSUI_RESOLUCAO_ICMS_SEFAZ = NULL", "1150"},
        {"resolution with a discount", "006", "VALOR_DESCONTO = 1, VALOR_DESONERACAO_ICMS = 5, POSSUI_RESOLUCAO_ICMS_SEFAZ = 1",
         "1150"},
        {"one item under a resolution, the other relieved", "006",
         "VALOR_DESONERACAO_ICMS = 5, POSSUI_RESOLUCAO_ICMS_SEFAZ = CASE WHEN ID_ITEM_NOTA = %2 THEN 1 ELSE 0 END",
         "1150"},
        {"layout 005 reads no resolution", "005", "VALOR_DESONERACAO_ICMS = 5, POSSUI_RESOLUCAO_ICMS_SEFAZ = 1", "1150,00"},
        // Last: the items keep their new values.
        {"items worth 1150,50", "006", "VALOR_DESONERACAO_ICMS = 5, TOTAL_ITEM = TOTAL_ITEM + 0.25", "1150,5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const bool l005 = QString::fromLatin1(c.versao) == "005";
        const QString documento = QString::number(l005 ? 301001 : 401001);
        exec("UPDATE ITEM_NOTA SET VALOR_DESCONTO = 0, VALOR_DESONERACAO_ICMS = NULL, POSSUI_RESOLUCAO_ICMS_SEFAZ = NULL "
             "WHERE ID_NOTA_FISCAL = " + documento);
        if (*c.mudanca)
            exec(QStringLiteral("UPDATE ITEM_NOTA SET %1 WHERE ID_NOTA_FISCAL = %2")
                     .arg(QString::fromLatin1(c.mudanca).replace("%2", QString::fromLatin1(primeiro).arg(documento)),
                          documento));
        auto w = escritorDe(QString::fromLatin1(c.versao), l005 ? QDate(2019, 3, 1) : QDate(2020, 3, 1));
        QStringList vlMerc;
        for (const QString& l : linhas(gera(*w), "C100"))
            if (l.section('|', 2, 2) == "1" && l.section('|', 8, 8) == "1001") vlMerc << l.section('|', 16, 16);
        EXPECT_EQ(vlMerc, QStringList{QString::fromLatin1(c.vlMerc)});
    }
}

// 0111: returns deduct from their class only while they do not exceed its revenue.
TEST_F(Layout006, ReturnsAboveTheRevenueOfTheirClass) {
    auto linha0111 = [&](int deduzir) {
        auto w = escritorMarco2020();
        w->fDeduzirDevolucaoVendas = deduzir;
        return linhas(gera(*w), "0111");
    };
    const QStringList semDeducao = linha0111(0), comDeducao = linha0111(1);
    EXPECT_NE(semDeducao, comDeducao);
    // The return of the taxed class's product raised to that class's whole revenue takes it all; a cent more, none.
    const QString devolucao = QStringLiteral("UPDATE ITEM_NOTA SET TOTAL_RATEIO = %1 WHERE ID_NOTA_FISCAL = 402001");
    exec(devolucao.arg("3273.50"));
    EXPECT_EQ(linha0111(1), QStringList{"|0111|0,00|446,00|500,00|0,00|946,00|"});
    exec(devolucao.arg("3273.51"));
    EXPECT_EQ(linha0111(1), semDeducao);
    exec("UPDATE ITEM_NOTA SET TOTAL_RATEIO = 100000 WHERE ID_NOTA_FISCAL IN "
         "(SELECT ID_NOTA_FISCAL_DEVOLUCAO FROM NOTA_FISCAL_DEVOLUCAO WHERE ID_NOTA_FISCAL_DEVOLUCAO > 400000)");
    EXPECT_EQ(linha0111(1), semDeducao);
    // A returned coupon (no sale links it) lowers no class in this layout.
    exec("UPDATE ITEM_NOTA SET TOTAL_RATEIO = 100 WHERE ID_NOTA_FISCAL = 402001");
    exec("DELETE FROM NOTA_FISCAL_DEVOLUCAO WHERE ID_NOTA_FISCAL_DEVOLUCAO = 402001");
    exec("UPDATE NOTA_FISCAL SET ORIGEM = 'ES', FINALIDADE_EMISSAO = 4 WHERE ID_NOTA_FISCAL = 402001");
    EXPECT_EQ(linha0111(1), semDeducao);
}

// The contribution is recomputed on the adjusted base when the base adjustments of the line do not even out; the
// credit adjustment details are grouped by rate, date and description, with the greatest account.
TEST_F(Layout006, AdjustedBaseAndGroupedDetails) {
    QStringList a = geraMarco2020();
    EXPECT_EQ(linhas(a, "M210").value(0).section('|', 16, 16), "113,51");
    EXPECT_EQ(linhas(a, "M115"), QStringList{"|M115|0,29|||1,6500|31032020|Complemento de crédito|4.2.01.003||"});
    exec("UPDATE PC_AJUSTE_CONTRIBUICAO_BC SET VALOR = 0 WHERE ID_APURACAO_PIS_COFINS = 202003 AND CODIGO_TIPO_IMPOSTO = 3 "
         "AND TIPO_AJUSTE = 0");
    a = geraMarco2020();
    // VL_CONT_APUR = (6273,50 + 150,50) x 1,65% = 106,00 on the adjusted base; VL_CONT_PER keeps the line's M220
    // increase of 10,00 on top of it.
    EXPECT_EQ(linhas(a, "M210").value(0).section('|', 5, 16),
              "150,50|0,00|6424,00|1,6500|||106,00|10,00|0,00|0,00|0,00|116,00");
}

// Each establishment stands for one CNPJ (its lowest candidate code) and takes the documents of every company of
// the same CNPJ and state registration, branch of the assessment's company or not.
// An establishment whose group is the company alone is read with the company's own filter, one of a larger group
// with the group's: in one run, with one of each, the file is the one the group's filter gives.
TEST_F(Layout006, LoneAndGroupedEstablishmentsInOneRun) {
    const QStringList demo = geraMarco2020();
    ASSERT_EQ(linhas(demo, "0140").size(), 2);
    // A company without documents that shares the branch's CNPJ and state registration: the branch's group has two.
    exec("CREATE TEMP TABLE EMPRESA_NOVA AS SELECT * FROM EMPRESA WHERE CODIGO_EMPRESA = 12");
    exec("UPDATE EMPRESA_NOVA SET CODIGO_EMPRESA = 14");
    exec("INSERT INTO EMPRESA SELECT * FROM EMPRESA_NOVA");
    exec("DROP TABLE EMPRESA_NOVA");
    ASSERT_EQ(erp.conn->scalar("SELECT COUNT(*) FROM GRUPO_ESTABELECIMENTO WHERE CODIGO_EMPRESA = 12").toInt(), 2);
    EXPECT_EQ(geraMarco2020(), demo);
}

TEST_F(Layout006, EstablishmentGroups) {
    auto documentos = [](const QStringList& a) {
        return linhas(a, "C100").size() + linhas(a, "C500").size() + linhas(a, "D100").size() + linhas(a, "A100").size();
    };
    const QStringList demo = geraMarco2020();
    const qsizetype todos = documentos(demo);
    ASSERT_EQ(linhas(demo, "0140").size(), 2);
    struct Caso {
        const char* nome;
        const char* mudanca;
        int estabelecimentos;
        bool todosOsDocumentos;
    };
    const Caso casos[] = {
        {"the branch with the head office's CNPJ and state registration",
         "UPDATE EMPRESA SET CGC = '12.345.678/0001-95', INSCRICAO_ESTADUAL = ' 110.042.490.114 ' WHERE CODIGO_EMPRESA = 12",
         1, true},
        {"the branch with the head office's CNPJ, another state registration",
         "UPDATE EMPRESA SET CGC = '12.345.678/0001-95', INSCRICAO_ESTADUAL = '244.123.456.110' WHERE CODIGO_EMPRESA = 12",
         1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString::fromLatin1(c.mudanca));
        const QStringList a = geraMarco2020();
        EXPECT_EQ(linhas(a, "0140").size(), c.estabelecimentos);
        EXPECT_EQ(linhas(a, "0140").value(0).section('|', 2, 2), "11");
        for (const char* reg : {"A010", "C010", "D010", "F010"}) EXPECT_EQ(linhas(a, reg).size(), c.estabelecimentos) << reg;
        if (c.todosOsDocumentos) EXPECT_EQ(documentos(a), todos);
        else EXPECT_LT(documentos(a), todos);
        // Participants and items are listed once beneath the establishment.
        const QStringList participantes = linhas(a, "0150");
        EXPECT_EQ(QSet<QString>(participantes.begin(), participantes.end()).size(), participantes.size());
    }
    // A company that is no branch of the assessment's company but shares the establishment's CNPJ and state
    // registration brings its documents in.
    exec("UPDATE EMPRESA SET CGC = '12.345.678/0002-76', INSCRICAO_ESTADUAL = '244.123.456.110' WHERE CODIGO_EMPRESA = 12");
    exec("UPDATE EMPRESA SET CGC = '12.345.678/0001-95', INSCRICAO_ESTADUAL = '110.042.490.114', TIPO_PESSOA = 'J' "
         "WHERE CODIGO_EMPRESA = 13");
    exec("UPDATE NOTA_FISCAL SET CODIGO_EMPRESA = 13 WHERE ID_NOTA_FISCAL > 400000 AND CODIGO_EMPRESA = 12");
    const QStringList a = geraMarco2020();
    EXPECT_EQ(linhas(a, "0140").size(), 2);
    // The branch's documents, now the associated company's, are still written (with the associated company's own).
    EXPECT_GE(documentos(a), todos);
}

// A D100 document whose items carry two accounts: one line per account up to layout 005, one line with the
// greater account from layout 006, whose D101/D105 lines merge the items that differ only in the account.
TEST_F(Layout006, D100OneLinePerDocument) {
    exec("CREATE TEMP TABLE SEGUNDO_ITEM AS SELECT * FROM ITEM_NOTA WHERE ID_NOTA_FISCAL IN "
         "(SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL > 400000 AND NUMERO_DOCUMENTO = '45001')");
    exec("UPDATE SEGUNDO_ITEM SET ID_ITEM_NOTA = NULL, COD_CTA_ITEM = '4.2.01.004'");
    exec("INSERT INTO ITEM_NOTA SELECT * FROM SEGUNDO_ITEM");
    auto doDocumento = [](const QStringList& a, const char* reg) {
        QStringList r;
        bool dentro = false;
        for (const QString& l : a) {
            if (l.startsWith("|D100|")) dentro = l.section('|', 9, 9) == "45001";
            if (dentro && l.startsWith(QStringLiteral("|%1|").arg(QLatin1String(reg)))) r << l;
        }
        return r;
    };
    const QStringList de005 = gera(*escritorDe("005", QDate(2020, 3, 1), "efd005.txt"));
    EXPECT_EQ(doDocumento(de005, "D100").size(), 2);
    EXPECT_EQ(doDocumento(de005, "D101").size(), 2);
    const QStringList a = geraMarco2020();
    const QStringList d100 = doDocumento(a, "D100"), d101 = doDocumento(a, "D101"), d105 = doDocumento(a, "D105");
    ASSERT_EQ(d100.size(), 1);
    EXPECT_TRUE(d100[0].endsWith("|4.2.01.004|")) << d100[0].toStdString();
    ASSERT_EQ(d101.size(), 1);
    EXPECT_EQ(d101[0], "|D101|0|400,00|50|14|400,00|1,65|6,60|4.2.01.004|");
    EXPECT_EQ(d105.size(), 1);
}

// F120 takes its amounts from the parts per revenue class of the depreciation, an empty part counting as zero.
TEST_F(Layout006, F120FromTheRevenueClassParts) {
    exec("UPDATE PC_DEPRECIACAO SET VALOR_OPERACAO = 9999, BASE_CALCULO_PIS = 9999, BASE_PIS_MI = 4900.50, "
         "BASE_PIS_NT = 99.50, BASE_PIS_EX = NULL, VALOR_PIS_MI = 80.8583, VALOR_PIS_NT = 1.6417 "
         "WHERE ID_APURACAO_PIS_COFINS = 202003");
    const QString f120 = linhas(geraMarco2020(), "F120").value(0);
    EXPECT_EQ(f120.section('|', 6, 6), "5000,00") << f120.toStdString();
    EXPECT_EQ(f120.section('|', 9, 9), "5000,00") << f120.toStdString();
    EXPECT_EQ(f120.section('|', 11, 11), "82,50") << f120.toStdString();
}

// A170: an incoming service item returning goods sent for export has credit origin 1, as one from abroad.
TEST_F(Layout006, A170CreditOriginOfExportReturns) {
    auto origens = [&](const QString& versao) {
        QStringList r;
        for (const QString& l : linhas(gera(*escritorDe(versao, QDate(2020, 3, 1), versao + ".txt")), "A170"))
            r << l.section('|', 8, 8);
        return r;
    };
    const QStringList antes = origens("006");
    exec("UPDATE ITEM_NOTA SET CFOP = 2503 WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL "
         "WHERE ID_NOTA_FISCAL > 400000 AND TIPO_DOCUMENTO = 0 AND MODELO NOT IN ('55', '57', '67', '06', '62', '65'))");
    EXPECT_NE(origens("006"), antes);
    EXPECT_TRUE(origens("006").contains("1"));
    EXPECT_EQ(origens("005"), antes);
}

} // namespace
} // namespace testing_efd
