// The breadcrumb, the depth picker and a travel as the window shows them, in the light and the
// dark appearance. The pictures are kept where QUENBARROW_SCREENSHOT_DIR says, for looking at.

#include "TravelTestSupport.h"
#include "ViewTestSupport.h"
#include "support/workspace/SceneRaster.h"

#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

void keepForLooking (const juce::Image& image, const juce::String& name)
{
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    const auto folder = chosen.isNotEmpty() ? juce::File (chosen) : temporaryFolder();
    folder.createDirectory();
    EXPECT_TRUE (savePng (image, folder.getChildFile (name)));
}

bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels of the area that stand clearly apart from the colour: drawn text and lines. */
int pixelsApart (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!closeTo (image.getPixelAt (x, y), colour, 60))
                ++count;
    return count;
}

struct Shots
{
    Shots() : shown (deep.document, 1000, 700)
    {
        deep.document.onChanged = [this] { shown.view.documentChanged(); };
        shown.impl().clock = [this] { return nowMs; };
    }

    WorkspaceView::Impl& impl() { return shown.impl(); }

    /** Pumps until the view has drawn again and then no frame for a while; in a travel whose
        clock stands still, every tick redraws the same picture, so two more frames will do. */
    juce::Image settledPicture (bool untilQuiet = true)
    {
        // A frame asked for earlier may still draw the Scene before the last change; the
        // frames counted from here draw the latest one.
        impl().buildPendingScene();
        const auto before = impl().framesDrawn.load();
        const auto wanted = before + (untilQuiet ? 1u : 2u);
        EXPECT_TRUE (pumpUntil ([&] { return impl().framesDrawn.load() >= wanted; }, 30000));
        if (!untilQuiet)
            return shown.grab();
        auto frames = impl().framesDrawn.load();
        for (int rounds = 0; rounds < 60; ++rounds)
        {
            pumpMessages (400);
            if (impl().framesDrawn.load() == frames)
                break;
            frames = impl().framesDrawn.load();
        }
        return shown.grab();
    }

    /** Enters a workspace at once, without the flight. */
    void jumpTo (int depth)
    {
        ASSERT_TRUE (shown.view.travelTo (deep.path[(std::size_t)depth]));
        impl().stopTravel();
        impl().rebuildScene();
    }

    juce::Rectangle<int> breadcrumbArea() { return impl().breadcrumbViewport.getBounds().withHeight (28); }

    DeepDocument deep;
    ShownView shown;
    double nowMs = 50000.0;
};

TEST (DepthPathPictures, BreadcrumbPickerAndTravelInBothAppearances)
{
    for (auto mode : { Theme::ThemeMode::light, Theme::ThemeMode::dark })
    {
        const juce::String appearance = mode == Theme::ThemeMode::dark ? "dark" : "light";
        SCOPED_TRACE (appearance);
        Theme::setMode (mode);
        Shots s;
        ASSERT_TRUE (s.shown.waitUntilDrawn()) << s.shown.view.getRendererDiagnostics().getErrorMessage();
        const auto background = Theme::getBackgroundColour();

        s.jumpTo (0);
        s.settledPicture();
        auto picture = s.shown.grabWhen ([&] (const juce::Image& image)
                                         { return pixelsApart (image, s.breadcrumbArea(), background) > 30; });
        keepForLooking (picture, "breadcrumb-root-" + appearance + ".png");
        EXPECT_GT (pixelsApart (picture, s.breadcrumbArea(), background), 30) << "the root's token shows its name";

        s.jumpTo (2);
        s.settledPicture();
        picture = s.shown.grabWhen ([&] (const juce::Image& image)
                                    { return pixelsApart (image, s.breadcrumbArea(), background) > 100; });
        keepForLooking (picture, "breadcrumb-three-levels-" + appearance + ".png");
        EXPECT_GT (pixelsApart (picture, s.breadcrumbArea(), background), 100);

        // The deep path with the picker open: its current row and a highlighted one.
        s.jumpTo (7);
        // Another test's window on the shared display can take the focus, which closes the picker
        // as a click elsewhere would; then it is opened again.
        auto openPicker = [&s]
        {
            if (s.impl().openDepthPicker == nullptr)
                s.impl().showDepthPicker();
            auto* open = s.impl().openDepthPicker.get();
            if (open != nullptr && open->highlightedIndex != 3)
            {
                open->highlightedIndex = 3;
                open->repaint();
            }
            return open;
        };
        auto* picker = openPicker();
        ASSERT_NE (picker, nullptr);
        s.settledPicture();
        ASSERT_NE (openPicker(), nullptr);
        const auto pickerBounds = s.impl().openDepthPicker->getBounds();
        auto rowPixelIn = [&] (const juce::Image& image, int row)
        { return image.getPixelAt (pickerBounds.getRight() - 6, pickerBounds.getY() + 5 + 28 * row + 14); };
        // The picker is a component over the GL view: on a busy machine its paint can reach the
        // screen after the frame, so read the window back until it is there.
        picture = s.shown.grabWhen (
            [&] (const juce::Image& image)
            {
                openPicker();
                return !closeTo (rowPixelIn (image, 3), rowPixelIn (image, 5), 2) &&
                       !closeTo (rowPixelIn (image, 7), rowPixelIn (image, 5), 2) &&
                       pixelsApart (image, pickerBounds.reduced (34, 5), background) > 200;
            });
        keepForLooking (picture, "depth-picker-" + appearance + ".png");
        auto rowPixel = [&] (int row) { return rowPixelIn (picture, row); };
        EXPECT_FALSE (closeTo (rowPixel (3), rowPixel (5), 2)) << "the highlighted row stands out";
        EXPECT_FALSE (closeTo (rowPixel (7), rowPixel (5), 2)) << "the current row stands out";
        EXPECT_GT (pixelsApart (picture, pickerBounds.reduced (34, 5), background), 200) << "the rows show their names";

        // Halfway into a child, on a clock that stands still.
        s.impl().dismissDepthPicker();
        s.jumpTo (5);
        s.settledPicture();
        const auto beforeTravel = s.shown.grab();
        ASSERT_TRUE (s.shown.view.travelTo (s.deep.path[6]));
        s.nowMs += 250.0;
        s.impl().rebuildScene();
        s.settledPicture (false);
        auto changedFromBefore = [&beforeTravel] (const juce::Image& image)
        {
            int changed = 0;
            for (int y = 100; y < 600; y += 4)
                for (int x = 200; x < 800; x += 4)
                    if (!closeTo (image.getPixelAt (x, y), beforeTravel.getPixelAt (x, y), 20))
                        ++changed;
            return changed;
        };
        // A drawn frame can reach the X server a while after it is counted on a busy machine.
        picture = s.shown.grabWhen (
            [&] (const juce::Image& image)
            {
                return pixelsApart (image, { 250, 150, 500, 400 }, beforeTravel.getPixelAt (0, 0)) > 500 &&
                       changedFromBefore (image) > 500;
            });
        keepForLooking (picture, "travel-halfway-" + appearance + ".png");
        EXPECT_TRUE (s.impl().travel.has_value());
        EXPECT_GT (pixelsApart (picture, { 250, 150, 500, 400 }, beforeTravel.getPixelAt (0, 0)), 500);
        EXPECT_GT (changedFromBefore (picture), 500) << "the flight shows a picture of its own";
        s.impl().stopTravel();
    }
    Theme::setMode (Theme::ThemeMode::light);
}

} // namespace
