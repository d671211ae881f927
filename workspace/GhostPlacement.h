#pragma once

#include "document/Records.h"

namespace quenbarrow
{

/** Where the Inflexion tool would place a new inflexion: free, or on an axis at a scalar position. */
struct GhostPlacement
{
    Vec3 position;
    /** Empty for a free placement. */
    juce::String axisId;
    double axisPosition = 0.0;
    bool valid = false;
};

} // namespace quenbarrow
