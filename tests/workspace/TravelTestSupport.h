#pragma once

#include "support/document/DeepDocument.h"
#include "workspace/WorkspaceViewImpl.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{

/** A view on the eight-level document, not shown, whose animations read a clock the test
    sets. The owner's wiring is in place: every document change reaches the view. */
struct DeepView
{
    explicit DeepView (int width = 1000, int height = 700)
    {
        view.setSize (width, height);
        deep.document.onChanged = [this] { view.documentChanged(); };
        view.onLinkModeChanged = [this] { ++linkModeChanges; };
        impl().clock = [this] { return nowMs; };
    }

    WorkspaceView::Impl& impl() { return view.getImpl(); }
    const juce::String& level (int depth) const { return deep.path[(std::size_t)depth]; }

    /** Runs the animation tick at a moment relative to the running travel's start. */
    void tickAt (double millisecondsIntoTravel)
    {
        nowMs = impl().travel->startMs + millisecondsIntoTravel;
        impl().timerCallback();
    }

    /** Enters a workspace through a travel and lets it end. */
    void travelAndLand (const juce::String& id)
    {
        ASSERT_TRUE (view.travelTo (id));
        if (impl().travel.has_value())
            tickAt (500.0);
        ASSERT_FALSE (impl().travel.has_value());
    }

    DeepDocument deep;
    WorkspaceView view{ deep.document };
    double nowMs = 10000.0;
    int linkModeChanges = 0;
};

/** The camera fields of a frame or camera, one by one, within a tolerance. */
inline ::testing::AssertionResult sameCamera (const Camera& actual, const Camera& expected, double tolerance = 1e-9)
{
    auto near = [tolerance] (double a, double b)
    { return std::abs (a - b) <= tolerance * std::max (1.0, std::abs (b)); };
    if (near (actual.yaw, expected.yaw) && near (actual.pitch, expected.pitch) && near (actual.zoom, expected.zoom) &&
        near (actual.pivot.x, expected.pivot.x) && near (actual.pivot.y, expected.pivot.y) &&
        near (actual.pivot.z, expected.pivot.z) && near (actual.panX, expected.panX) &&
        near (actual.panY, expected.panY))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "yaw " << actual.yaw << " vs " << expected.yaw << ", pitch " << actual.pitch
                                         << " vs " << expected.pitch << ", zoom " << actual.zoom << " vs "
                                         << expected.zoom << ", pivot (" << actual.pivot.x << ", " << actual.pivot.y
                                         << ", " << actual.pivot.z << ") vs (" << expected.pivot.x << ", "
                                         << expected.pivot.y << ", " << expected.pivot.z << "), pan (" << actual.panX
                                         << ", " << actual.panY << ") vs (" << expected.panX << ", " << expected.panY
                                         << ")";
}

/** Sends pointer and key events through a shown component's window, as the desktop would,
    with event times far enough apart that no two presses make a double click. Pointer events
    come from a pen, which components follow by the events' positions rather than by the X
    server's real pointer.
*/
class PeerDriver
{
public:
    explicit PeerDriver (juce::Component& windowComponent) : window (windowComponent) {}

    /** A position in any component on the window, in the window's coordinates. */
    juce::Point<float> inWindow (juce::Component& component, juce::Point<float> position) const
    {
        return window.getLocalPoint (&component, position);
    }

    void moveTo (juce::Point<float> position) { send (position, {}); }

    void click (juce::Point<float> position)
    {
        moveTo (position);
        send (position, juce::ModifierKeys::leftButtonModifier);
        send (position, {});
    }

    /** Clicks the middle of a component shown on the window. */
    void click (juce::Component& component)
    {
        click (inWindow (component, component.getLocalBounds().toFloat().getCentre()));
    }

    bool press (int keyCode) { return peer().handleKeyPress (juce::KeyPress (keyCode)); }

private:
    static constexpr auto source = juce::MouseInputSource::InputSourceType::pen;

    juce::ComponentPeer& peer() const { return *window.getPeer(); }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        ensurePenExists();
        juce::ModifierKeys::currentModifiers = buttons;
        time += 1000;
        peer().handleMouseEvent (source, position, buttons, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time);
    }

    /** The framework drops a pen's first event while it sets the pen up. */
    void ensurePenExists()
    {
        for (const auto& existing : juce::Desktop::getInstance().getMouseSources())
            if (existing.getType() == source)
                return;
        peer().handleMouseEvent (source, {}, {}, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace quenbarrow::test
