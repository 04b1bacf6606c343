#include "data/data_module.h"
#include "erpdb/erpdb.h"

#include <QCryptographicHash>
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
