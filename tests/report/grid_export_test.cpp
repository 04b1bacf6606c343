// Grid export: the format by extension, the cells read back, the row limit of the legacy format, the file
// dialog.
#include "forms/base/db_controls.h"
#include "forms/base/grid_export.h"
#include "platform/core/errors.h"
#include "tests/report/report_test_support.h"
#include "tests/support/ui_script.h"

#include <QFileDialog>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Exports small datasets to a temporary folder and judges the result by the first bytes of the
// file or by its cells converted to CSV through LibreOffice. The row limit check and the choice of
// the file are tested apart from the writing, as separate functions. Messages and dialogs are
// scripted: the scripts record what was shown and supply the answers, so a test clears the record
// before it counts again.
const std::vector<ColunaExportacao> kColunas = {{"NOME", "Nome", 150}, {"VALOR", "Valor", 80}, {"DATA", "Data", 80}};

// Gives fewer than n bytes for a short file and none for one that cannot be opened, so a missing
// file fails the signature comparison.
QByteArray head(const QString& file, int n) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

class GridExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    testing_ui::ScriptedMessages messages;
};

TEST_F(GridExport, FormatFollowsTheExtension) {
    auto ds = sampleDataset(3);
    // The cases mix upper and lower case because the extension is compared without regard to it:
    // b.XLS and c.Xlsx are written in the formats of .xls and .xlsx.
    const struct {
        const char* name;
        QByteArray signature; // empty: refused
    } cases[] = {
        {"a.xlsx", QByteArray("PK\x03\x04", 4)},
        {"b.XLS", QByteArray("\xD0\xCF\x11\xE0", 4)},
        {"c.Xlsx", QByteArray("PK\x03\x04", 4)},
        {"d.csv", {}},
        {"e.Null", {}},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, so the message of an earlier case cannot count for this one.
        messages.shown.clear();
        const QString file = dir.filePath(c.name);
        if (c.signature.isEmpty()) {
            try {
                ExportaGridExcelArquivo(*ds, kColunas, file);
                // Reached only when the export returns without throwing, which would mean that the
                // extension was accepted.
                ADD_FAILURE() << c.name;
            } catch (const core::Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Extensão de arquivo não suportada!"));
            }
            EXPECT_TRUE(messages.shown.empty()) << "no completion message";
            // The refusal has to come before the file is created, or an empty file would be left
            // under the rejected name.
            EXPECT_FALSE(QFileInfo::exists(file));
        } else {
            ExportaGridExcelArquivo(*ds, kColunas, file);
            EXPECT_EQ(head(file, 4), c.signature) << c.name;
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Exportação do grid concluída.")});
        }
    }
    messages.shown.clear();
    ExportaGridExcelArquivo(*ds, kColunas, QString()); // an empty name does nothing
    EXPECT_TRUE(messages.shown.empty());
}

class GridExportReopens : public GridExport, public ::testing::WithParamInterface<const char*> {};

