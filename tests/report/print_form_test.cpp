// The print form: guarded buttons and the export operations.
#include "forms/base/export_dialog.h"
#include "forms/base/print_form.h"
#include "forms/base/report_hooks.h"
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/ui/guard.h"
#include "tests/report/report_test_support.h"
#include "tests/support/ui_script.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Drives the print form in two ways. The guard tests replace the preview handler with a counter
// and click its button again during a run, by double click and after an exception. The export
// tests call the form's export methods, or reach them through the export dialog, with answers
// scripted in advance, then compare the messages shown and read the written files back with
// separate tools. The two spreadsheet exports report failure differently: exportar_excel throws
// core::Error, while exportar_excel2 shows the error as a message.
class CountingPrintForm : public TF_Print_Form5 {
public:
    int previews = 0;
    // Runs inside the handler, while the click that started it is still being handled; left empty,
    // the handler only counts.
    std::function<void()> during;
    void B_VisualizaClick() override {
        // Counted before the callback, so a run that ends in an exception is counted too.
        ++previews;
        if (during) during();
    }
};

TEST(PrintFormGuard, SecondClickWhileRunningIsIgnored) {
    CountingPrintForm form;
    // If the guard let this click through, the handler would call the callback again and click
    // without end, instead of merely counting 2.
    form.during = [&] { form.B_Visualiza->click(); }; // clicked again while the preview still runs
    form.B_Visualiza->click();
    EXPECT_EQ(form.previews, 1);
    // Without the callback the next click is a plain one, so a count of 2 can come only from that
    // click itself.
    form.during = nullptr;
    form.B_Visualiza->click();
    EXPECT_EQ(form.previews, 2) << "the guard is released afterwards";
}

TEST(PrintFormGuard, DoubleClickRunsOnce) {
    CountingPrintForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // What the window system sends for a double click: press, release, double-click press, release.
    QTest::mousePress(form.B_Visualiza, Qt::LeftButton);
    QTest::mouseRelease(form.B_Visualiza, Qt::LeftButton);
    QTest::mouseDClick(form.B_Visualiza, Qt::LeftButton);
    QTest::mouseRelease(form.B_Visualiza, Qt::LeftButton);
    // The first handler has already returned when the second press arrives, so holding off nested
    // clicks alone would give 2 here.
    EXPECT_EQ(form.previews, 1);
}

TEST(PrintFormGuard, FailingHandlerReleasesTheGuard) {
    CountingPrintForm form;
    QStringList errors;
    // The error raised in the click is expected here rather than at the click() call, which is why
    // the test can go on to click again.
    ui::setExceptionHandler([&](const std::exception& e) { errors << core::messageOf(e); });
    form.during = [] { throw core::Error(QStringLiteral("falhou")); };
    form.B_Visualiza->click();
    form.during = nullptr;
    form.B_Visualiza->click();
    // The handler holds a reference to the local error list, so it must be removed before the test
    // returns.
    ui::setExceptionHandler(nullptr);
    // One entry, though the button was clicked twice: the second run has no callback and throws
    // nothing.
    EXPECT_EQ(errors, QStringList{QStringLiteral("falhou")});
    EXPECT_EQ(form.previews, 2);
}

// Every test gets a new fixture, hence an empty folder and message list of its own. The form is
// declared last and so destroyed first, while the scripted messages still exist.
class PrintFormExports : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testing_ui::ScriptedMessages messages;
    TF_Print_Form5 form;
};

TEST_F(PrintFormExports, PdfOverExistingFileAnsweredNoLeavesItUntouched) {
    const QString file = dir.filePath("rel.pdf");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    auto ds = salesDataset(10);
    auto rep = salesReport(ds.get());
    messages.answers = {ui::MsgResult::No};
    form.exportar_pdf(rep.get(), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    // The list holds the question alone: after a No there is neither a success message nor an
    // error.
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("O Arquivo informado já existe.\nDeseja sobrescrever o arquivo existente?")});
    EXPECT_EQ(messages.shown[0].kind, ui::MsgKind::WarningYesNo);

    // Forgets the first round, so that the last message can come only from the second export.
    messages.shown.clear();
    messages.answers = {ui::MsgResult::Yes};
    form.exportar_pdf(rep.get(), file);
    // Ten rows fit on one page. Had the old text stayed in place, pdfinfo would fail and the count
    // would be -1.
    EXPECT_EQ(pdfPageCount(file), 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Relatório exportado com sucesso"));
}

