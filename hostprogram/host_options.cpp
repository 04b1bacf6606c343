/*
 * Turns the command line into a HostOptions, or ends the process. Arguments are walked once, each
 * option with a value consuming the next argument, and the checks follow after the loop, so
 * options may come in any order and the last of a repeated one wins. Help exits with 0, bad input
 * with 2.
 */
#include "host_options.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

HostOptions parseHostOptions(int argc, char** argv) {
    HostOptions o;
    // The default applies only when ERP_USER is not set at all; --user replaces either.
    o.user = qEnvironmentVariable("ERP_USER", "DEMO");
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    auto printUsage = [](std::FILE* to) {
        std::fprintf(to, "usage: erp_host --database FILE --module LIB [--user NAME] [--language 1|2|3] "
                         "[--company CODE] [--modal] [--screenshot PNG]\n"
                         "  --language  1 Portuguese (default), 2 Spanish, 3 English\n"
                         "  --company   code of a company of the database (default 1)\n"
                         "  --user      database user of the session (default: ERP_USER, else DEMO)\n");
    };
    auto usage = [&] {
        printUsage(stderr);
        std::exit(2);
    };
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "erp_host: %s\n", qPrintable(text));
        std::exit(2);
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves the loop's own index past the value, so it is not read as an option. A missing
        // value ends in usage, which does not return.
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
        else if (a == "--help" || a == "-h") {
            printUsage(stdout);
            std::exit(0);
        }
        else if (a == "-platform" || a == "-style") ++i;  // Qt's own
        else usage();
    }
    if (o.database.isEmpty() || o.module.isEmpty()) usage();
    if (o.language != "1" && o.language != "2" && o.language != "3")
        fail(QStringLiteral("unknown language \"%1\": use 1 (Portuguese), 2 (Spanish) or 3 (English)").arg(o.language));
    bool numeric = false;
    // Only the check matters here; the code stays text. "12a" and an empty text are refused.
    o.company.toLongLong(&numeric);
    if (!numeric) fail(QStringLiteral("company \"%1\" is not a company code").arg(o.company));
    return o;
}