TEST_P(GridExportReopens, SameCellsInLibreOffice) {
    if (!haveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    auto ds = sampleDataset(3);
    // Field 1 is QTDE. The expected lines below go from Nome straight to Valor, so the export has
    // to follow the columns the grid shows and not the fields of the dataset.
    ds->fieldDef(1).visible = false; // the grid does not show QTDE
    TDBGrid grid;
    grid.setDataset(ds.get());
    const QString file = dir.filePath(QStringLiteral("grade.") + GetParam());
    ExportaGridExcelArquivo(&grid, file);
    grid.setDataset(nullptr);
    // The amounts are quoted because their thousands separator is also the CSV separator: 1234.5
    // in the first row reads back as "1,234.50". The dates check that the cells hold a day and
    // month in the right order, 17 May for the first row.
    EXPECT_EQ(spreadsheetAsCsv(file), (QStringList{
                                          QStringLiteral("Nome,Valor,Data"),
                                          QStringLiteral("Item 001 ação,\"1,234.50\",17/05/2024"),
                                          QStringLiteral("Item 002 ação,\"1,235.50\",18/05/2024"),
                                          QStringLiteral("Item 003 ação,\"1,236.50\",19/05/2024"),
                                      }));
}

INSTANTIATE_TEST_SUITE_P(Formats, GridExportReopens, ::testing::Values("xlsx", "xls"));

TEST_F(GridExport, XlsRowLimit) {
    // As many data rows as the limit allows. The header takes one more line of the sheet, so 65529
    // rows read back as 65530 lines and the last one is item 65529.
    auto full = sampleDataset(LimiteLinhasXls);
    const QString ok = dir.filePath("limite.xls");
    ExportaGridExcelArquivo(*full, kColunas, ok);
    if (haveLibreOffice()) {
        const QStringList csv = spreadsheetAsCsv(ok);
        ASSERT_EQ(csv.size(), 65530);
        EXPECT_TRUE(csv.last().startsWith(QStringLiteral("Item 65529 ação,"))) << csv.last().toStdString();
    }

    // The shared routine has no row limit of its own (the incoming-documents export may pass it).
    full->append();
    // This row brings the dataset to one more than LimiteLinhasXls, and both formats below are
    // still written.
    full->setValue(0, QStringLiteral("uma a mais"));
    full->post();
    const QString alem = dir.filePath("alem.xls");
    ExportaGridExcelArquivo(*full, kColunas, alem);
    EXPECT_EQ(head(alem, 4), QByteArray("\xD0\xCF\x11\xE0", 4));
    ExportaGridExcelArquivo(*full, kColunas, dir.filePath("cabe.xlsx"));
    EXPECT_EQ(head(dir.filePath("cabe.xlsx"), 2), QByteArray("PK"));
}

// The limit that the outgoing-documents export checks before writing.
TEST(GridExportLimite, OutgoingExportLimitByExtensionAndRows) {
    const QString aviso = QStringLiteral("A planilha XLS tem limite de 65.530 linhas, então por favor utilize XLSX para "
                                         "gerar esse arquivo!");
    // The count is of data rows, without the header: LimiteLinhasXls itself passes and one more
    // does not. An xlsx name is exempt even at 1000000 rows, while the unknown extension of a.Null
    // is held to the same limit as xls.
    const struct {
        const char* arquivo;
        int linhas;
        bool respeitado;
    } casos[] = {{"a.xls", LimiteLinhasXls, true},      {"a.xls", LimiteLinhasXls + 1, false},
                 {"a.XLS", LimiteLinhasXls + 1, false}, {"a.xlsx", LimiteLinhasXls + 1, true},
                 {"a.XLSX", 1000000, true},             {"a.Null", LimiteLinhasXls + 1, false}};
    for (const auto& c : casos) {
        // A new recorder for each case, so a respected limit has to show no message and an
        // exceeded one exactly one.
        testing_ui::ScriptedMessages msgs;
        EXPECT_EQ(LimiteLinhasXlsRespeitado(QString::fromLatin1(c.arquivo), c.linhas), c.respeitado) << c.arquivo;
        EXPECT_EQ(msgs.texts(), c.respeitado ? QStringList() : QStringList{aviso}) << c.arquivo;
    }
}

TEST_F(GridExport, ChoosingTheFile) {
    testing_ui::ScriptedModals modals;
    // Queues one answer to the file dialog, so each call has to be followed by one call of
    // EscolheArquivoExportacao. The inner lambda copies its values because it runs after pick has
    // returned. It also checks the title and the filters each time the dialog opens.
    auto pick = [&](const QString& name, int result = QDialog::Accepted, const QString& type = QString()) {
        modals.drivers.push_back([=](QDialog& d) {
            auto& fd = static_cast<QFileDialog&>(d);
            EXPECT_EQ(fd.windowTitle(), QStringLiteral("Exportar dados do grid"));
            EXPECT_EQ(fd.nameFilters(), (QStringList{"Excel XLSX (*.xlsx)", "Excel XLS (*.xls)"}));
            if (!type.isEmpty()) fd.selectNameFilter(type);
            fd.selectFile(name);
            return result;
        });
    };
    const QString existing = dir.filePath("existe.xlsx");
    // The temporary QFile creates an empty file and closes it at the end of the statement. Its
    // existence is what triggers the question about replacing it further down.
    QFile(existing).open(QIODevice::WriteOnly);

    pick(dir.filePath("novo.xlsx"));
    EXPECT_EQ(EscolheArquivoExportacao(), dir.filePath("novo.xlsx"));
    pick(dir.filePath("novo.xlsx"), QDialog::Rejected);
    EXPECT_EQ(EscolheArquivoExportacao(), QString());
    // A name without an extension takes the chosen type's; one with another extension keeps it (and the export
    // refuses it).
    const struct {
        const char* typed;
        const char* type;  // empty: the dialog's first
        const char* chosen;
    } names[] = {{"semextensao", "", "semextensao.xlsx"},
                 {"semextensao", "Excel XLS (*.xls)", "semextensao.xls"},
                 {"semextensao", "Excel XLSX (*.xlsx)", "semextensao.xlsx"},
                 {"ponto.", "Excel XLS (*.xls)", "ponto.xls"},
                 {"planilha.XLS", "Excel XLSX (*.xlsx)", "planilha.XLS"},
                 {"notas.csv", "Excel XLS (*.xls)", "notas.csv"}};
    for (const auto& n : names) {
        pick(dir.filePath(n.typed), QDialog::Accepted, QString::fromLatin1(n.type));
        EXPECT_EQ(EscolheArquivoExportacao(), dir.filePath(n.chosen)) << n.typed << " " << n.type;
    }
    // None of the names above exists in the folder, so no question about replacing a file was
    // asked.
    EXPECT_TRUE(messages.shown.empty());
    // The question is asked of the name with the extension added.
    pick(dir.filePath("existe"));
    // There is no file called existe, but the dialog's first type turns it into existe.xlsx, which
    // was created above.
    messages.answers = {ui::MsgResult::No};
    EXPECT_EQ(EscolheArquivoExportacao(), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?")});
    messages.shown.clear();

    pick(existing);
    messages.answers = {ui::MsgResult::No};
    EXPECT_EQ(EscolheArquivoExportacao(), QString());
    pick(existing);
    messages.answers = {ui::MsgResult::Yes};
    EXPECT_EQ(EscolheArquivoExportacao(), existing);
    // Two entries because the record was not cleared between the refused and the accepted attempt:
    // each choice of an existing file asks once.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Arquivo já existe. Deseja substituí-lo?"),
                                             QStringLiteral("Arquivo já existe. Deseja substituí-lo?")}));
}

} // namespace