TEST_F(PrintFormExports, SpreadsheetOverAnExistingFileAsksFirst) {
    const struct {
        ui::MsgResult resposta;
        bool substituido;
    } casos[] = {{ui::MsgResult::No, false}, {ui::MsgResult::Yes, true}};
    auto ds = sampleDataset(2);
    for (const auto& c : casos) {
        // A name for each answer keeps the cases apart: each starts from its own old file.
        const QString file = dir.filePath(c.substituido ? "sim.xlsx" : "nao.xlsx");
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("antigo");
        }
        messages.shown.clear();
        messages.answers = {c.resposta};
        form.exportar_excel(ds.get(), file, 0);
        // Stops the test before the first message is read from a list that may be empty.
        ASSERT_FALSE(messages.shown.empty());
        EXPECT_EQ(messages.shown[0].text,
                  QStringLiteral("O Arquivo informado já existe.\nDeseja sobrescrever o arquivo existente?"));
        EXPECT_EQ(messages.shown[0].kind, ui::MsgKind::WarningYesNo);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        EXPECT_EQ(conteudo == QByteArray("antigo"), !c.substituido);
        // An .xlsx file is a ZIP archive, whose first bytes are "PK"; this tells a real workbook
        // from merely changed contents.
        EXPECT_EQ(conteudo.startsWith("PK"), c.substituido);
    }
}

TEST_F(PrintFormExports, SpreadsheetWithTypedCellsAndOfferToOpen) {
    const QString file = dir.filePath("dados.xlsx");
    auto ds = sampleDataset(2);
    QStringList opened;
    // The opener is set on the class, not on this form, and refers to a local list. It therefore
    // has to be reset after the export, or a later test would call it with that list gone.
    TF_Print_Form5::setFileOpener([&](const QString& f) {
        opened << f;
        return true;
    });
    // Answers the offer to open the finished sheet; the file name is new, so no overwrite question
    // comes first.
    messages.answers = {ui::MsgResult::Yes};
    ds->moveTo(1);
    form.exportar_excel2(ds.get(), file);
    TF_Print_Form5::setFileOpener(nullptr);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Exportação concluída!\nDeseja visualizar a planilha?")});
    EXPECT_EQ(opened, QStringList{file});
    EXPECT_EQ(ds->recNo(), 1) << "the records are visited as the file is written, and the cursor goes back";
    EXPECT_FALSE(ds->controlsDisabled());

    // The cells as stored: the date is a date serial, the numbers are numbers, the text is a string.
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/worksheets/sheet1.xml")});
    // Row 1 holds the headers, so D2 is the date of the first record. Day 45292 is 1 January 2024,
    // and 17 May comes 137 days later: 45429.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D2\" s=\"2\"><v>45429</v></c>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C2\"><v>1234.5</v></c>")));
    // B3 is the quantity of the second record, stored without a type attribute and therefore as a
    // number.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B3\"><v>2</v></c>")));
    const QString book = run(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("xl/workbook.xml")});
    EXPECT_TRUE(book.contains(QStringLiteral("name=\"Relatório\""))) << book.toStdString();
    if (haveLibreOffice()) {
        const QStringList csv = spreadsheetAsCsv(file);
        // One header and two records; the check also protects the indexing below.
        ASSERT_EQ(csv.size(), 3);
        EXPECT_EQ(csv[0], QStringLiteral("Nome,Qtde,Valor,Data"));
        // The amount comes out as 1234.5, not 1.234,50: the field's display format "#,0.00" is not
        // carried into the sheet.
        EXPECT_EQ(csv[1], QStringLiteral("Item 001 ação,1,1234.5,17/05/2024"));
    }
}

TEST_F(PrintFormExports, NoProgramToOpenTheFileWarns) {
    auto ds = sampleDataset(1);
    // Returning false stands for a system where no program could be started for the file.
    TF_Print_Form5::setFileOpener([](const QString&) { return false; });
    messages.answers = {ui::MsgResult::Yes};
    form.exportar_excel2(ds.get(), dir.filePath("x.xlsx"));
    TF_Print_Form5::setFileOpener(nullptr);
    // The offer to open comes first and the warning second; both must be there before the second
    // is read.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].kind, ui::MsgKind::Warning);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                                     "Verifique se algum destes softwares estão instalado!"));
}

