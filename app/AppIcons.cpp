#include "AppIcons.h"

#include "kit/LedToolButton.h"

namespace quenbarrow
{

// The icon shapes land with the icon work; until then every icon is an empty path.
std::unique_ptr<juce::Drawable> createIcon (Icon, juce::Colour)
{
    return std::make_unique<juce::DrawablePath>();
}

// Lands with the icon work.
void setIcon (LedToolButton&, Icon) {}

} // namespace quenbarrow
