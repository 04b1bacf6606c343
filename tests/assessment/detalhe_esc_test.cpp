// Esc on an open drop-down of the detail form and of the search form it opens closes the drop-down only.
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

using testing_assessment::ListaApuracao;

namespace {

/// Opens the combo box's list and presses Esc as the keyboard does, through the window that has the list.
void escNaLista(QComboBox* combo) {
    combo->setFocus();
    combo->showPopup();
    QApplication::processEvents();
    QWidget* lista = QApplication::activePopupWidget();
    ASSERT_NE(lista, nullptr);
    QTest::keyClick(lista->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(ApuracaoDetalheEsc, EscClosesAnOpenDropDownOnly) {
    ListaApuracao t;
    t.posiciona("2026-11-01");
    bool aberto = false;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        d.dbeContador->setFocus();
        QTest::keyClicks(d.dbeContador, QStringLiteral(" Filho"));  // a pending change would raise the question
        escNaLista(d.lpkCodigoReceitaPIS);
        aberto = d.isVisible();
    });
    t.lista->B_Altera->click();
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(t.mensagens.shown.empty()) << t.mensagens.texts().join('|').toStdString();
}

TEST(ApuracaoDetalheEsc, EscOnTheSearchFormsFieldListKeepsItOpen) {
    ListaApuracao t;
    TF_PesquisaGlobal5 busca;
    bool aberto = false;
    t.modais.drivers.push_back([&](QDialog& d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        bool terminou = false;
        QObject::connect(&d, &QDialog::finished, &d, [&] { terminou = true; });
        escNaLista(busca.ComboBox1);
        aberto = d.isVisible() && !terminou;
        // With the list closed, Esc cancels the form again.
        QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(terminou);
        return int(QDialog::Rejected);
    });
    busca.Open(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM EMPRESA"), 1, 2, 3, pgWordSearch);
    EXPECT_TRUE(aberto);
}

} // namespace
