/*
 * Runs the command once the arguments are in hand. It parses them and answers help, version and
 * rollback directly; otherwise it runs the batch and returns its exit status.
 */
#include "main_platform.h"

#include "batch.h"
#include "interruptsignal.h"
#include "namebytes.h"
#include "options.h"
#include "usage.h"

#include <QCoreApplication>

#include <cstdio>

int ConvertMain(const QStringList &arguments)
{
    // A name of its own: nothing here reads or writes the window's remembered choices.
    QCoreApplication::setOrganizationName(QStringLiteral("Verdaxton"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvane-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVANE_VERSION));

    const ParsedOptions parsed = ParseOptions(arguments);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "quorvane-convert: %s\nTry 'quorvane-convert --help' for more information.\n",
                     VisibleName(parsed.error).toUtf8().constData());
        // Status 2 marks a usage error, reported before anything is done.
        return 2;
    }
    switch (parsed.options.action) {
    case Options::Action::Help:
        std::fputs(UsageText().toUtf8().constData(), stdout);
        return 0;
    case Options::Action::Version:
        std::printf("quorvane-convert %s\n", QUORVANE_VERSION);
        return 0;
    case Options::Action::RollBack:
        return RollBackProduction(parsed.options);
    case Options::Action::Convert:
        break;
    }
    const int status = RunBatch(parsed.options);
    // A negative status carries the signal that stopped the batch: -2 ends the program as SIGINT
    // would.
    if (status < 0)
        InterruptSignal::EndAsSignalled(-status);
    return status;
}
