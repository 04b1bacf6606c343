// An invalid or partial date typed into the detail form's start date: the message quotes it and it stays.
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/ui/guard.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QTest>

using testing_assessment::ListaApuracao;

namespace {

struct DataDigitada {
    const char* teclas;
    const char* mostrada;
};

class ApuracaoDataInvalida : public ::testing::TestWithParam<DataDigitada> {};

TEST_P(ApuracaoDataInvalida, IsQuotedAndKeptForCorrection) {
    const DataDigitada c = GetParam();
    ListaApuracao t;
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        TDBDateEdit* e = d.cxDBDateEdit1;
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->home(false);
        QTest::keyClicks(e, QString::fromUtf8(c.teclas));
        d.dbeContador->setFocus();
        EXPECT_EQ(t.mensagens.texts(), QStringList{QStringLiteral("'%1' não é uma data válida.").arg(c.mostrada)});
        EXPECT_EQ(e->text(), QString::fromUtf8(c.mostrada));
        EXPECT_EQ(t.apuracoes()["DATA_INICIAL"].asDate(), QDate(2026, 11, 1));
    });
    t.lista->B_Altera->click();
}

INSTANTIATE_TEST_SUITE_P(Datas, ApuracaoDataInvalida,
                         ::testing::Values(DataDigitada{"31022026", "31/02/2026"}, DataDigitada{"1705", "17/05/"}));

// A start date erased and left blank is refused: the period keeps its start, and the edit shows it again.
TEST(ApuracaoDataEmBranco, IsRefusedAndTheStartStays) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    QString mostrada;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        TDBDateEdit* e = d.cxDBDateEdit1;
        e->clear();
        ui::guarded([&] {  // what leaving the edit does
            e->writeToField();
            d.cxDBDateEdit1Exit();
        });
        mostrada = e->text();
    });
    t.lista->B_Altera->click();
    EXPECT_EQ(t.mensagens.texts(), QStringList{QStringLiteral("O campo Data Inicial deve ser informado.")});
    EXPECT_EQ(mostrada, QStringLiteral("01/11/2026"));
    EXPECT_EQ(t.apuracoes()["DATA_INICIAL"].asDate(), QDate(2026, 11, 1));
}

} // namespace
