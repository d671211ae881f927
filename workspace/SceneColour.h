#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace quenbarrow
{

/** c.withAlpha (x) for any x: limited to 0..1, and 0 when undefined, so that no faded-out
    strength can trip the colour's range checks. */
inline juce::Colour withAlphaOf (juce::Colour c, double x) noexcept
{
    return c.withAlpha (x > 0.0 ? (float)std::min (x, 1.0) : 0.0f);
}

/** c.withMultipliedAlpha (k), taking a negative or undefined factor as 0. */
inline juce::Colour fade (juce::Colour c, double k) noexcept
{
    return c.withMultipliedAlpha (k > 0.0 ? (float)k : 0.0f);
}

} // namespace quenbarrow
