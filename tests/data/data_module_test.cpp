#include "data/data_module.h"
#include "data/installation_settings.h"
#include "platform/core/errors.h"
#include "platform/db/errors.h"
#include "erpdb/erpdb.h"
#include "tests/support/odd_targets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A data module that opens its own session runs the after-connect step: role, national-language settings
// and the company from "DEFAULT COMPANY" (1 when missing or not a number).
class AfterConnect : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(AfterConnect, SetsTheCompanyFromTheParameters) {
    QTemporaryDir dir;
    QString settings = dir.filePath("zolva.ini");
    {
        QFile f(settings);
        f.open(QIODevice::WriteOnly);
        f.write("RolePassword=segredo\n");
    }
    qputenv("ZOLVA_SETTINGS", settings.toLocal8Bit());
    QString path = dir.filePath("erp.db");
    {
        auto c = erpdb::open(path, "DEMO");
        c->exec("INSERT INTO DB_ROLE VALUES ('ZOLVA_USER', :H)",
                {{"H", QString::fromLatin1(QCryptographicHash::hash("segredo", QCryptographicHash::Sha256).toHex())}});
    }
    erpdb::installConnectionFactory();
    TDataModule_Library dm;
    QStringList params{"SERVER NAME=" + path, "USER NAME=DEMO"};
    if (GetParam().first) params << QString("DEFAULT COMPANY=") + GetParam().first;
    dm.Database1.setParams(params);
    dm.Database1.open();
    auto& conn = dm.Database1.connection();
    EXPECT_EQ(conn.sessionValue("EMPRESA").toInt(), GetParam().second);
    EXPECT_EQ(conn.sessionValue("ROLE").toString(), "ZOLVA_USER");
    EXPECT_EQ(conn.sessionValue("NLS_SET").toInt(), 1);
    dm.Database1.close();
    db::Database::setConnectionFactory(nullptr);
    qunsetenv("ZOLVA_SETTINGS");
}

INSTANTIATE_TEST_SUITE_P(DefaultCompany, AfterConnect,
                         ::testing::Values(std::pair<const char*, int>{nullptr, 1}, std::pair<const char*, int>{"abc", 1},
                                           std::pair<const char*, int>{"12", 12}));

TEST(AfterConnectRole, AWrongOrMissingRolePasswordFails) {
    QTemporaryDir dir;
    QString path = dir.filePath("erp.db");
    erpdb::open(path, "DEMO");
    qputenv("ZOLVA_SETTINGS", dir.filePath("none.ini").toLocal8Bit());
    erpdb::installConnectionFactory();
    TDataModule_Library dm;
    dm.Database1.setParams({"SERVER NAME=" + path});
    EXPECT_THROW(dm.Database1.open(), std::exception);
    db::Database::setConnectionFactory(nullptr);
    qunsetenv("ZOLVA_SETTINGS");
}

// A session of its own on a database file that does not exist is refused with the file named; no database is made
// there.
TEST(AfterConnectDatabase, AMissingFileIsRefusedAndNotCreated) {
    QTemporaryDir dir;
    const QString path = dir.filePath("digitado-errado.db");
    erpdb::installConnectionFactory();
    TDataModule_Library dm;
    dm.Database1.setParams({"SERVER NAME=" + path, "USER NAME=DEMO"});
    try {
        dm.Database1.open();
        ADD_FAILURE() << "opened";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.explanation(), db::cantOpenExplanation(path, QStringLiteral("o arquivo não existe")));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    db::Database::setConnectionFactory(nullptr);
}

// The settings file read as written: the value after the first "=", whatever characters it holds; a file that is
// missing, unreadable, empty or without the setting is named with what is wrong, and no value is ever shown.
struct SettingsCase {
    const char* name;
    QByteArray content; // "<dir>" for a folder in place of the file, "<none>" for no file, "/dev/..." for a device
    QString value;      // empty: an error is expected
    const char* problem;
};

