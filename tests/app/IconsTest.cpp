/*
 * Checks the icon set built by createIcon. Each icon id from 0 to 17 must yield one DrawablePath
 * that is stroked in the requested colour, has no fill and stays within 24 units horizontally,
 * while id 18 yields an empty path. Further checks cover a few exact bounds, confirm that no two
 * icons share a path, and confirm that a LedToolButton given an icon through setIcon builds a new
 * drawable for each colour it is asked for.
 */
#include "app/AppIcons.h"

#include "kit/LedToolButton.h"

#include <gtest/gtest.h>

using namespace quenbarrow;

namespace
{
const juce::DrawablePath& asPath (const std::unique_ptr<juce::Drawable>& d)
{
    // When the drawable is not a DrawablePath, this records a test failure.
    auto* path = dynamic_cast<juce::DrawablePath*> (d.get());
    EXPECT_NE (path, nullptr);
    return *path;
}
} // namespace

TEST (Icons, EveryIconIsAnUnfilledRoundedStroke)
{
    // The loop covers exactly ids 0 to 17; id 18, just past them, is checked separately below.
    for (int i = 0; i < 18; ++i)
    {
        SCOPED_TRACE (i);
        auto d = createIcon (static_cast<Icon> (i), juce::Colours::red);
        const auto& p = asPath (d);
        EXPECT_FALSE (p.getPath().isEmpty());
        EXPECT_FLOAT_EQ (p.getStrokeType().getStrokeThickness(), 1.5f);
        EXPECT_EQ (p.getStrokeType().getJointStyle(), juce::PathStrokeType::curved);
        EXPECT_EQ (p.getStrokeType().getEndStyle(), juce::PathStrokeType::rounded);
        EXPECT_EQ (p.getFill().colour, juce::Colours::transparentBlack);
        EXPECT_EQ (p.getStrokeFill().colour, juce::Colours::red);
        // Everything stays on the design grid, except the rotate arrow's overshooting curve.
        const auto b = p.getPath().getBounds();
        EXPECT_GE (b.getX(), 0.0f);
        EXPECT_LE (b.getRight(), 24.0f);
    }
    EXPECT_TRUE (asPath (createIcon (static_cast<Icon> (18), juce::Colours::red)).getPath().isEmpty());
}

TEST (Icons, ShapesDifferAndFollowTheirTable)
{
    // The pointer is one closed sub-path starting at 5,3; the page's bounds are 5..20 x 2..22.
    EXPECT_EQ (asPath (createIcon (Icon::page, {})).getPath().getBounds(), juce::Rectangle<float> (5, 2, 15, 20));
    // The disk spans 3 to 21 on both axes.
    EXPECT_EQ (asPath (createIcon (Icon::disk, {})).getPath().getBounds(), juce::Rectangle<float> (3, 3, 18, 18));
    // The point 10,10 falls inside the pointer, so its path encloses an area.
    EXPECT_TRUE (asPath (createIcon (Icon::pointer, {})).getPath().contains (10, 10));

    // Down and up arrows share the circle and the shaft but not the head.
    const auto down = asPath (createIcon (Icon::circleArrowDown, {})).getPath();
    const auto up = asPath (createIcon (Icon::circleArrowUp, {})).getPath();
    EXPECT_EQ (down.getBounds(), up.getBounds());
    // toString serialises every segment, so any difference in the heads makes the strings differ
    // even though the bounds are equal.
    EXPECT_NE (down.toString(), up.toString());

    juce::StringArray shapes;
    for (int i = 0; i < 18; ++i)
        shapes.addIfNotAlreadyThere (asPath (createIcon (static_cast<Icon> (i), {})).getPath().toString());
    EXPECT_EQ (shapes.size(), 18);
}

TEST (Icons, ButtonFactoryMakesIndependentDrawablesPerColour)
{
    LedToolButton button ("Trash");
    setIcon (button, Icon::trash);
    const auto& factory = button.getIconFactory();
    // Checks that setIcon installed a factory on the button.
    ASSERT_TRUE (factory);
    auto a = factory (juce::Colours::red);
    auto b = factory (juce::Colours::blue);
    // Distinct pointers show that each call builds a new drawable rather than handing out a shared
    // one.
    ASSERT_NE (a.get(), b.get());
    EXPECT_EQ (asPath (a).getStrokeFill().colour, juce::Colours::red);
    EXPECT_EQ (asPath (b).getStrokeFill().colour, juce::Colours::blue);
    EXPECT_EQ (asPath (a).getPath().toString(), asPath (b).getPath().toString());
    // The button's geometry matches createIcon's for the same icon, whatever the colour.
    EXPECT_EQ (asPath (a).getPath().toString(), asPath (createIcon (Icon::trash, {})).getPath().toString());
}
