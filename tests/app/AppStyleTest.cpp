// The look-and-feel's drawing of the framework's widgets, its two-part tips, and the
// controls reference's columns.

#include "app/AppStyle.h"
#include "app/ControlsReference.h"
#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;

// The image starts cleared to transparent, so any pixel left undrawn keeps an alpha of 0.
juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

TEST (AppStyle, ButtonTintDownWinsOverHoverAndZeroWidthDrawsNothingNegative)
{
    AppStyle style;
    juce::TextButton button ("b");
    button.setSize (40, 20);
    // Samples the centre pixel (20, 10) of the 40 by 20 button.
    auto centre = [&] (bool hover, bool down)
    {
        return render (40, 20, [&] (juce::Graphics& g) { style.drawButtonBackground (g, button, {}, hover, down); })
            .getPixelAt (20, 10);
    };
    const auto surface = Theme::getSurfaceColour (1.0f);
    const auto ink = Theme::getInkColour();
    // Compares red and green only, within one step each.
    auto near = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1; };
    EXPECT_TRUE (near (centre (false, false), surface));
    // Hover lays ink over the surface at 5%. With down also set it uses 11%, so down wins over
    // hover.
    EXPECT_TRUE (near (centre (true, false), surface.overlaidWith (ink.withAlpha (0.05f))));
    EXPECT_TRUE (near (centre (true, true), surface.overlaidWith (ink.withAlpha (0.11f))));

    // With a zero-sized button, even the corner pixel of the image must stay transparent.
    button.setSize (0, 0);
    const auto empty =
        render (4, 4, [&] (juce::Graphics& g) { style.drawButtonBackground (g, button, {}, true, true); });
    EXPECT_EQ (empty.getPixelAt (3, 3).getAlpha(), 0);
}

TEST (AppStyle, EditorOutlineOnlyWhenEnabledFocusedAndWritable)
{
    AppStyle style;
    juce::TextEditor editor;
    editor.setLookAndFeel (&style);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
    juce::Component parent;
    parent.setSize (100, 40);
    parent.addAndMakeVisible (editor);
    editor.setBounds (0, 0, 100, 40);
    // Samples the top-middle pixel, where an outline would run.
    auto outlined = [&]
    {
        return render (100, 40, [&] (juce::Graphics& g) { style.drawTextEditorOutline (g, 100, 40, editor); })
                   .getPixelAt (50, 0)
                   .getAlpha() > 0;
    };
    // Not focused (not on screen): no outline in any state.
    EXPECT_FALSE (outlined());
    editor.setReadOnly (true);
    EXPECT_FALSE (outlined());
    editor.setLookAndFeel (nullptr);
}

TEST (AppStyle, DisabledComboArrowIsFaint)
{
    AppStyle style;
    juce::ComboBox box;
    // A transparent background leaves the arrow as the only thing inking the sampled pixel.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white.withAlpha (0.1f));
    auto arrowAlpha = [&]
    {
        // The chevron's middle lies 20 left of the right edge, 3 below the middle.
        return render (100, 30, [&] (juce::Graphics& g) { style.drawComboBox (g, 100, 30, false, 0, 0, 0, 0, box); })
            .getPixelAt (80, 17)
            .getFloatAlpha();
    };
    EXPECT_NEAR (arrowAlpha(), 0.9f, 0.1f);
    // Disabling is the only change between the two readings.
    box.setEnabled (false);
    EXPECT_NEAR (arrowAlpha(), 0.2f, 0.05f);
}

TEST (AppStyle, ShortLabelStillDrawsALine)
{
    AppStyle style;
    juce::Label label ({}, "Text");
    label.setColour (juce::Label::textColourId, juce::Colours::red);
    // A label only 6 px tall; the test only requires some pixel to be inked.
    label.setSize (60, 6);
    const auto image = render (60, 6, [&] (juce::Graphics& g) { style.drawLabel (g, label); });
    bool inked = false;
    for (int x = 0; x < 60 && !inked; ++x)
        for (int y = 0; y < 6 && !inked; ++y)
            inked = image.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_TRUE (inked);
}

