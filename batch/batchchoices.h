#pragma once

#include "conversionjob.h"
#include "imageprofile.h"
#include "productionsettings.h"

#include <QString>

#include <optional>

// What either front end gathers from the user (the window from its controls and remembered
// settings, the command line from its options), before anything is checked: CheckJob turns it
// into a job or says which choice cannot be.
struct BatchChoices
{
    ConversionJob::Method method = ConversionJob::Method::Ghostscript;
    bool multipage = false;
    ConversionJob::Destination destination = ConversionJob::Destination::Folder;
    QString outputFolder;
    ImageProfile profile;
    // Whether the user chose the profile's kind and resolution; a production makes black and
    // white at 300 dpi of what nobody chose (ProductionProfile).
    bool kindChosen = true;
    bool resolutionChosen = true;
    int renderers = 0; // 0: one per core
    bool dontStopForFailures = false;
    bool keepPartialDocuments = false;
    int pageDigits = 3;
    bool padToPageCount = false;
    QString pages;               // "1-3,7,10-"; empty: every page
    double timeLimitMinutes = 0; // 0: the default (TimeLimitMinutes)
    // A production's folder, numbers and stamp; none for a plain conversion.
    std::optional<ProductionSettings> production;

    // Which choice a problem is with.
    enum class Choice { None, PageDigits, Renderers, TimeLimit, Pages, Prefix, Numbers, StampText };
};

// The limits of the choices, in one place.
namespace BatchLimits {
constexpr int MinPageDigits = 1;
constexpr int MaxPageDigits = 9;
constexpr int MinRenderers = 1;
constexpr int MaxRenderers = 256;
constexpr double MaxTimeLimitMinutes = 100000;
} // namespace BatchLimits

// The choices with every one outside its limits back at its default: for remembered settings,
// which nobody is there to correct.
BatchChoices WithinLimits(BatchChoices choices);