TEST_F(PrintFormExports, SpreadsheetFailureShowsItsOwnMessage) {
    auto ds = sampleDataset(1);
    // This export does not let the error out to its caller, so the test needs no try block and
    // finds the failure among the messages.
    form.exportar_excel2(ds.get(), QStringLiteral("/proc/nao/existe/x.xlsx"));
    EXPECT_EQ(messages.texts(),
              QStringList{"Erro ao Gerar Arquivo!\n" + core::fileWriteError(QStringLiteral("/proc/nao/existe/x.xlsx"),
                                                                            "a pasta /proc/nao/existe não existe")});
}

TEST_F(PrintFormExports, SpreadsheetFromDisplayTexts) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    const QString file = dir.filePath("texto.xlsx");
    auto ds = sampleDataset(2);
    // The last argument limits the columns: 2 keeps Nome and Qtde and drops Valor and Data, while
    // 0, used elsewhere in these tests, writes them all.
    form.exportar_excel(ds.get(), file, 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Relatório exportado com sucesso")});
    EXPECT_EQ(spreadsheetAsCsv(file),
              (QStringList{QStringLiteral("Nome,Qtde"), QStringLiteral("Item 001 ação,1"), QStringLiteral("Item 002 ação,2")}));

    auto empty = sampleDataset(0);
    const QString none = dir.filePath("vazio.xlsx");
    form.exportar_excel(empty.get(), none, 0);
    // A failed conversion would also give an empty list, but the helper then records a test
    // failure of its own, so an empty result cannot pass by mistake.
    EXPECT_TRUE(spreadsheetAsCsv(none).isEmpty()) << "no record, no header";
}

// Codes and numbers kept as text by their column stay text; numeric and date columns give numbers and dates.
TEST_F(PrintFormExports, SpreadsheetKeepsTextColumnsAsText) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    db::Dataset ds;
    // No display labels are set for these fields, and the header row is expected to show the field
    // names instead.
    ds.addField("CODIGO", db::FieldType::Text);
    ds.addField("CNPJ", db::FieldType::Text);
    ds.addField("VALOR_TEXTO", db::FieldType::Text);
    ds.addField("VALOR", db::FieldType::Float);
    ds.addField("DATA", db::FieldType::Date);
    ds.createDataset();
    ds.append();
    // Read as numbers, this code would lose its leading zeros and become 6, and the next one would
    // lose two digits.
    ds.setValue(0, QStringLiteral("006"));
    ds.setValue(1, QStringLiteral("00123456000199"));
    ds.setValue(2, QStringLiteral("1.234,5"));
    ds.setValue(3, 1234.5);
    ds.setValue(4, QDate(2024, 5, 17));
    ds.post();
    // Both file types must give the same rows, so the choice of extension may not change how a
    // column is typed.
    for (const char* ext : {"xlsx", "xls"}) {
        const QString file = dir.filePath(QStringLiteral("codigos.") + ext);
        form.exportar_excel(&ds, file, 0);
        // The quotes around 1.234,5 come from the CSV form, since the text holds the separator;
        // the float beside it has a decimal point and needs none.
        EXPECT_EQ(spreadsheetAsCsv(file), (QStringList{QStringLiteral("CODIGO,CNPJ,VALOR_TEXTO,VALOR,DATA"),
                                                       QStringLiteral("006,00123456000199,\"1.234,5\",1234.5,17/05/2024")}))
            << ext;
    }
}

