// The exit step of the detail form's data-aware edits, on the shown form: it runs once, when the focus moves to
// another control of the form, never when another window or a pop-up takes the focus.
#include "forms/base/db_controls.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using testing_assessment::ListaApuracao;

namespace {

void digita(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

int mostradas(const ListaApuracao& t, const QString& trecho) {
    int n = 0;
    for (const auto& m : t.mensagens.shown) n += m.text.contains(trecho) ? 1 : 0;
    return n;
}

TEST(ApuracaoDetalheFoco, ExitRunsOnceWhenTheFocusMovesToAnotherControl) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        digita(d.dbeEscritorioContador, QStringLiteral("999"));
        // A pop-up, then another window, take the focus: no exit.
        QMenu menu;
        menu.addAction(QStringLiteral("x"));
        menu.popup(d.mapToGlobal(QPoint(10, 10)));
        QApplication::processEvents();
        menu.close();
        QWidget outra;
        outra.show();
        outra.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&outra));
        outra.close();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_TRUE(t.mensagens.shown.empty()) << t.mensagens.texts().join('|').toStdString();
        // The focus moves to another control: the office is looked up once.
        d.dbeContador->setFocus();
        EXPECT_EQ(mostradas(t, QStringLiteral("Escritório informado não está cadastrado")), 1);

        // Invalid text is refused once when the save leaves the edit; the text stays for correction.
        digita(d.dbeCPFContador, QStringLiteral("abc"));
        d.B_Grava->click();
        EXPECT_EQ(mostradas(t, QStringLiteral("'abc' não é um valor numérico válido")), 1)
            << t.mensagens.texts().join('|').toStdString();
        EXPECT_EQ(d.dbeCPFContador->text(), QStringLiteral("abc"));
    });
    t.lista->B_Altera->click();
}

} // namespace
