#include "host_options.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

HostOptions parseHostOptions(int argc, char** argv) {
    HostOptions o;
    o.user = qEnvironmentVariable("ERP_USER", "DEMO");
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    auto usage = [] {
        std::fprintf(stderr, "usage: erp_host --database FILE --module LIB [--user NAME] [--language 1|2|3] "
                             "[--company CODE] [--modal] [--screenshot PNG]\n");
        std::exit(2);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString {
            if (i + 1 >= args.size()) usage();
            return args[++i];
        };
        if (a == "--database") o.database = next();
        else if (a == "--module") o.module = next();
        else if (a == "--user") o.user = next();
        else if (a == "--language") o.language = next();
        else if (a == "--company") o.company = next();
        else if (a == "--screenshot") o.screenshot = next();
        else if (a == "--modal") o.modal = true;
        else if (a == "-platform" || a == "-style") ++i;  // Qt's own
        else usage();
    }
    if (o.database.isEmpty() || o.module.isEmpty()) usage();
    return o;
}
