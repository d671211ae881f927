/*
 * Narrows the viewport to 150 Hz to 4 kHz and -72 to -12 dB, so the plot and ticks follow.
 */
#include "GalleryHost.h"

namespace
{
void showNarrowed (GalleryHost& host)
{
    host.range.setFrequencyRange (150.0f, 4000.0f);
    host.range.setLevelRange (-72.0f, -12.0f);
}

const bool added = addGalleryScene (
    { "narrowed", "A narrowed window: 150 Hz to 4 kHz, -72 to -12 dB; the plot and the ticks follow", showNarrowed });
} // namespace
