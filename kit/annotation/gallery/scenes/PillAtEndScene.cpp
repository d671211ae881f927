/*
 * Narrows the range to 400 to 3200 Hz, three octaves, and to 30 dB between -60 and -30 dB. It then
 * grabs each selector's pill in its middle and drags it 2000 px toward the low end of its bar,
 * well past that end, so each pill stops while keeping its width.
 */
#include "GalleryHost.h"

namespace
{
void showPillsAtTheirEnds (GalleryHost& host)
{
    host.range.setFrequencyRange (400.0f, 3200.0f);
    host.range.setLevelRange (-60.0f, -30.0f);

    // Each pill grabbed in its middle and dragged far past the end of its bar.
    auto& frequency = host.getFrequencySelector();
    // The pill's middle in pixels is the mean of the positions of its two edges.
    const auto middle = (frequency.positionOfValue (400.0f) + frequency.positionOfValue (3200.0f)) / 2.0f;
    const auto y = (float)frequency.getHeight() / 2.0f;
    GalleryHost::dragSelector (frequency, { middle, y }, { middle - 2000.0f, y });

    auto& level = host.getLevelSelector();
    const auto levelMiddle = (level.positionOfValue (-60.0f) + level.positionOfValue (-30.0f)) / 2.0f;
    const auto x = (float)level.getWidth() / 2.0f;
    // The drag moves upward, as y shrinks by 2000 px.
    GalleryHost::dragSelector (level, { x, levelMiddle }, { x, levelMiddle - 2000.0f });
}

const bool added = addGalleryScene ({ "pill-at-end",
                                      "Both pills dragged past the ends of their bars: the frequency pill keeps its "
                                      "three octaves at 17 Hz, the level pill its 30 dB at 20 dB",
                                      showPillsAtTheirEnds });
} // namespace
