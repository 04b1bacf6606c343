// Every file writer of the report layer (XLS, XLSX, PDF) on a full disk and on targets a regular file may not
// replace: the earlier file stays as it was, no temporary file is left, and the error names the file and why.
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/report/renderer.h"
#include "platform/report/workbook.h"
#include "tests/report/report_test_support.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/odd_targets.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testing_report;

namespace {

// Runs each writer of the table against files in a fresh temporary folder and compares the text of
// the exception with what core::fileWriteError builds for the same path and reason. The fixture
// turns a write into a string, so a refusal and a success are checked in the same way. After a
// write, the tests look at the bytes of the target or the entries of the folder to see what was
// left behind. A new writer needs just a row in the table to go through all the tests.
struct Writer {
    const char* name;
    std::function<void(const QString&)> write;
    // What a full disk is reported as: the XLSX library meets it first in its own temporary files.
    QString fullDisk;
};

// 3000 rows of text, number and date make a file far larger than the 2048 bytes the full disk test
// allows, so the limit is reached while writing.
report::Workbook bigBook() {
    report::Workbook b;
    report::Sheet& s = b.sheets.emplace_back();
    s.name = QStringLiteral("Relatório");
    for (int r = 0; r < 3000; ++r)
        s.rows.push_back({QStringLiteral("Linha %1 com um texto qualquer").arg(r), double(r) * 1.5, QDate(2024, 1, 1)});
    return b;
}

// Has to stay above kWriters: both are initialised at start-up in order of declaration, and the
// table copies this text.
const QString kFileTooBig = QStringLiteral("o arquivo excede o tamanho máximo permitido");

const Writer kWriters[] = {
    {"xls", [](const QString& f) { report::writeXls(bigBook(), f); }, kFileTooBig},
    {"xlsx", [](const QString& f) { report::writeXlsx(bigBook(), f); },
     QStringLiteral("não foi possível montar a planilha na pasta temporária (%1); verifique o espaço livre em disco")
         .arg(QDir::tempPath())},
    {"pdf",
     [](const QString& f) {
         auto ds = salesDataset(120);
         auto r = salesReport(ds.get());
         report::writePdf(report::generate(*r), f);
     },
     kFileTooBig},
};

// googletest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.name; }

class FileWriters : public ::testing::TestWithParam<Writer> {
protected:
    // The limit object lives until the function returns, so it covers the write but not the checks
    // that follow. An exception other than core::Error is not caught here and fails the test.
    QString error(const QString& target, rlim_t limit = RLIM_INFINITY) {
        testing_files::FileSizeLimit l(limit);
        try {
            GetParam().write(target);
        } catch (const core::Error& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
    // The file is closed when f goes out of scope, so its 8 bytes are on disk before a writer
    // touches the path.
    QString earlier(const QString& name) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("anterior");
        return path;
    }
    // A file that is missing or cannot be opened gives an empty array, which also differs from
    // "anterior".
    QByteArray content(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Hidden catches temporary files whose name starts with a dot, and System is what makes Qt
    // list a pipe on Unix.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
};

TEST_P(FileWriters, FullDiskKeepsTheEarlierFile) {
    const QString target = earlier(QStringLiteral("saida.") + GetParam().name);
    EXPECT_EQ(error(target, 2048).toStdString(), core::fileWriteError(target, GetParam().fullDisk).toStdString());
    EXPECT_EQ(content(target), "anterior");
    EXPECT_EQ(entries(), QStringList{QFileInfo(target).fileName()});
}

TEST_P(FileWriters, ReadOnlyFileIsRefused) {
    const QString target = earlier(QStringLiteral("saida.") + GetParam().name);
    // Just the file loses its write permission. Its folder stays writable, so renaming a new file
    // over it would still succeed, and the refusal has to come from looking at the file itself.
    chmod(QFile::encodeName(target).constData(), 0444);
    EXPECT_EQ(error(target), core::fileWriteError(target, "o arquivo é somente leitura"));
    EXPECT_EQ(content(target), "anterior");
}

TEST_P(FileWriters, FolderAndPipeAreRefused) {
    QDir(dir.path()).mkdir("pasta");
    const QString pasta = QDir(dir.path()).filePath("pasta");
    EXPECT_EQ(error(pasta), core::fileWriteError(pasta, "o caminho é uma pasta, não um arquivo"));
    const QString canal = testing_files::makePipe(QDir(dir.path()));
    EXPECT_EQ(error(canal), core::fileWriteError(canal, "o caminho é um canal (pipe), não um arquivo comum"));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    // entryList sorts by name, hence canal before pasta. A pipe replaced by a regular file would
    // keep its name here, so the error text above is what shows the refusal.
    EXPECT_EQ(entries(), (QStringList{"canal", "pasta"}));
}

TEST_P(FileWriters, WritesANewFileInAWritableFolder) {
    const QString target = QDir(dir.path()).filePath(QStringLiteral("nova.") + GetParam().name);
    EXPECT_EQ(error(target), "<no error>");
    EXPECT_GT(QFileInfo(target).size(), 1000);
    EXPECT_EQ(entries(), QStringList{QFileInfo(target).fileName()});
}

// The names become part of the test names, where googletest accepts letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(Report, FileWriters, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
