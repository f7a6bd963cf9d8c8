/*
 * Checks a batch's choices against their limits and turns them into a conversion job.
 * ChoicesProblem tests the choices in a fixed order and returns the first one out of its limits,
 * with what it wants. CheckJob calls it first and copies the choices into a ConversionJob only
 * when none failed, so later steps can rely on every checked value. A production's image comes
 * from ProductionProfile instead of the chosen profile.
 */
#include "checkedjob.h"

#include "pageselection.h"
#include "productionprofile.h"

#include <cmath>

std::pair<BatchChoices::Choice, QString> ChoicesProblem(const BatchChoices &choices)
{
    using Choice = BatchChoices::Choice;
    using namespace BatchLimits;
    if (choices.pageDigits < MinPageDigits || choices.pageDigits > MaxPageDigits)
        return {Choice::PageDigits, QStringLiteral("a number from %1 to %2").arg(MinPageDigits).arg(MaxPageDigits)};
    // Zero renderers passes as "not chosen"; CheckJob then fills in DefaultRenderers().
    if (choices.renderers != 0 && (choices.renderers < MinRenderers || choices.renderers > MaxRenderers))
        return {Choice::Renderers, QStringLiteral("a number from %1 to %2").arg(MinRenderers).arg(MaxRenderers)};
    const double minutes = choices.timeLimitMinutes;
    // isfinite turns away NaN and infinities, so only a finite value from 0 up to
    // MaxTimeLimitMinutes gets past this check.
    if (!std::isfinite(minutes) || minutes < 0 || minutes > MaxTimeLimitMinutes)
        return {Choice::TimeLimit, QStringLiteral("minutes, more than 0 (0.5 is half a minute)")};
    QString why;
    // An empty page text means no selection and is not parsed; a refused one carries the parser's
    // reason after the example.
    if (!choices.pages.isEmpty() && !PageSelection::parse(choices.pages, &why))
        return {Choice::Pages, QStringLiteral("pages and ranges such as 1-3,7,10-: ") + why};
    // A resumed production goes on with the numbers and stamp it began with.
    if (choices.production && choices.production->start != ProductionSettings::Start::Resume) {
        const ProductionSettings &production = *choices.production;
        if (const QString problem = ProductionSettings::prefixProblem(production.numbers.prefix); !problem.isEmpty())
            return {Choice::Prefix, problem};
        if (const QString problem = ProductionSettings::numbersProblem(production.numbers); !problem.isEmpty())
            return {Choice::Numbers, problem};
        if (const QString problem = ProductionSettings::stampTextProblem(production.stampText); !problem.isEmpty())
            return {Choice::StampText, problem};
    }
    // Success is Choice::None with an empty problem text; CheckJob tests only the choice.
    return {Choice::None, {}};
}

CheckedJob CheckJob(const QStringList &documents, const BatchChoices &choices)
{
    CheckedJob checked;
    // Only the first failing choice is reported: page digits out of range together with bad pages
    // gives just PageDigits.
    std::tie(checked.choice, checked.problem) = ChoicesProblem(choices);
    if (checked.choice != BatchChoices::Choice::None)
        return checked;
    ConversionJob job;
    job.documents = documents;
    job.method = choices.method;
    job.multipage = choices.multipage;
    job.destination = choices.destination;
    job.outputFolder = choices.outputFolder;
    job.profile = choices.production ? ProductionProfile(choices) : choices.profile;
    // With renderers 0 the job takes DefaultRenderers(); a checked value such as 4 is used as it
    // stands.
    job.renderers = choices.renderers > 0 ? choices.renderers : DefaultRenderers();
    job.dontStopForFailures = choices.dontStopForFailures;
    job.keepPartialDocuments = choices.keepPartialDocuments;
    job.pageDigits = choices.pageDigits;
    job.padToPageCount = choices.padToPageCount;
    if (!choices.pages.isEmpty())
        job.pages = *PageSelection::parse(choices.pages);
    job.timeLimitMinutes = choices.timeLimitMinutes;
    checked.job = std::move(job);
    return checked;
}
