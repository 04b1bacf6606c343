// lancamentos_screens <folder>: pictures of the entry lists of the detail form (the lists of the contribution and
// credits pages) and of two entry dialogs, on the demo ERP, for the documentation.
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(pasta);
    testing_assessment::ListaApuracao t;
    bool ok = true;
    auto foto = [&](QWidget& w, const char* nome) {
        QApplication::processEvents();
        ok = w.grab().save(pasta + "/" + nome) && ok;
    };
    auto fotoDoDialogo = [&](const char* nome) {
        t.modais.drivers.push_back([&, nome](QDialog& form) {
            form.show();
            foto(form, nome);
            form.hide();
            return int(QDialog::Rejected);
        });
    };
    t.posiciona("2026-11-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 620);
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        for (auto [aba, nome] : {std::pair{d.TSOutrasOperacoesContribuicoes, "entries_contribution_other_operations.png"},
                                 std::pair{d.TSAjustes, "entries_contribution_adjustments.png"},
                                 std::pair{d.TSAjustesBC, "entries_contribution_base_adjustments.png"}}) {
            d.PageControl2->setCurrentWidget(aba);
            foto(d, nome);
        }
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        for (auto [aba, nome] : {std::pair{d.TabSheet1, "entries_credits_fixed_assets.png"},
                                 std::pair{d.TSOutrasOperacoes, "entries_credits_other_operations.png"},
                                 std::pair{d.TSAjustesCreditos, "entries_credit_adjustments.png"}}) {
            d.PageControl3->setCurrentWidget(aba);
            // The panes take their share of the page when the form is resized with the page in sight.
            d.resize(d.width() + 1, d.height());
            d.resize(d.width() - 1, d.height());
            foto(d, nome);
        }
        fotoDoDialogo("entries_dialog_other_credits.png");
        d.outrosCreditos.mod->click();
        fotoDoDialogo("entries_dialog_acquisition.png");
        d.aquisicao.mod->click();
    });
    t.lista->B_Altera->click();
    std::printf("%s\n", ok ? "pictures saved" : "saving failed");
    return ok ? 0 : 1;
}