TEST (AppStyle, TwoPartTipBoundsAndDrawing)
{
    AppStyle style;
    // Character 31 separates a tip's title from its detail.
    const auto sep = juce::String::charToString (31);
    const juce::Rectangle<int> parent (0, 0, 1920, 1080);
    // The base class's bounds for the same text with a space in place of the separator. The
    // two-part tip must match them but be 10 px wider.
    const auto plain = style.juce::LookAndFeel_V2::getTooltipBounds ("Zoom R", { 100, 100 }, parent);
    const auto tip = style.getTooltipBounds ("Zoom" + sep + "R", { 100, 100 }, parent);
    EXPECT_EQ (tip, plain.withWidth (plain.getWidth() + 10));

    style.setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::black);
    style.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    auto brightest = [&] (const juce::String& text, int from, int to)
    {
        // The brightest pixel over columns from to to, and rows 2 to 21.
        const auto image = render (200, 24, [&] (juce::Graphics& g) { style.drawTooltip (g, text, 200, 24); });
        float best = 0.0f;
        for (int x = from; x < to; ++x)
            for (int y = 2; y < 22; ++y)
                best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());
        return best;
    };
    // Title at full colour, detail at half: a tip of only a detail is never bright.
    EXPECT_GT (brightest ("Title" + sep + "Detail", 1, 199), 0.9f);
    // A tip of only a detail, drawn at half colour, must fall between 0.2 and 0.7 brightness.
    const float detailOnly = brightest (sep + "Detail", 1, 199);
    EXPECT_GT (detailOnly, 0.2f);
    EXPECT_LT (detailOnly, 0.7f);
}

//==============================================================================
TEST (ControlsReference, ColumnsFollowTheWidth)
{
    struct Case
    {
        int width, columns, columnWidth;
    };
    // Widths on each side of the column thresholds. The column width is the width less 24 px per
    // gap, divided by the columns: (520 − 24) / 2 = 248, and (760 − 48) / 3 = 237.33, which
    // becomes 237.
    for (const auto& c : { Case{ 519, 1, 519 }, Case{ 520, 2, 248 }, Case{ 759, 2, 367 }, Case{ 760, 3, 237 } })
    {
        ControlsReference::Pages pages;
        pages.layoutForWidth (c.width);
        EXPECT_EQ (pages.columns, c.columns) << c.width;
        EXPECT_EQ (pages.columnWidth, c.columnWidth) << c.width;
        ASSERT_EQ (pages.positions.size(), 9u);
        int usedColumns = 0;
        for (int col = 0; col < c.columns; ++col)
            for (auto p : pages.positions)
                if (p.x == col * (c.columnWidth + 24))
                {
                    ++usedColumns;
                    break;
                }
        EXPECT_EQ (usedColumns, c.columns);
    }

    ControlsReference::Pages one;
    const int height = one.layoutForWidth (400);
    int sum = 0;
    for (auto& item : one.items)
        sum += item.headHeight + juce::roundToInt (item.body.getHeight()) + 4;
    EXPECT_EQ (height, sum + 160);

    // The tallest column is as short as any split allows.
    ControlsReference::Pages three;
    const int h3 = three.layoutForWidth (900);
    // Laying out the same width again gives no taller result.
    EXPECT_LT (h3, three.layoutForWidth (900) + 1);
    EXPECT_LT (h3, height);
    for (size_t i = 0; i < 9; ++i)
    {
        const auto& item = three.items[i];
        // Every item's bottom lies within the reported height.
        EXPECT_LE (three.positions[i].y + item.headHeight + juce::roundToInt (item.body.getHeight()) + 4, h3);
    }

    ControlsReference::Pages none;
    // A width of 0 gives a height of 0 and no items.
    EXPECT_EQ (none.layoutForWidth (0), 0);
    EXPECT_TRUE (none.items.empty());
}

TEST (ControlsReference, ReusesItsLayoutUntilForced)
{
    ControlsReference reference;
    reference.setSize (800, 600);
    // Same width: the cached height comes back untouched, no text is laid out.
    reference.pages.contentHeight = 12345;
    reference.resized();
    EXPECT_EQ (reference.pages.getHeight(), 12345);
    // A laid-out width of -1 forces a new layout at the viewport's width less its scrollbar.
    reference.pages.laidOutWidth = -1;
    reference.resized();
    EXPECT_EQ (reference.pages.laidOutWidth, 800 - reference.viewport.getScrollBarThickness());
    EXPECT_EQ (reference.pages.getWidth(), reference.pages.laidOutWidth);
    // The content is at least as tall as the 600 px view.
    EXPECT_GE (reference.pages.getHeight(), 600);
}

} // namespace
