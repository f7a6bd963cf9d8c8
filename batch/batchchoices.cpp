#include "batchchoices.h"

#include "checkedjob.h"

BatchChoices WithinLimits(BatchChoices choices)
{
    const BatchChoices defaults;
    // One at a time, until none is out: each problem names its choice.
    for (int guard = 0; guard < 8; ++guard) {
        switch (ChoicesProblem(choices).first) {
        case BatchChoices::Choice::None:
            return choices;
        case BatchChoices::Choice::PageDigits:
            choices.pageDigits = defaults.pageDigits;
            break;
        case BatchChoices::Choice::Renderers:
            choices.renderers = defaults.renderers;
            break;
        case BatchChoices::Choice::TimeLimit:
            choices.timeLimitMinutes = defaults.timeLimitMinutes;
            break;
        case BatchChoices::Choice::Pages:
            choices.pages = defaults.pages;
            break;
        case BatchChoices::Choice::Prefix:
        case BatchChoices::Choice::Numbers:
        case BatchChoices::Choice::StampText:
            return choices; // a production's own: asked for each time, never remembered wrong
        }
    }
    return choices;
}
