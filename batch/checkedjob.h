#pragma once

#include "batchchoices.h"
#include "conversionjob.h"

#include <QStringList>

#include <optional>

// A job whose every choice is within its limits, or which choice is not and why.
struct CheckedJob
{
    std::optional<ConversionJob> job;
    BatchChoices::Choice choice = BatchChoices::Choice::None;
    QString problem; // what the choice wants: "a number from 1 to 256"
};

// Why the choices cannot make a job (the choice and what it wants); Choice::None when they can.
std::pair<BatchChoices::Choice, QString> ChoicesProblem(const BatchChoices &choices);

// The job of `documents` under the choices: every limit checked here (page digits, renderers, the
// time limit, the pages, a production's prefix, numbers and stamp text), the renderers' default
// (one per core) filled in, and a production's image made by ProductionProfile.
CheckedJob CheckJob(const QStringList &documents, const BatchChoices &choices);
