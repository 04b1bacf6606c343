// The preview form: navigation, the page field's keys, zoom, printing to a PDF file.
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "tests/report/report_test_support.h"
#include "platform/core/safe_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/small_disk.h"
#include "tests/support/ui_script.h"

#include <QDir>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_report;

namespace {

class PreviewTest : public ::testing::Test {
protected:
    /// Runs the preview of the three-page sales report; `inside` acts on the shown form.
    void preview(const std::function<void(TF_Preview&)>& inside) {
        auto ds = salesDataset(120);
        auto rep = salesReport(ds.get());
        modals.drivers.push_back([&](QDialog& form) {
            auto& p = static_cast<TF_Preview&>(form);
            p.setWindowState(Qt::WindowNoState);
            p.resize(900, 700);
            p.show();
            QCoreApplication::processEvents();
            p.NumEdit1->setFocus();
            inside(p);
            p.close();
            return int(QDialog::Rejected);
        });
        TF_Preview form;
        form.Execute(*rep);
    }
    /// The next print dialog is answered with printing to the PDF file.
    void printDialogChoosesAPdfFile(const QString& file) {
        modals.drivers.push_back([file](QDialog& d) {
            auto& pd = static_cast<QPrintDialog&>(d);
            pd.printer()->setOutputFormat(QPrinter::PdfFormat);
            pd.printer()->setOutputFileName(file);
            return int(QDialog::Accepted);
        });
    }
    static void key(TF_Preview& p, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(p.NumEdit1, Qt::Key(k), mods);
    }

