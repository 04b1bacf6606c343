// fechamento_screens <folder>: pictures of the closing page, the credit-result dialog and the first page of the
// printed assessment on the demo ERP, for the documentation.
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "platform/report/renderer.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString pasta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    QDir().mkpath(pasta);
    testing_assessment::TelaFechamento t(11);
    bool ok = true;
    auto foto = [&](QWidget& w, const char* nome, QSize tamanho) {
        w.setWindowState(Qt::WindowNoState);
        w.resize(tamanho);
        QApplication::processEvents();
        ok = w.grab().save(pasta + "/" + nome) && ok;
    };
    // The closed month: its result, then the first page of its printed assessment.
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        foto(d, "assessment_closing.png", QSize(1280, 720));
        t.modais.drivers.push_back([&](QDialog& f) {
            const report::Document& doc = static_cast<TF_Preview&>(f).ppViewer1->document();
            ok = !doc.pages.empty() && report::renderImage(doc, 0, 110).save(pasta + "/assessment_report_page1.png") && ok;
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();
        // Reopened, the month's own PIS credits can be used again.
        d.b_fechamento->click();
        t.modais.drivers.push_back([&](QDialog& f) {
            f.show();
            foto(f, "assessment_credit_dialog.png", QSize(1500, 330));
            return int(QDialog::Rejected);
        });
        testing_assessment::TelaFechamento::clica(d.lblDetalhesCreditoAtualPis);
    });
    std::printf("%s\n", ok ? "pictures saved" : "saving failed");
    return ok ? 0 : 1;
}
