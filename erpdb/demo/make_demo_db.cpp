// Builds the demo ERP database: make_demo_db FILE [--force]
// Without --force an existing file whose schema is current is kept; an outdated one is built anew.
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"

#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_demo_db FILE [--force]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QString path = QString::fromLocal8Bit(argv[1]);
    bool force = argc > 2 && QString::fromLatin1(argv[2]) == "--force";
    try {
        if (QFile::exists(path) && !force) {
            auto conn = db::Connection::openSqlite(path);
            if (erpdb::schemaIsCurrent(*conn)) return 0;
        }
        QFile::remove(path);
        auto conn = erpdb::open(path, erpdb::demo::kUser);
        erpdb::demo::fillDemoData(*conn);
        std::printf("Demo database written to %s\n", qPrintable(path));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_db: %s\n", e.what());
        QFile::remove(path);
        return 1;
    }
    return 0;
}
