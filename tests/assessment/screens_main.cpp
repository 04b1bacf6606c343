// assessment_screens <folder>: pictures of the assessment list and of the detail form's parameters page on the
// demo ERP, for the documentation.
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
        d.resize(1280, 760);
        QApplication::processEvents();
        ok = d.grab().save(pasta + "/assessment_detail_parameters.png") && ok;
    });
    t.lista->B_Altera->click();
    std::printf("%s\n", ok ? "pictures saved" : "saving failed");
    return ok ? 0 : 1;
}
