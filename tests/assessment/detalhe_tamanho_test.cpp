// The detail form's size on a small screen and the halves of its split pages, on the form as the list opens it.
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QTabWidget>
#include <map>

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
        // The contribution takes half of what the gross revenue at the foot of the page leaves.
        auto aoPe = [&] { return d.pnlReceitaBruta->isVisible() ? d.pnlReceitaBruta->height() : 0; };
        EXPECT_NEAR(d.pnlApuracaoContribuicao->height(), (d.TSResumo->height() - aoPe()) / 2, 20);
        EXPECT_NEAR(d.pnlApuracaoContribuicao->width(), d.TSResumo->width(), 20);
        // And again after a resize.
        d.resize(1100, 600);
        QApplication::processEvents();
        EXPECT_NEAR(d.pnlApuracaoContribuicao->height(), (d.TSResumo->height() - aoPe()) / 2, 20);
        mostraPagina(d.PageControl1, d.tbsCreditos);
        EXPECT_NEAR(d.pnlAquisicao->height(), d.TabSheet1->height() / 2, 20);
    });
    t.lista->B_Altera->click();
    EXPECT_EQ(t.modais.opened.size(), 1u);
}

} // namespace

namespace {

// Each entry dialog as its list's "add" opens it: on a 1280x720 screen (less a title bar of 30 pixels), with
// nothing cut at its edges, where it opened the first time.
TEST(DialogosTamanho, EachEntryDialogFitsA1280x720Screen) {
    using F = TF_ApuracaoPISCOFINSDetalhe;
    const std::pair<const char*, ListaLancamentos F::*> listas[] = {
        {"ajustesContribuicao", &F::ajustesContribuicao}, {"ajustesBC", &F::ajustesBC},
        {"outrasContribuicoes", &F::outrasContribuicoes}, {"ajustesCreditos", &F::ajustesCreditos},
        {"outrosCreditos", &F::outrosCreditos},           {"aquisicao", &F::aquisicao},
        {"depreciacao", &F::depreciacao}};
    ListaApuracao t;
    t.posiciona("2026-11-01");
    std::map<std::string, std::vector<QRect>> vistos;
    std::map<std::string, QSize> minimos;
    t.noDetalhe([&](F& d) {
        QApplication::processEvents();
        const QRect dono = d.frameGeometry();
        for (const auto& [nome, lista] : listas)
            for (int vez = 0; vez < 2; ++vez) {
                t.modais.drivers.push_back([&, nome = nome](QDialog& form) {
                    QApplication::processEvents();
                    vistos[nome].push_back(form.frameGeometry());
                    minimos[nome] = form.minimumSizeHint();
                    // Every control inside the dialog.
                    for (QWidget* w : form.findChildren<QWidget*>())
                        if (w->isVisible() && w->isWindow() == false && w->parentWidget() == &form)
                            EXPECT_TRUE(form.rect().contains(w->geometry())) << nome << " " << w->objectName().toStdString();
                    return int(QDialog::Rejected);
                });
                (d.*lista).add->click();
                ASSERT_EQ(d.frameGeometry(), dono);
            }
    });
    t.lista->B_Altera->click();
    for (const auto& [nome, lista] : listas) {
        ASSERT_EQ(vistos[nome].size(), 2u) << nome << t.mensagens.texts().join('|').toStdString();
        const QRect r = vistos[nome][0];
        EXPECT_LE(minimos[nome].height(), 690) << nome;
        EXPECT_LE(minimos[nome].width(), 1270) << nome;
        EXPECT_TRUE(QRect(0, 0, 1280, 720).contains(r)) << nome << " " << r.x() << "," << r.y() << " " << r.width()
                                                        << "x" << r.height();
        const QRect s = vistos[nome][1];
        EXPECT_EQ(s, r) << nome << " " << s.x() << "," << s.y() << " " << s.width() << "x" << s.height() << " after "
                        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();  // no drift
    }
}

} // namespace
