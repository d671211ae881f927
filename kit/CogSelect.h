#pragma once

#include "CogWheel.h"
#include "LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Turns a tool button into a chooser among a few items: it owns a CogWheel, places it over the
    button inside a host, shows it while the user works the button, and keeps the wheel's
    selection, its label and the owner's callback in step. Click the button to pin the wheel
    open, press and drag up or down to turn it, or turn the mouse wheel over the button.
*/
class CogSelect : private juce::MouseListener, private juce::Timer
{
public:
    struct Item
    {
        int value = 0;     ///< what the owner receives
        juce::String text; ///< the wheel's label while the item is selected
    };

    CogSelect (LedToolButton& button, int itemCount);
    ~CogSelect() override;

    /** Called with the newly selected item's value, at every step while the user turns. */
    std::function<void (int)> onChange;
    /** Called when a gesture begins and at every mouse-wheel movement over the button. */
    std::function<void()> onInteraction;

    /** Puts the wheel into the host, in front of its other children (layer 1) or behind them. */
    void attachTo (juce::Component& host, int layer);
    /** Centres the wheel on the button again; owners call it after every layout. */
    void updatePosition();
    /** Unpins and hides the wheel, ending any turn of it. */
    void close();

    void setItems (const juce::Array<Item>& newItems);
    /** Items valued 0, 1, 2... with the texts. */
    void setItems (const juce::StringArray& texts);
    void setSelectedIndex (int index);
    void setSelectedValue (int value);
    int getSelectedIndex() const noexcept { return selected; }
    /** The selected item's value, -1 when there are no items. */
    int getSelectedValue() const;
    /** The wheel's label when no item has a text. */
    void setCaption (const juce::String& text);

    void setIcon (IconFactory factory);
    void setMirrored (int mirrored);
    void setLabelSide (int side);
    void setWrapMode (int mode);

    /** Whether the wheel is wanted on screen: pinned, pressed, lingering or being turned. */
    bool isWanted() const;
    bool isOpen() const noexcept { return open; }
    const CogWheel& getWheel() const noexcept { return wheel; }

private:
    void refresh();
    void linger();
    void updateLabel();
    void syncWheelItemCount();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& details) override;
    void timerCallback() override;

    // Weak, so a button or host that goes first is never touched again.
    juce::Component::SafePointer<LedToolButton> button;
    juce::Component::SafePointer<juce::Component> host;
    CogWheel wheel;
    juce::Array<Item> items;
    int selected = 0;
    juce::String caption;
    bool open = false;
    bool held = false;
    bool dragStarted = false;
    float pressY = 0.0f;
    float pressAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogSelect)
};
