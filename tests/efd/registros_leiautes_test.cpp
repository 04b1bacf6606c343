// Records that several layouts share, checked on files each layout writes from its own demo month: every field of
// 1050 in its place (layouts 005 and 006), and the accounts of the transport-document summaries that 0500 describes
// (layouts 003 to 006).
#include "tests/efd/efd_fixture.h"

#include <QRegularExpression>
#include <QSet>

namespace testing_efd {
namespace {

struct DemoMes {
    const char* versao;
    QDate inicio;
};

class RegistrosDosLeiautes : public EfdFixture {
protected:
    QStringList geraMes(const DemoMes& m) { return gera(*escritorDe(QString::fromLatin1(m.versao), m.inicio)); }
    int apuracaoDe(const QDate& inicio) const {
        return erp.conn
            ->scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = :D",
                     {{"D", inicio}})
            .toInt();
    }
};

// One calculation-base adjustment per tax situation, each of an amount of its own (and one of situation 50, which
// counts in the total only), on one date and adjustment code of each tax: each amount shows in its own field, so a
// field out of its place or a situation summed into another's field changes the line.
TEST_F(RegistrosDosLeiautes, Record1050WritesEachFieldInItsPlace) {
    for (const DemoMes& m : {DemoMes{"005", QDate(2019, 3, 1)}, DemoMes{"006", QDate(2020, 3, 1)}}) {
        SCOPED_TRACE(m.versao);
        const int id = apuracaoDe(m.inicio);
        const QString dia = m.inicio.addDays(24).toString(Qt::ISODate);
        exec(QStringLiteral("DELETE FROM PC_AJUSTE_CONTRIBUICAO_BC WHERE ID_APURACAO_PIS_COFINS = %1").arg(id));
        // PIS: the situation's number as its amount (1,01 for 01 ... 99,99 for 99); COFINS ten times as much.
        for (const auto& [imposto, fator] : {std::pair{3, 1}, std::pair{4, 10}})
            for (const int cst : {1, 2, 3, 4, 5, 6, 7, 8, 9, 49, 50, 99})
                exec(QStringLiteral("INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, "
                                    "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, "
                                    "DESCRICAO_AJUSTE, CST, ALIQUOTA, CODIGO_CONTA_CONTABIL) VALUES (%1, 1, %2, 1, 5, "
                                    "'NF %3', '%4', %5, 'Ajuste da situação %3', '%6', NULL, 6)")
                         .arg(id)
                         .arg(imposto)
                         .arg(cst)
                         .arg(dia)
                         .arg(QString::number(cst * 1.01 * fator, 'f', 2))
                         .arg(cst, 2, 10, QLatin1Char('0')));
        const QString data = m.inicio.addDays(24).toString(QStringLiteral("ddMMyyyy"));
        EXPECT_EQ(linhas(geraMes(m), "1050"),
                  (QStringList{"|1050|" + data +
                                   "|05|12345678000195|245,43|1,01|2,02|3,03|4,04|5,05|6,06|7,07|8,08|9,09|49,49|99,99|02|||",
                               "|1050|" + data +
                                   "|05|12345678000195|2454,30|10,10|20,20|30,30|40,40|50,50|60,60|70,70|80,80|90,90|494,90|"
                                   "999,90|03|||"}));
    }
}

// The taxed items of the transport-document summaries (D200) name an account of their own, that no other record
// names: their D201 and D205 lines of situation 01 carry it and 0500 describes it once, as it describes every account a line names.
TEST_F(RegistrosDosLeiautes, AccountsOfD201AndD205AreDescribedIn0500) {
    exec("INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, ATIVA, "
         "POSSUI_CENTRO_CUSTO, GRUPO_CONTAS, DATA_CRIACAO) VALUES (18, 11, '410202', '4.1.02.002', 'Receita de fretes', 1, "
         "0, 4, '2008-01-02')");
    // The taxed items only: the account of an untaxed one is named by M400/M800 too.
    exec("UPDATE ITEM_NOTA SET COD_CTA_ITEM = '4.1.02.002' WHERE CST_PIS = '01' AND ID_ITEM_NOTA IN "
         "(SELECT ID_ITEM_NOTA FROM V_NOTA_SAIDA_PIS_COFINS WHERE BLOCO_EFD = 'D200')");
    const QHash<QString, QStringList> campos = camposDoLeiaute();
    for (const DemoMes& m : {DemoMes{"003", QDate(2014, 4, 1)}, DemoMes{"004", QDate(2018, 6, 1)},
                             DemoMes{"005", QDate(2019, 3, 1)}, DemoMes{"006", QDate(2020, 3, 1)}}) {
        SCOPED_TRACE(m.versao);
        const QStringList arquivo = geraMes(m);
        for (const char* reg : {"D201", "D205"})
            EXPECT_EQ(linhas(arquivo, reg).filter(QRegularExpression("^\\|D20.\\|01\\|.*\\|4\\.1\\.02\\.002\\|$")).size(), 1)
                << reg;
        EXPECT_EQ(linhas(arquivo, "0500").filter("|4.1.02.002|"),
                  QStringList{"|0500|02012008|04|A|4|4.1.02.002|Receita de fretes||12345678000195|"});
        QSet<QString> descritas;
        for (const QString& l : linhas(arquivo, "0500")) descritas.insert(l.section('|', 6, 6));
        for (const QString& l : arquivo) {
            const QString reg = l.section('|', 1, 1);
            const int i = campos.value(reg).indexOf(QStringLiteral("COD_CTA"));
            if (reg.startsWith('0') || i < 0 || l.section('|', i + 1, i + 1).isEmpty()) continue;
            EXPECT_TRUE(descritas.contains(l.section('|', i + 1, i + 1))) << l.toStdString();
        }
    }
}

} // namespace
} // namespace testing_efd
