#pragma once

#include "batchchoices.h"
#include "imageprofile.h"

// The image a production's pages get, for both front ends: black and white (Group 4) at 300 dpi
// unless the user chose another kind; a resolution the user chose is kept. The window's Colour,
// its default, counts as not chosen; an explicit choice on the command line is kept.
ImageProfile ProductionProfile(const ImageProfile &profile, bool kindChosen, bool resolutionChosen);
ImageProfile ProductionProfile(const BatchChoices &choices);
