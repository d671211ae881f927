/*
 * Widens the viewport to its full frequency and level span, so both bars carry the most ticks and
 * overlapping labels are left out.
 */
#include "GalleryHost.h"

namespace
{
void showDenseTicks (GalleryHost& host)
{
    host.range.setFrequencyRange (ViewportRange::lowestFrequency, ViewportRange::highestFrequency);
    host.range.setLevelRange (ViewportRange::lowestLevel, ViewportRange::highestLevel);
}

const bool added = addGalleryScene ({ "dense-ticks",
                                      "The whole span on both bars: labels that would overlap the last one drawn "
                                      "are left out with their tick lines",
                                      showDenseTicks });
} // namespace