// A missing source and a write that fails: the user reads what is missing, or which file failed and why.
TEST_F(PrintFormExports, MissingSourceOrFailedWriteIsExplained) {
    const QString noData = QStringLiteral("Não há dados para exportar: a consulta do relatório não foi informada.");
    const QString noReport = QStringLiteral("Não há relatório para exportar: o relatório não foi informado.");
    // Turns the outcome into a text to compare. A call that returns normally gives "<no error>",
    // which matches no expected message; exceptions other than core::Error pass through and fail
    // the test.
    auto errorOf = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const core::Error& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    EXPECT_EQ(errorOf([&] { form.exportar_excel(nullptr, dir.filePath("a.xlsx"), 0); }), noData);
    EXPECT_EQ(errorOf([&] { form.exportar_pdf(nullptr, dir.filePath("a.pdf")); }), noReport);
    // A folder is refused before the overwrite question.
    auto rows = sampleDataset(1);
    // The report keeps a plain pointer to the dataset, so the rows must outlive it.
    auto rep = salesReport(rows.get());
    EXPECT_EQ(errorOf([&] { form.exportar_pdf(rep.get(), dir.path()); }),
              core::fileWriteError(dir.path(), "o caminho é uma pasta, não um arquivo"));
    EXPECT_EQ(errorOf([&] { form.exportar_excel(rows.get(), dir.path(), 0); }),
              core::fileWriteError(dir.path(), "o caminho é uma pasta, não um arquivo"));
    form.exportar_excel2(nullptr, dir.filePath("a.xlsx"));
    auto ds = sampleDataset(1);
    // Neither nao nor nao/existe is there; the message is expected to name the full folder of the
    // target, not the first missing part.
    const QString missingFolder = dir.filePath("nao/existe/x.xlsx");
    form.exportar_excel2(ds.get(), missingFolder);
    // The exact list also proves that the folder cases above asked no overwrite question, since a
    // question would appear here first.
    EXPECT_EQ(messages.texts(),
              (QStringList{"Erro ao Gerar Arquivo!\n" + noData,
                           "Erro ao Gerar Arquivo!\n" +
                               core::fileWriteError(missingFolder, "a pasta " + dir.filePath("nao/existe") + " não existe")}));
    // No attempt left a partial file behind, and the missing folders were not created on the way.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// The export dialog reaches the exports with what its caller handed it, a missing report or dataset included.
TEST_F(PrintFormExports, ExportDialogWithoutASourceExplains) {
    ConectaRelatorios();
    testing_ui::ScriptedModals modals;
    QStringList errors;
    ui::setExceptionHandler([&](const std::exception& e) { errors << core::messageOf(e); });
    // The driver is queued before the dialog opens, because exportar_relatorio runs it in place of
    // a user and goes on with the result it returns.
    modals.drivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TF_RelatorioExportar&>(d);
        dlg.show();
        dlg.caminho->setText(dir.filePath("relatorio"));
        dlg.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
        // Clicked through the button, so the exception goes to the handler set above and the
        // driver can carry on with the second format.
        dlg.B_Localiza->click();
        dlg.cxComboFormaExportar->setCurrentText(QStringLiteral("Excel"));
        dlg.B_Localiza->click();
        return int(QDialog::Rejected);
    });
    form.exportar_relatorio(nullptr, nullptr, 0);
    ui::setExceptionHandler(nullptr);
    // The two formats report differently: the PDF error reaches the exception handler, the
    // spreadsheet error is shown as a message. Each list has one entry, so neither is reported
    // twice.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Não há relatório para exportar: o relatório não foi informado.")});
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Erro ao Gerar Arquivo!\nNão há dados para exportar: a "
                                                           "consulta do relatório não foi informada.")});
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(PrintFormExports, ExportDialogWritesThePdf) {
    ConectaRelatorios();
    testing_ui::ScriptedModals modals;
    auto ds = salesDataset(120);
    auto rep = salesReport(ds.get());
    const QString base = dir.filePath("relatorio");
    modals.drivers.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TF_RelatorioExportar&>(d);
        // The path is given without an extension; the dialog adds .pdf for the chosen format, as
        // the file name read at the end shows.
        dlg.caminho->setText(base);
        dlg.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
        // Calls the handler directly, without the button, so the dialog need not be shown.
        dlg.B_LocalizaClick();
        return int(QDialog::Rejected);
    });
    form.exportar_relatorio(ds.get(), rep.get(), 0);
    // Exactly one dialog was opened, so no further one came up during the export.
    EXPECT_EQ(modals.opened, std::vector<QString>{QStringLiteral("F_RelatorioExportar")});
    EXPECT_EQ(pdfPageCount(base + ".pdf"), 3);
}

} // namespace