    testing_ui::ScriptedModals modals;
    testing_ui::ScriptedMessages messages;
};

TEST_F(PreviewTest, PagesWithCtrlEndCtrlHomeAndThePageField) {
    preview([](TF_Preview& p) {
        ASSERT_EQ(p.ppViewer1->pageCount(), 3);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Visualização"));  // whatever the report's title
        EXPECT_EQ(p.NumEdit1->text(), "1");
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 1 de 3"));
        key(p, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(p.NumEdit1->text(), "3");
        key(p, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        // Typing 2 and Enter shows page 2.
        p.NumEdit1->selectAll();
        QTest::keyClicks(p.NumEdit1, "2");
        key(p, Qt::Key_Return);
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
        // The navigation buttons.
        p.SpeedButton6->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 3);
        p.SpeedButton4->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
        p.SpeedButton3->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 1);
        p.SpeedButton5->click();
        EXPECT_EQ(p.ppViewer1->absolutePageNo(), 2);
        EXPECT_EQ(p.L_Status->text(), QStringLiteral("Página 2 de 3"));
    });
}

TEST_F(PreviewTest, EndOnlyScrollsAndPageKeysCrossPages) {
    preview([](TF_Preview& p) {
        ReportViewer* v = p.ppViewer1;
        ASSERT_GT(v->verticalScrollBar()->maximum(), 0) << "page width zoom: the page is taller than the view";
        key(p, Qt::Key_End);
        EXPECT_EQ(v->absolutePageNo(), 1);
        EXPECT_TRUE(v->atBottom());
        key(p, Qt::Key_Home);
        EXPECT_TRUE(v->atTop());
        key(p, Qt::Key_Down);
        EXPECT_EQ(v->verticalScrollBar()->value(), v->verticalScrollBar()->singleStep());
        key(p, Qt::Key_PageUp); // scrolled down a little: back to the top, same page
        EXPECT_TRUE(v->atTop());
        EXPECT_EQ(v->absolutePageNo(), 1);
        key(p, Qt::Key_End);
        key(p, Qt::Key_PageDown); // at the bottom: next page, at its top
        EXPECT_EQ(v->absolutePageNo(), 2);
        EXPECT_TRUE(v->atTop());
        key(p, Qt::Key_PageUp); // at the top: previous page, at its bottom
        EXPECT_EQ(v->absolutePageNo(), 1);
        EXPECT_TRUE(v->atBottom());
        // Only Ctrl alone changes the page; with Shift too, Home and End scroll.
        key(p, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(v->absolutePageNo(), 1);
        EXPECT_TRUE(v->atTop());
        key(p, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(v->absolutePageNo(), 1);
        EXPECT_TRUE(v->atBottom());
    });
}

TEST_F(PreviewTest, ZoomList) {
    preview([](TF_Preview& p) {
        auto choose = [&](const QString& item) {
            p.AdrockComboBox1->setCurrentText(item);
            emit p.AdrockComboBox1->activated(p.AdrockComboBox1->currentIndex());
        };
        EXPECT_EQ(p.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        choose(QStringLiteral("50%"));
        EXPECT_EQ(p.ppViewer1->zoomSetting(), ReportViewer::ZoomSetting::Percentage);
        EXPECT_EQ(p.ppViewer1->effectiveZoom(), 50);
        choose(QStringLiteral("Tamanho Normal"));
        EXPECT_EQ(p.ppViewer1->effectiveZoom(), 100);
        choose(QStringLiteral("Página Inteira"));
        EXPECT_EQ(p.ppViewer1->zoomSetting(), ReportViewer::ZoomSetting::WholePage);
        EXPECT_EQ(p.ppViewer1->verticalScrollBar()->maximum(), 0) << "the whole page fits";
        EXPECT_EQ(p.focusWidget(), p.NumEdit1);
    });
}

// The print dialog proposes a PDF file, "Report.pdf" in the user's documents, whatever the report's title holds.
TEST_F(PreviewTest, ProposesReportPdfInTheDocumentsFolder) {
    QString proposto;
    QPrinter::OutputFormat formato = QPrinter::NativeFormat;
    preview([&](TF_Preview& p) {
        modals.drivers.push_back([&](QDialog& d) {
            auto& pd = static_cast<QPrintDialog&>(d);
            proposto = pd.printer()->outputFileName();
            formato = pd.printer()->outputFormat();
            return int(QDialog::Rejected);
        });
        p.B_Imprime->click();
    });
    EXPECT_EQ(proposto, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath("Report.pdf"));
    EXPECT_EQ(formato, QPrinter::PdfFormat);
}

TEST_F(PreviewTest, PrintsToAPdfFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("impresso.pdf");
    preview([&](TF_Preview& p) {
        printDialogChoosesAPdfFile(file);
        p.B_Imprime->click();
    });
    ASSERT_EQ(pdfPageCount(file), 3);
    EXPECT_TRUE(pdfText(file, 2).contains(QStringLiteral("Página 2 de 3")));
    EXPECT_TRUE(pdfText(file, 3).contains(QStringLiteral("Total geral:")));
}

// Printing to a PDF file from the print dialog writes the file like every other file of the module: on a full
// disk, a read-only disk, a missing folder or a folder as the name the earlier file stays whole, nothing else is
// left beside it, and the message names the file and the cause.
TEST_F(PreviewTest, PrintingToAPdfFileThatCannotBeWrittenKeepsTheEarlierFileAndSaysWhy) {
    struct Case {
        const char* name;
        // The folder the file goes in: a small disk when one is needed, else a temporary folder.
        int diskKilobytes;
        bool readOnly;
        const char* target;
        QString reason;
    };
    const Case cases[] = {
        {"FullDisk", 16, false, "impresso.pdf", QStringLiteral("não há espaço livre no disco")},
        {"ReadOnlyDisk", 64, true, "impresso.pdf", QStringLiteral("o disco é somente leitura")},
        {"MissingFolder", 0, false, "nao/impresso.pdf", QString()},
        {"FolderAsName", 0, false, "pasta", QStringLiteral("o caminho é uma pasta, não um arquivo")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_files::SmallDisk disk(c.diskKilobytes ? c.diskKilobytes : 4);
        QTemporaryDir tmp;
        const bool onDisk = c.diskKilobytes && disk.mounted();
        if (c.readOnly && !onDisk) continue; // no read-only disk without the right to mount
        const QDir dir(onDisk ? disk.path() : tmp.path());
        const QString target = dir.filePath(QString::fromLatin1(c.target));
        QString reason = c.reason;
        if (QLatin1String(c.name) == QLatin1String("MissingFolder"))
            reason = QStringLiteral("a pasta %1 não existe").arg(dir.filePath("nao"));
        if (QLatin1String(c.name) == QLatin1String("FolderAsName")) dir.mkdir("pasta");
        else if (QFileInfo(target).dir().exists()) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        if (c.readOnly) ASSERT_TRUE(disk.makeReadOnly());
        // Without a small disk, the full disk is the file-size limit.
        const bool sizeLimit = c.diskKilobytes && !c.readOnly && !onDisk;
        if (sizeLimit) reason = QStringLiteral("o arquivo excede o tamanho máximo permitido");
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        messages.shown.clear();
        preview([&](TF_Preview& p) {
            printDialogChoosesAPdfFile(target);
            std::optional<testing_files::FileSizeLimit> limit;
            if (sizeLimit) limit.emplace(4096);
            p.B_Imprime->click();
        });
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, ui::MsgKind::Error);
        EXPECT_EQ(messages.texts().value(0).toStdString(), core::fileWriteError(target, reason).toStdString());
        if (QFileInfo(target).isFile()) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "anterior");
        }
        EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
}

} // namespace
