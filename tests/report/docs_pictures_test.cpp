// Writes the pictures of the documentation (a report page and the preview window) when ERP_DOCS_DIR names
// the folder to write them to.
#include "forms/base/listagem.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "platform/core/clock.h"
#include "platform/report/renderer.h"
#include "tests/report/report_test_support.h"
#include "tests/support/ui_script.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Skips itself unless the output folder is given, then pins the clock and renders the first page
// of a sales report and of a listing straight to PNG files. The preview window is modal, so its
// picture is taken by a driver that runs while Execute has the dialog open. The pinned clock is
// shared by the whole program, so it is put back once the pictures are written.
TEST(DocsPictures, ReportPageAndPreviewWindow) {
    const QString out = qEnvironmentVariable("ERP_DOCS_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "set ERP_DOCS_DIR to write the pictures";
    core::setLocalClock([] { return QDateTime(QDate(2024, 6, 3), QTime(14, 30, 0)); });
    auto ds = salesDataset(120);
    auto rep = salesReport(ds.get());
    const report::Document doc = report::generate(*rep);
    EXPECT_TRUE(report::renderImage(doc, 0, 110).save(QDir(out).filePath("report_page.png")));

    TF_Listagem5 listagem;
    auto sample = sampleDataset(40);
    // The tag value 1 marks the logo as already loaded, so Gera keeps this image and looks for no
    // other.
    listagem.QuickRep.find("QRImage1")->image = sampleLogo();
    listagem.QRImage1Tag = 1;
    listagem.CriaRelatorio(sample.get(), {{"NOME", "Nome", 260}, {"QTDE", "Qtde", 80}, {"VALOR", "Valor", 120},
                                          {"DATA", "Data", 100}});
    listagem.SetTitulo(QStringLiteral("Listagem de Itens"));
    EXPECT_TRUE(report::renderImage(listagem.Gera(), 0, 110).save(QDir(out).filePath("listing_page.png")));

    testing_ui::ScriptedModals modals;
    // The driver has to be queued before Execute, which opens the dialog it acts on.
    modals.drivers.push_back([&](QDialog& d) {
        auto& p = static_cast<TF_Preview&>(d);
        p.setWindowState(Qt::WindowNoState);
        p.resize(1100, 850);
        p.show();
        QCoreApplication::processEvents();
        p.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
        // Qt emits activated only for a choice made by the user, so setting the text alone would
        // not trigger it.
        emit p.AdrockComboBox1->activated(p.AdrockComboBox1->currentIndex());
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.grab().save(QDir(out).filePath("preview_window.png")));
        return int(QDialog::Rejected);
    });
    TF_Preview preview;
    preview.Execute(*rep);
    core::setLocalClock(nullptr);
}

} // namespace
