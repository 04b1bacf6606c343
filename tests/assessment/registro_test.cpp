// The assessment record in the database: the layout version of a period and the key that keeps one company's
// periods apart.
#include "platform/db/errors.h"
#include "tests/support/erp_fixture.h"

#include <gtest/gtest.h>

namespace {

struct VersaoCaso {
    const char* data;
    const char* versao;  // "" = none
};

class VersaoEfd : public ::testing::TestWithParam<VersaoCaso> {
protected:
    testing_erp::ErpFixture erp{false};
};

TEST_P(VersaoEfd, ByPeriodStart) {
    const db::Value v = erp.conn->scalar(
        "SELECT SUBSTR(PKG_APURACAO_PIS_COFINS_BUSCAVERSAOEFDFISCAL(:D), 1, 3) FROM DUAL", {{"D", GetParam().data}});
    EXPECT_EQ(v.toString(), QString::fromLatin1(GetParam().versao)) << GetParam().data;
}

INSTANTIATE_TEST_SUITE_P(PublishedLayouts, VersaoEfd,
                         ::testing::Values(VersaoCaso{"2011-03-01", ""}, VersaoCaso{"2011-04-01", "002"},
                                           VersaoCaso{"2012-06-01", "002"}, VersaoCaso{"2012-07-01", "003"},
                                           VersaoCaso{"2018-05-01", "003"}, VersaoCaso{"2018-06-01", "004"},
                                           VersaoCaso{"2018-12-01", "004"}, VersaoCaso{"2019-01-01", "005"},
                                           VersaoCaso{"2019-12-01", "005"}, VersaoCaso{"2020-01-01", "006"},
                                           VersaoCaso{"2026-11-01 10:30:00", "006"}));

TEST(ApuracaoTabela, OneAssessmentPerCompanyAndStart) {
    testing_erp::ErpFixture erp;
    const char* insert = "INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL) "
                         "VALUES (NEXTVAL('SQ_APURACAO_PIS_COFINS'), :E, '2027-01-01', '2027-01-31')";
    erp.conn->exec(insert, {{"E", 1}});
    // A second session saving the same month at the same time is refused by the database, in the list's words.
    try {
        erp.conn->exec(insert, {{"E", 1}});
        FAIL() << "a second assessment of the same month was stored";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(erp.conn->scalar("SELECT PKG_ERRO_MENSAGEM_ERRO(:T) FROM DUAL", {{"T", e.message()}}).toString(),
                  QStringLiteral("Existem apurações no período informado, Verifique!"));
    }
    // Another company may have the same month.
    EXPECT_NO_THROW(erp.conn->exec(insert, {{"E", 3}}));
    // A start with a time of day would escape the key: dates are stored as days.
    EXPECT_THROW(erp.conn->exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DATA_INICIAL, "
                                "DATA_FINAL) VALUES (999, 1, '2027-01-01 00:00:00', '2027-01-31')"),
                 db::DatabaseError);
}

} // namespace
