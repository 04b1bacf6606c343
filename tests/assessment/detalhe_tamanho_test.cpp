// The detail form's size on a small screen and the halves of its split pages, on the form as the list opens it.
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QTabWidget>

using testing_assessment::ListaApuracao;

namespace {

void mostraPagina(QTabWidget* pages, QWidget* page) {
    pages->setCurrentWidget(page);
    QApplication::processEvents();
}

TEST(ApuracaoDetalheTamanho, FitsA1280x720ScreenAndSplitsItsPanesInHalves) {
    ListaApuracao t;
    t.posiciona("2026-10-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // A 1280x720 screen, less the window's frame and title bar.
        const QSize minimo = d.minimumSize().expandedTo(d.minimumSizeHint());
        EXPECT_LE(minimo.width(), 1270);
        EXPECT_LE(minimo.height(), 690);
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 690);
        QApplication::processEvents();
        // The first opening of each page: its panes are halves of what they share (give or take the spacing).
        mostraPagina(d.PageControl1, d.tbsCreditos);
        mostraPagina(d.PageControl3, d.TabSheet1);
        EXPECT_NEAR(d.pnlAquisicao->height(), d.TabSheet1->height() / 2, 20);
        mostraPagina(d.PageControl1, d.TabSheet2);
        mostraPagina(d.PageControl2, d.TSResumo);
        const int aoLado = d.pnlReceitaBruta->isVisible() ? d.pnlReceitaBruta->width() : 0;
        EXPECT_NEAR(d.pnlApuracaoContribuicao->width(), (d.TSResumo->width() - aoLado) / 2, 20);
        // And again after a resize.
        d.resize(1100, 600);
        QApplication::processEvents();
        EXPECT_NEAR(d.pnlApuracaoContribuicao->width(),
                    (d.TSResumo->width() - (d.pnlReceitaBruta->isVisible() ? d.pnlReceitaBruta->width() : 0)) / 2, 20);
        mostraPagina(d.PageControl1, d.tbsCreditos);
        EXPECT_NEAR(d.pnlAquisicao->height(), d.TabSheet1->height() / 2, 20);
    });
    t.lista->B_Altera->click();
    EXPECT_EQ(t.modais.opened.size(), 1u);
}

} // namespace
