#pragma once

#include "kit/Theme.h"
#include "kit/ThemeTestSeam.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{
/** Draws in light or dark for the scope of a test, on a desktop that reads as light;
    gives system mode and the real desktop back afterwards.
*/
class AppearanceScope
{
public:
    explicit AppearanceScope (bool dark)
    {
        Theme::detail::simulateDesktopDarkMode (false, true);
        Theme::setMode (dark ? Theme::ThemeMode::dark : Theme::ThemeMode::light);
    }

    ~AppearanceScope()
    {
        Theme::setMode (Theme::ThemeMode::system);
        Theme::detail::simulateDesktopDarkMode (std::nullopt, false);
    }

    AppearanceScope (const AppearanceScope&) = delete;
    AppearanceScope& operator= (const AppearanceScope&) = delete;
};

/** The desktop switches its dark-mode setting and tells the registry. */
inline void simulateDesktop (bool dark)
{
    Theme::detail::simulateDesktopDarkMode (dark, true);
}

/** Every channel of the colour within tolerance levels of the expected 0xAARRGGBB value. */
inline void expectColourNear (juce::Colour actual, juce::uint32 expected, int tolerance)
{
    const auto want = juce::Colour (expected);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    EXPECT_TRUE (near (actual.getAlpha(), want.getAlpha()) && near (actual.getRed(), want.getRed()) &&
                 near (actual.getGreen(), want.getGreen()) && near (actual.getBlue(), want.getBlue()))
        << "got " << actual.toDisplayString (true) << ", expected about " << want.toDisplayString (true);
}

/** Counts the component's repaint requests from now on (the component is made visible, as
    hidden components ignore them). Its own painting is left out while the count is kept.
*/
std::shared_ptr<int> countRepaints (juce::Component& component);

/** Writes the image as name.png into the folder named by QUENBARROW_KIT_RENDER_DIR, when set,
    so renders can be looked at.
*/
void saveRenderIfAsked (const juce::Image& image, const juce::String& name);

/** The component painted into a transparent image of its size. */
juce::Image renderComponent (juce::Component& component);
} // namespace kittest
