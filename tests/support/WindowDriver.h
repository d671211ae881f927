#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{
/** Shows a component in its own window on the (virtual) desktop, for what only happens on a
    showing window: pointer events, vertical-blank animation and focus. Events are sent to the
    window directly, so windows of other test processes cannot intercept them.
*/
class TestWindow
{
public:
    TestWindow (juce::Component& content, int width, int height);
    ~TestWindow();

    TestWindow (const TestWindow&) = delete;
    TestWindow& operator= (const TestWindow&) = delete;

private:
    struct Window final : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::grey); }
    };

    Window window;
    juce::Component& content;
};

/** The component painted, with its children, over the theme's background, as the app's
    window would show it; scaled up to look at fine detail.
*/
juce::Image renderOnBackground (juce::Component& component, float scale = 1.0f);

/** Sends pointer events through a component's window, as the desktop would, so the component,
    its mouse listeners and the framework's click logic all see them. They come from a pen,
    which buttons follow by the events' positions rather than by the X server's real pointer.
    The component must be on a window (see TestWindow). Positions are in its own coordinates.
*/
class PointerDriver
{
public:
    void moveTo (juce::Component& component, juce::Point<float> position);
    void press (juce::Component& component, juce::Point<float> position);
    void dragTo (juce::Component& component, juce::Point<float> position);
    void release (juce::Component& component, juce::Point<float> position);
    void click (juce::Component& component, juce::Point<float> position);
    /** Two clicks close enough together to count as a double click. */
    void doubleClick (juce::Component& component, juce::Point<float> position);
    void wheel (juce::Component& component, juce::Point<float> position, float deltaY);

    /** A press of the right button. */
    void pressRight (juce::Component& component, juce::Point<float> position);
    /** A left press with keyboard modifiers held (Ctrl, Shift, Alt). */
    void pressWith (juce::Component& component, juce::Point<float> position, juce::ModifierKeys keys);
    /** A left press that the framework counts as the given click of a series (2 for the
        second press of a double click); the earlier presses and releases go first.
    */
    void pressCounted (juce::Component& component, juce::Point<float> position, int clickCount);
    /** A key through the component's window, to whatever has the keyboard focus; whether
        anything used it.
    */
    bool key (juce::Component& component, const juce::KeyPress& keyPress);

    /** The component's centre, for a click that needs no particular place. */
    static juce::Point<float> centreOf (const juce::Component& component);

private:
    void send (juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons);
    juce::int64 nextTime();

    // Far enough apart that presses never count as double clicks, unless one is asked for.
    juce::int64 time = juce::Time::currentTimeMillis();
    juce::int64 step = 1000;
};
} // namespace kittest