QByteArray utf16(const QString& text, bool bigEndian, bool mark) {
    QByteArray out;
    if (mark) out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

QString settingsError(const QString& file, const QString& problem) {
    return QStringLiteral("O arquivo de configuração da instalação %1 %2.").arg(file, problem);
}

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, ReadsTheValueAsWrittenOrNamesTheProblem) {
    QTemporaryDir dir;
    const QString file = GetParam().content.startsWith("/dev/") ? QString::fromLatin1(GetParam().content)
                                                                 : dir.filePath("zolva.ini");
    if (GetParam().content.startsWith("/dev/")) {
        if (!QFileInfo::exists(file)) GTEST_SKIP() << "no " << file.toStdString() << " on this system";
    } else if (GetParam().content == "<dir>") {
        QDir(dir.path()).mkdir("zolva.ini");
    } else if (GetParam().content != "<none>") {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(GetParam().content);
    }
    qputenv("ZOLVA_SETTINGS", file.toLocal8Bit());
    QString value, error;
    try {
        value = data::installationSetting("RolePassword");
    } catch (const core::Error& e) {
        error = e.message();
    }
    qunsetenv("ZOLVA_SETTINGS");
    EXPECT_EQ(value.toStdString(), GetParam().value.toStdString());
    const QString expected =
        GetParam().value.isEmpty() ? settingsError(file, QString::fromUtf8(GetParam().problem)) : QString();
    EXPECT_EQ(error.toStdString(), expected.toStdString());
    EXPECT_FALSE(error.contains("segredo"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SettingsFile,
    ::testing::Values(
        SettingsCase{"ListAndEscapeCharacters", "RolePassword=a,b;c\\d\\\n", "a,b;c\\d\\", ""},
        SettingsCase{"SurroundingBlanksAndWindowsLineEnd", "[General]\r\nRolePassword=  dois brancos \r\n",
                     "  dois brancos ", ""},
        SettingsCase{"Latin1", "RolePassword=se\xe7ret\xe3o\n", QString::fromUtf8("seçretão"), ""},
        SettingsCase{"Utf8AndQuotes", "; comentário\nrolepassword = \"se\xc3\xa7\"=x", QString::fromUtf8(" \"seç\"=x"), ""},
        SettingsCase{"OtherSectionIsNotRead", "[Outra]\nRolePassword=segredo\n", "", "não tem o valor RolePassword"},
        SettingsCase{"Missing", "<none>", "", "não existe"},
        SettingsCase{"Empty", " \n", "", "está vazio"},
        SettingsCase{"Folder", "<dir>", "", "não pôde ser lido (o caminho é uma pasta, não um arquivo)"},
        SettingsCase{"WithoutTheSetting", "Usuario=segredo\n", "", "não tem o valor RolePassword"},
        // Every line end ends a line: a lone CR does not carry the next setting into the value.
        SettingsCase{"CarriageReturnLineEnds", "RolePassword=abc\rOutro=segredo\r", "abc", ""},
        SettingsCase{"MixedLineEnds", "[Outra]\rRolePassword=segredo\r\n[General]\nRolePassword=abc\r", "abc", ""},
        // UTF-16 as Windows' editors save it ("Unicode"), with or without its byte-order mark.
        SettingsCase{"Utf16LittleEndian", utf16(QString::fromUtf8("RolePassword=seç ret\r\n"), false, true),
                     QString::fromUtf8("seç ret"), ""},
        SettingsCase{"Utf16BigEndian", utf16(QString::fromUtf8("RolePassword=seç\r\nOutro=x\r\n"), true, true),
                     QString::fromUtf8("seç"), ""},
        SettingsCase{"Utf16WithoutMark", utf16(QStringLiteral("RolePassword=abc\r\n"), false, false), "abc", ""},
        SettingsCase{"DamagedUtf16", QByteArray("\xFF\xFE", 2) + utf16(QStringLiteral("Role"), false, false) +
                                         QByteArray("\x00\xDC", 2),
                     "", "não pôde ser lido (o texto em UTF-16LE está danificado)"},
        SettingsCase{"Binary", QByteArray("RolePassword=a\0\1b\n", 18), "",
                     "não pôde ser lido (não é um arquivo de texto: contém bytes nulos)"},
        SettingsCase{"TooBig", "RolePassword=abc\n" + QByteArray(70000, '#'), "",
                     "é grande demais para um arquivo de configuração (o limite é de 64 KB)"},
        // Devices that never end are refused before a byte is read.
        SettingsCase{"DevZero", "/dev/zero", "", "não pôde ser lido (o caminho é um dispositivo, não um arquivo comum)"},
        SettingsCase{"DevUrandom", "/dev/urandom", "",
                     "não pôde ser lido (o caminho é um dispositivo, não um arquivo comum)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named pipe as the settings file is refused at once: the read never waits for a writer. Should the read
// wait, the test opens the pipe's other end, so that it ends (and fails) instead of hanging.
TEST(SettingsFilePipe, IsRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString pipe = testing_files::makePipe(QDir(dir.path()), QStringLiteral("zolva.ini"));
    qputenv("ZOLVA_SETTINGS", pipe.toLocal8Bit());
    std::future<QString> result = std::async(std::launch::async, [] {
        try {
            data::installationSetting("RolePassword");
        } catch (const core::Error& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    });
    const bool answered = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!answered) {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK);
        ::close(fd);
    }
    const QString message = result.get();
    qunsetenv("ZOLVA_SETTINGS");
    EXPECT_TRUE(answered) << "the read waited on the pipe";
    EXPECT_EQ(message.toStdString(),
              settingsError(pipe, "não pôde ser lido (o caminho é um canal (pipe), não um arquivo comum)").toStdString());
}

// The after-connect step enables the role with a password full of the characters an INI reader would take apart.
TEST(AfterConnectRole, APasswordWithSeparatorsAndBlanksEnablesTheRole) {
    const QString password = QString::fromUtf8(" a,b; c\\ é ");
    QTemporaryDir dir;
    QString settings = dir.filePath("zolva.ini");
    {
        QFile f(settings);
        f.open(QIODevice::WriteOnly);
        f.write("RolePassword=" + password.toUtf8() + "\r\n");
    }
    qputenv("ZOLVA_SETTINGS", settings.toLocal8Bit());
    QString path = dir.filePath("erp.db");
    {
        auto c = erpdb::open(path, "DEMO");
        c->exec("INSERT INTO DB_ROLE VALUES ('ZOLVA_USER', :H)",
                {{"H", QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex())}});
    }
    erpdb::installConnectionFactory();
    TDataModule_Library dm;
    dm.Database1.setParams({"SERVER NAME=" + path, "USER NAME=DEMO"});
    dm.Database1.open();
    EXPECT_EQ(dm.Database1.connection().sessionValue("ROLE").toString(), "ZOLVA_USER");
    dm.Database1.close();
    db::Database::setConnectionFactory(nullptr);
    qunsetenv("ZOLVA_SETTINGS");
}

TEST(AttachedSession, KeepsTheHostsContext) {
    auto host = erpdb::open(":memory:", "DEMO");
    host->setSessionValue("EMPRESA", db::Value(std::int64_t(3)));
    TDataModule_Library dm;
    dm.Database1.attach(host.get());
    EXPECT_EQ(host->sessionValue("EMPRESA").toInt(), 3);
    EXPECT_TRUE(host->sessionValue("ROLE").isNull());
    EXPECT_TRUE(host->sessionValue("NLS_SET").isNull());
}

} // namespace
