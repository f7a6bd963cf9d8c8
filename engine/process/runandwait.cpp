/*
 * Runs an outside program to its end through ChildProcess while events keep being handled, and
 * feeds the optional bar from a tick count through the creep functions. The bar's text is put back
 * once the program has ended.
 */
#include "runandwait.h"

#include "childprocess.h"
#include "creep.h"
#include "progressbar.h"
#include "runtimeerror.h"

#include <QCoreApplication>

int StartFailureCode(int number)
{
    return static_cast<int>(0x80040000u + static_cast<unsigned>(number));
}

int RunAndWait(const QString &program, const QStringList &arguments, std::optional<int> windowStyle,
               ProgressBar *bar, const QString &progressText, std::optional<int> startValue,
               std::optional<int> count, const QByteArray &standardInput, const QString &errorLog)
{
    ChildProcess process(program, arguments, {}, NormalizeWindowStyle(windowStyle));
    if (!standardInput.isEmpty())
        process.setInput(standardInput);
    if (!errorLog.isEmpty())
        process.setErrorLog(errorLog);
    if (!process.start())
        return StartFailureCode(RuntimeError::FileNotFound);

    if (bar) {
        int polls = 0;
        // polls counts the 100 ms ticks, so poll 50 is about five seconds in; the count lives in
        // this frame and is captured by reference.
        process.waitWhileResponsive([&] {
            ++polls;
            if (const auto text = WaitText(progressText, polls))
                bar->setText(*text);
            if (startValue) {
                if (const auto value = CreepValue(polls, *startValue, count))
                    bar->setValue(*value);
            }
        });
        // Puts back the text the wait replaced, or a fixed label when none was given.
        bar->setText(progressText.isEmpty() ? QStringLiteral("Progress Bar") : progressText);
    } else {
        process.waitWhileResponsive();
    }
    return process.exitCode();
}
