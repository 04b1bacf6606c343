// assessment_screens <folder>: pictures of the assessment list and of the detail form's pages (parameters,
// contribution, credits, and the closing page after a run of October 2026) on the demo ERP, for the documentation.
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(pasta);
    testing_assessment::ListaApuracao t;
    t.lista->setWindowState(Qt::WindowNoState);
    t.lista->resize(1100, 420);
    bool ok = t.lista->grab().save(pasta + "/assessment_list.png");
    t.posiciona("2026-10-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.setWindowState(Qt::WindowNoState);
        d.resize(1280, 720);
        QApplication::processEvents();
        ok = d.grab().save(pasta + "/assessment_detail_parameters.png") && ok;
        auto foto = [&](QWidget* pagina, QTabWidget* abas, QWidget* aba, const char* nome) {
            d.PageControl1->setCurrentWidget(pagina);
            if (abas) abas->setCurrentWidget(aba);
            // The panes take their share of the page the form has once the page is in sight.
            d.resize(d.width() + 1, d.height());
            QApplication::processEvents();
            d.resize(d.width() - 1, d.height());
            QApplication::processEvents();
            ok = d.grab().save(pasta + "/" + QLatin1String(nome)) && ok;
        };
        foto(d.TabSheet2, d.PageControl2, d.TSNotasSaidas, "assessment_detail_contribution_documents.png");
        foto(d.TabSheet2, d.PageControl2, d.TSResumo, "assessment_detail_contribution_summary.png");
        foto(d.tbsCreditos, d.PageControl3, d.TSNotasEntrada, "assessment_detail_credits_documents.png");
        foto(d.tbsCreditos, d.PageControl3, d.TSResumoCreditos, "assessment_detail_credits_summary.png");
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        t.mensagens.answers = {ui::MsgResult::Yes};
        d.b_Apurar->click();
        foto(d.tbsCreditos, d.PageControl3, d.tabCalculoPresumido, "assessment_detail_presumed_after_run.png");
        foto(d.TabSheet6, nullptr, nullptr, "assessment_detail_closing_after_run.png");
    });
    t.lista->B_Altera->click();
    std::printf("%s\n", ok ? "pictures saved" : "saving failed");
    return ok ? 0 : 1;
}
