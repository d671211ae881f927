// Hover on a shown view, driven by pointer events sent through its window as the desktop
// delivers them, with the real clock and the real animation timer.

#include "HoverTestSupport.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

TEST (HoverOnScreen, APointerRestingOnAChildShowsItsCalloutThenLeavingFadesIt)
{
    Document document;
    const auto child = document.createInflexion ({}, 0.0, {});
    ASSERT_TRUE (document.setRadius (child, 2.5));
    ShownView shown (document, 640, 480);
    document.onChanged = [&] { shown.view.documentChanged(); };
    ASSERT_TRUE (shown.waitUntilDrawn()) << shown.view.getRendererDiagnostics().getErrorMessage();
    auto& impl = shown.impl();

    kittest::PointerDriver pointer;
    const auto centre = impl.cameraView().worldToScreen ({}).toFloat();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    pointer.moveTo (shown.view, centre);
    ASSERT_EQ (impl.hoverInflexionId, child) << "the move reached the hover";
    ASSERT_FALSE (publishedCallout (impl, child).has_value()) << "nothing drawn before the delay";

    // Half a second of rest, half a second of ring and 200 ms of label: the box appears.
    ASSERT_TRUE (pumpUntil (
        [&] { return publishedCallout (impl, child).value_or (WorkspaceView::Impl::CalloutDrawing{}).boxShown; },
        30000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1200.0);
    const auto box = publishedCallout (impl, child)->box;
    const auto image = grabUntil (shown, [&] (const juce::Image& i) { return showsBoxOutline (i, box); });
    EXPECT_TRUE (showsBoxOutline (image, box)) << "the box is in the window";
    EXPECT_TRUE (coloursClose (image.getPixelAt ((int)box.getRight() - 6, (int)box.getY() + 4),
                               Theme::getBackgroundColour().overlaidWith (Theme::getAccentColour().withAlpha (0.14f)),
                               24) ||
                 coloursClose (image.getPixelAt ((int)box.getRight() - 6, (int)box.getY() + 4),
                               Theme::getBackgroundColour(), 24))
        << "filled with the background";

    // Over the box the view offers to enter.
    pointer.moveTo (shown.view, box.getCentre());
    EXPECT_EQ (shown.view.getStatusText(), "Enter this inflexion.");
    EXPECT_EQ (impl.hoverAnimations.at (0).phase, HoverPhase::shown);

    // Out of the view: the callout draws off and goes.
    pointer.moveTo (shown.view, { -20.0f, -20.0f });
    EXPECT_FALSE (impl.pointerInView);
    ASSERT_EQ (impl.hoverAnimations.size(), 1u);
    EXPECT_EQ (impl.hoverAnimations[0].phase, HoverPhase::drawingOff);
    EXPECT_NE (shown.view.getStatusText(), "Enter this inflexion.");
    EXPECT_TRUE (pumpUntil ([&] { return impl.hoverAnimations.empty(); }, 30000));
    EXPECT_TRUE (pumpUntil ([&] { return !impl.isTimerRunning(); }, 30000));
}

TEST (HoverOnScreen, ThePinnedCalloutLosesItsPinOnTheFirstMove)
{
    Document document;
    const auto child = document.createInflexion ({}, 0.0, {});
    ShownView shown (document, 640, 480);
    ASSERT_TRUE (shown.waitUntilDrawn()) << shown.view.getRendererDiagnostics().getErrorMessage();
    auto& impl = shown.impl();
    impl.pinNearestCallout();
    ASSERT_EQ (impl.hoverAnimations.size(), 1u);
    ASSERT_TRUE (impl.hoverAnimations[0].pinned);
    // It draws on at once, without the hover delay, and stays.
    ASSERT_TRUE (pumpUntil ([&] { return impl.hoverAnimations.at (0).phase == HoverPhase::shown; }, 30000));
    EXPECT_TRUE (impl.hoverAnimations[0].pinned);

    kittest::PointerDriver pointer;
    pointer.moveTo (shown.view, { 30.0f, 30.0f });
    ASSERT_EQ (impl.hoverAnimations.size(), 1u);
    EXPECT_FALSE (impl.hoverAnimations[0].pinned);
    EXPECT_EQ (impl.hoverAnimations[0].phase, HoverPhase::drawingOff);
    EXPECT_EQ (impl.hoverAnimations[0].id, child);
}

} // namespace
