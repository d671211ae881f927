#pragma once

#include "LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NotchDisclosure;

/** A short run of tool buttons that a NotchToolbar shows as a bite cut into one of its long
    edges. Made only by NotchToolbar::addNotch; owns its buttons and its disclosure pop-up.
*/
class Notch : public juce::Component
{
public:
    /** Edge 0 puts the band along the bar's inner edge, 1 along its outer edge. A framed notch
        keeps the bar body around it and stays drawn as a pill when the body is hidden.
    */
    Notch (int edge, bool framed);
    ~Notch() override;

    /** A new button, owned by the notch and visible; placed at the notch's next layout. */
    LedToolButton* addButton (const juce::String& name);

    /** Puts the band on the bar's inner or outer edge for a bar of that orientation and side. */
    void setPlacement (bool vertical, bool side);

    /** The notch's length along the bar: 28 per visible button plus 8, or 12 with none. */
    int getPreferredWidth() const;
    int getNumVisibleButtons() const;
    /** True when the band lies on the left or right side, so the buttons run top to bottom. */
    bool isVertical() const;
    /** The strip, at most 30 thick, along the band side; the buttons sit in it. */
    juce::Rectangle<float> getBandArea() const;
    /** How many visible buttons lie closer than the radius to the point (notch coordinates). */
    int countButtonsNear (juce::Point<float> point, float radius) const;

    /** Opens the enlarged pop-up of the buttons over the component that holds the bar. */
    void showDisclosure();
    void closeDisclosure();
    NotchDisclosure* getDisclosure() const noexcept { return disclosure.get(); }
    /** Where the pop-up's panel goes for this notch, in the target's coordinates. */
    juce::Rectangle<int> getDisclosureArea (const juce::Component& target) const;

    int getEdge() const noexcept { return edge; }
    bool isFramed() const noexcept { return framed; }
    /** 0 left, 1 top, 2 right, 3 bottom. */
    int getBandSide() const noexcept { return bandSide; }
    int getNumButtons() const noexcept { return buttons.size(); }
    LedToolButton* getButton (int index) const noexcept { return buttons[index]; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;

private:
    int edge;
    bool framed;
    int bandSide = 2;
    juce::OwnedArray<LedToolButton> buttons;
    std::unique_ptr<NotchDisclosure> disclosure; // declared last: goes before the buttons

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Notch)
};
