#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenbarrow::test
{

/** Sends input to a component through its window's peer, as the desktop would: JUCE does its
    own enter and exit, click counting, double-clicks, focus and key dispatch.

    Pointer events come from a pen, which JUCE routes by the events' positions rather than by
    the X server's real pointer, so other windows on a shared display cannot take them.
    Keyboard modifiers are given per event; JUCE reads them from ModifierKeys::currentModifiers,
    which is set first. Times are made up: separate presses lie a second apart, so they never
    count as a double-click, and the events of one gesture 10 ms apart.
*/
class EventPath
{
public:
    explicit EventPath (juce::Component& target) : component (target) {}

    void move (juce::Point<float> p, juce::ModifierKeys keys = {}) { send (p, keys, {}); }

    void press (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        time += 1000;
        move (p, keys);
        send (p, keys, juce::ModifierKeys::leftButtonModifier);
    }

    void pressWith (juce::ModifierKeys pressedButtons, juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        time += 1000;
        move (p, keys);
        send (p, keys, pressedButtons);
    }

    void drag (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        send (p, keys, juce::ModifierKeys::leftButtonModifier);
    }

    void release (juce::Point<float> p, juce::ModifierKeys keys = {}) { send (p, keys, {}); }

    void click (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        press (p, keys);
        release (p, keys);
    }

    /** Two clicks close in time: JUCE calls mouseDoubleClick after the second release. */
    void doubleClick (juce::Point<float> p, juce::ModifierKeys keys = {})
    {
        click (p, keys);
        send (p, keys, juce::ModifierKeys::leftButtonModifier);
        release (p, keys);
    }

    /** Press, drag through the points, release at the last one. */
    void dragAlong (juce::Point<float> from, std::initializer_list<juce::Point<float>> through,
                    juce::ModifierKeys keys = {})
    {
        press (from, keys);
        auto last = from;
        for (auto p : through)
            drag (last = p, keys);
        release (last, keys);
    }

    void wheel (juce::Point<float> p, float deltaX, float deltaY, juce::ModifierKeys keys = {})
    {
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        juce::ModifierKeys::currentModifiers = keys;
        peer().handleMouseWheel (source, inPeer (p), nextTime(), details);
    }

    void magnify (juce::Point<float> p, float scaleFactor, juce::ModifierKeys keys = {})
    {
        juce::ModifierKeys::currentModifiers = keys;
        peer().handleMagnifyGesture (source, inPeer (p), nextTime(), scaleFactor);
    }

    /** A key going down and its press; returns whether a component used the press. */
    bool keyDown (int keyCode, juce::juce_wchar character = 0, juce::ModifierKeys keys = {})
    {
        juce::ModifierKeys::currentModifiers = keys.withFlags (buttons);
        peer().handleKeyUpOrDown (true);
        return peer().handleKeyPress (keyCode, character);
    }

    /** The key repeating while held: a press without a key going up or down. */
    bool keyRepeat (int keyCode, juce::juce_wchar character = 0, juce::ModifierKeys keys = {})
    {
        juce::ModifierKeys::currentModifiers = keys.withFlags (buttons);
        return peer().handleKeyPress (keyCode, character);
    }

    void keyUp (juce::ModifierKeys keys = {})
    {
        juce::ModifierKeys::currentModifiers = keys.withFlags (buttons);
        peer().handleKeyUpOrDown (false);
    }

    /** Shift, Ctrl or Alt going down or up on their own, with the button state unchanged. */
    void modifiersBecome (juce::ModifierKeys keys)
    {
        juce::ModifierKeys::currentModifiers = keys.withFlags (buttons);
        peer().handleModifierKeysChange();
    }

    static constexpr auto source = juce::MouseInputSource::InputSourceType::pen;

private:
    juce::ComponentPeer& peer()
    {
        auto* p = component.getPeer();
        jassert (p != nullptr); // the component must be on a window
        ensurePenExists (*p);
        return *p;
    }

    juce::Point<float> inPeer (juce::Point<float> p) { return peer().getComponent().getLocalPoint (&component, p); }

    void send (juce::Point<float> p, juce::ModifierKeys keys, juce::ModifierKeys newButtons)
    {
        buttons = newButtons.getRawFlags();
        juce::ModifierKeys::currentModifiers = keys.withFlags (buttons);
        peer().handleMouseEvent (source, inPeer (p), juce::ModifierKeys::currentModifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 nextTime());
    }

    juce::int64 nextTime() { return time += 10; }

    /** JUCE drops the first event of a new pen while it sets the pen up. */
    static void ensurePenExists (juce::ComponentPeer& p)
    {
        for (const auto& s : juce::Desktop::getInstance().getMouseSources())
            if (s.getType() == source)
                return;
        p.handleMouseEvent (source, { -10.0f, -10.0f }, {}, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    }

    juce::Component& component;
    int buttons = 0;
    /** Shared by every path of the process: the pen remembers its earlier presses. */
    inline static juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace quenbarrow::test
