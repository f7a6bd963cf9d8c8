#include "productionprofile.h"

ImageProfile ProductionProfile(const ImageProfile &profile, bool kindChosen, bool resolutionChosen)
{
    ImageProfile made = profile;
    if (!kindChosen) {
        // What courts ask for; nothing of the kind nobody chose (its smoothing) carries over.
        made = ImageProfile();
        made.kind = ImageProfile::Kind::BlackAndWhite;
        made.resolution = resolutionChosen ? profile.resolution : 0;
    }
    if (!ImageProfile::takesResolution(made.kind))
        made.resolution = 0;
    else if (!resolutionChosen || made.resolution == 0)
        made.resolution = 300;
    return made;
}

ImageProfile ProductionProfile(const BatchChoices &choices)
{
    return ProductionProfile(choices.profile, choices.kindChosen, choices.resolutionChosen);
}
