#include "data/data_module.h"
#include "data/installation_settings.h"
#include "platform/core/errors.h"
#include "erpdb/erpdb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// The settings file read as written: the value after the first "=", whatever characters it holds; a file that is
// missing, unreadable, empty or without the setting is named with what is wrong, and no value is ever shown.
struct SettingsCase {
    const char* name;
    QByteArray content; // "<dir>" for a folder in place of the file, "<none>" for no file
    QString value;      // empty: an error is expected
    const char* problem;
};

void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, ReadsTheValueAsWrittenOrNamesTheProblem) {
    QTemporaryDir dir;
    const QString file = dir.filePath("zolva.ini");
    if (GetParam().content == "<dir>") {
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
        GetParam().value.isEmpty()
            ? QStringLiteral("O arquivo de configuração da instalação %1 %2.").arg(file, QString::fromUtf8(GetParam().problem))
            : QString();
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
        SettingsCase{"Folder", "<dir>", "", "não pôde ser lido (o caminho é uma pasta)"},
        SettingsCase{"WithoutTheSetting", "Usuario=segredo\n", "", "não tem o valor RolePassword"}),
    [](const auto& info) { return std::string(info.param.name); });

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
