/*
 * Puts a component on a desktop window of its own and drives it with synthetic pen events sent
 * straight to its peer, without the real pointer. Every event goes through send, which converts
 * the position to the peer's coordinates, sets the global modifier state and stamps the event with
 * a time from nextTime. click, doubleClick and pressCounted are built from such sends and shorten
 * the time step while they run, so the framework counts their presses as one multi-click. Keys
 * reach the peer with their modifiers in force only during that press.
 */
#include "support/WindowDriver.h"

#include "kit/Theme.h"

#include <gtest/gtest.h>

namespace
{
/** The framework judges whether a pen is over a button by its events' positions; for a mouse
    it asks the X server, whose real pointer stays where it is. Unlike touch, a pen does not
    make the desktop count as a touch screen.
*/
constexpr auto injectedSourceType = juce::MouseInputSource::InputSourceType::pen;

/** The framework drops the very first event of a pen while it sets the pen up, so a
    process's first injected event goes ahead once to make it.
*/
void ensurePenExists (juce::ComponentPeer& peer)
{
    // Once a pen source exists, its setup event has already happened; otherwise an empty event at
    // the origin takes the drop.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getType() == injectedSourceType)
            return;
    peer.handleMouseEvent (injectedSourceType, {}, {}, juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

juce::Point<float> positionInPeer (juce::Component& component, juce::Point<float> position)
{
    auto* peer = component.getPeer();
    // Converts from the component's coordinates to those of the window's top-level component,
    // which the peer's handlers expect.
    return peer->getComponent().getLocalPoint (&component, position);
}
} // namespace

namespace kittest
{
TestWindow::TestWindow (juce::Component& contentToShow, int width, int height) : content (contentToShow)
{
    window.setOpaque (true);
    window.setBounds (40, 40, width, height);
    content.setBounds (0, 0, width, height);
    // The window does not own the content; the destructor detaches it before the window leaves the
    // desktop.
    window.addAndMakeVisible (content);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
}

TestWindow::~TestWindow()
{
    window.removeChildComponent (&content);
    window.removeFromDesktop();
}

juce::Image renderOnBackground (juce::Component& component, float scale)
{
    // Size is the component size times scale, rounded: 300 by 200 at 1.5 gives 450 by 300. The
    // image starts cleared.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)component.getWidth() * scale),
                       juce::roundToInt ((float)component.getHeight() * scale), true);
    juce::Graphics g (image);
    // The theme background goes under the component, so a see-through component renders on it
    // instead of on transparency.
    g.fillAll (Theme::getBackgroundColour());
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

juce::int64 PointerDriver::nextTime()
{
    // Each event gets a later timestamp than the one before; the gap decides whether presses count
    // as one multi-click.
    time += step;
    return time;
}

void PointerDriver::send (juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons)
{
    auto* peer = component.getPeer();
    // ASSERT returns early from this void function, so nothing is sent to a component without a
    // window.
    ASSERT_NE (peer, nullptr) << "the component must be on a window";
    ensurePenExists (*peer);
    // Code that reads the global modifier state during the event sees the same buttons as the
    // event.
    juce::ModifierKeys::currentModifiers = buttons;
    peer->handleMouseEvent (injectedSourceType, positionInPeer (component, position), buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            nextTime());
}

void PointerDriver::moveTo (juce::Component& component, juce::Point<float> position)
{
    send (component, position, {});
}

void PointerDriver::press (juce::Component& component, juce::Point<float> position)
{
    // Moving first gives the component the enter and hover a real press would follow.
    moveTo (component, position);
    send (component, position, juce::ModifierKeys::leftButtonModifier);
}

void PointerDriver::dragTo (juce::Component& component, juce::Point<float> position)
{
    // No move first: the button stays down from the earlier press, so this counts as a drag.
    send (component, position, juce::ModifierKeys::leftButtonModifier);
}

void PointerDriver::release (juce::Component& component, juce::Point<float> position)
{
    send (component, position, {});
}

void PointerDriver::click (juce::Component& component, juce::Point<float> position)
{
    press (component, position);
    release (component, position);
}

void PointerDriver::doubleClick (juce::Component& component, juce::Point<float> position)
{
    moveTo (component, position);
    // 20 ms between events keeps the two presses close enough to form a double click; the step
    // goes back to 1000 so later events are not joined to them.
    step = 20;
    for (int i = 0; i < 2; ++i)
    {
        send (component, position, juce::ModifierKeys::leftButtonModifier);
        send (component, position, {});
    }
    step = 1000;
}

void PointerDriver::wheel (juce::Component& component, juce::Point<float> position, float deltaY)
{
    moveTo (component, position);
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    ensurePenExists (*component.getPeer());
    component.getPeer()->handleMouseWheel (injectedSourceType, positionInPeer (component, position), nextTime(),
                                           details);
}

void PointerDriver::pressRight (juce::Component& component, juce::Point<float> position)
{
    moveTo (component, position);
    send (component, position, juce::ModifierKeys::rightButtonModifier);
}

void PointerDriver::pressWith (juce::Component& component, juce::Point<float> position, juce::ModifierKeys keys)
{
    send (component, position, keys);
    // The modifiers arrive first without the button and then with the left button added, so they
    // are already held when the press begins.
    send (component, position, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
}

void PointerDriver::pressCounted (juce::Component& component, juce::Point<float> position, int clickCount)
{
    moveTo (component, position);
    step = 20;
    // Sends clickCount - 1 full clicks, then a press left down: with 3, the last press is the
    // third of a triple click and no release follows.
    for (int i = 1; i < clickCount; ++i)
    {
        send (component, position, juce::ModifierKeys::leftButtonModifier);
        send (component, position, {});
    }
    send (component, position, juce::ModifierKeys::leftButtonModifier);
    step = 1000;
}

bool PointerDriver::key (juce::Component& component, const juce::KeyPress& keyPress)
{
    auto* peer = component.getPeer();
    // EXPECT rather than ASSERT, so the function can still return false.
    EXPECT_NE (peer, nullptr) << "the component must be on a window";
    if (peer == nullptr)
        return false;
    // The key's modifiers apply only while the peer handles it and are cleared after.
    juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
    const bool used = peer->handleKeyPress (keyPress);
    juce::ModifierKeys::currentModifiers = {};
    return used;
}

juce::Point<float> PointerDriver::centreOf (const juce::Component& component)
{
    // In the component's own coordinates, ready to pass back to the pointer methods.
    return component.getLocalBounds().toFloat().getCentre();
}
} // namespace kittest
