// erp_host: opens the ERP database, writes the session parameters the module reads, loads the module
// library with dlopen and calls its three entry points in order.
#include "erpdb/erpdb.h"
#include "host_options.h"
#include "platform/core/errors.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFn = void (*)(void*, bool);
using ExitFn = void (*)();

void writeSessionRows(db::Connection& conn, const HostOptions& o) {
    const std::pair<QString, QString> rows[] = {
        {"LANGUAGE", o.language}, {"DEFAULT COMPANY", o.company}, {"USER NAME", o.user}};
    int n = 0;
    for (const auto& [name, value] : rows)
        conn.exec("INSERT INTO zolva_session (name, c_value, n_value) VALUES (:N, :C, :V)",
                  {{"N", "*BDE*" + name}, {"C", value}, {"V", ++n}});
}

QWidget* openedScreen() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return w;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // The options first: --help and a bad command line need no display.
    HostOptions o = parseHostOptions(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Zolva ERP");
    try {
        // The database must exist: a mistyped name is refused, not made into a new empty database.
        auto conn = erpdb::open(o.database, o.user, db::Connection::OpenMode::Existing);
        if (conn->scalar("SELECT COUNT(*) FROM EMPRESA WHERE CODIGO_EMPRESA = :C", {{"C", static_cast<std::int64_t>(o.company.toLongLong())}})
                .toInt() == 0) {
            std::fprintf(stderr, "erp_host: company %s does not exist in %s\n", qPrintable(o.company),
                         qPrintable(o.database));
            return 2;
        }
        conn->setSessionValue("EMPRESA", db::Value(static_cast<std::int64_t>(o.company.toLongLong())));
        writeSessionRows(*conn, o);

        void* lib = dlopen(o.module.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "erp_host: %s\n", dlerror());
            return 1;
        }
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        auto open = reinterpret_cast<OpenFn>(dlsym(lib, "Ex_F_ApuracaoPisCofins"));
        auto libExit = reinterpret_cast<ExitFn>(dlsym(lib, "LibExit"));
        if (!dbSync || !open || !libExit) {
            std::fprintf(stderr, "erp_host: the module lacks an entry point\n");
            return 1;
        }
        dbSync(nullptr, conn.get(), nullptr);
        int rc = 0;
        if (!o.screenshot.isEmpty()) {
            // Armed before the module opens: a message it shows modally at start (a database it cannot read) runs
            // its own loop, and the picture is taken there. Once taken, every modal form still open is closed as
            // it comes, so that the opening returns and the program ends.
            bool tirada = false;
            QTimer fecha;
            fecha.setInterval(50);
            QObject::connect(&fecha, &QTimer::timeout, [] {
                if (QWidget* m = QApplication::activeModalWidget()) m->close();
                QApplication::quit();
            });
            QTimer::singleShot(500, [&] {
                QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : openedScreen();
                if (w && w->grab().save(o.screenshot)) {
                    std::printf("Screen saved to %s\n", qPrintable(o.screenshot));
                } else {
                    std::fprintf(stderr, "erp_host: no screen to save\n");
                    rc = 1;
                }
                tirada = true;
                fecha.start();
                QApplication::quit();
            });
            open(nullptr, false);
            if (!tirada) app.exec();
            fecha.stop();
        } else if (o.modal) {
            open(nullptr, true);
        } else {
            open(nullptr, false);
            app.setQuitOnLastWindowClosed(true);
            app.exec();
        }
        libExit();
        dlclose(lib);
        return rc;
    } catch (const std::exception& e) {
        // A database that cannot be used is explained in Portuguese, with the engine's text as the detail.
        std::fprintf(stderr, "erp_host: %s\n", core::userMessageOf(e).toUtf8().constData());
        return 1;
    }
}
