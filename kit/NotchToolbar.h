#pragma once

#include "LedToolButton.h"
#include "Notch.h"
#include "NotchedOutline.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

/** The kit's tool bar: a strip along one edge of its parent holding notches (runs of tool
    buttons shown as bites cut into the bar's edge) and plain buttons. Every item belongs to the
    start, centre or end group; when the bar is too short, items give way by a fixed rule
    instead of overlapping.
*/
class NotchToolbar : public juce::Component, private Theme::Listener
{
public:
    /** One notch or plain button and its place in the layout. */
    struct Item
    {
        Notch* notch = nullptr;            ///< null for a plain button
        juce::Component* button = nullptr; ///< null for a notch
        int alignment = 0;                 ///< 0 start, 1 centre, 2 end group
        bool visible = true;               ///< the owner's wish
        bool fits = true;                  ///< false when the last layout found no room
    };

    using Cutout = NotchCutout;

    /** Orientation 1 is a vertical bar, anything else a horizontal one. With side true the outer
        edge is the left (vertical) or top (horizontal) edge, as for a bar along its parent's
        left or top border.
    */
    NotchToolbar (int orientation, bool side);
    ~NotchToolbar() override;

    /** A new notch, owned by the bar; it gets its place at the bar's next layout. */
    Notch* addNotch (int edge, int alignment, bool framed);
    /** A new plain button, owned by the bar; no layout, no repaint. */
    LedToolButton* addButton (int alignment, const juce::String& name);

    /** The order in which the groups give way when the bar is short; by default the centre
        group (1) before the end group (2). The start group always claims room first.
    */
    void setCollapseOrder (int first, int second, int third);
    void setEndInsets (int start, int end);
    /** Keeps a strip along the outer edge free of items, and with insetSurface of the surface. */
    void setCrossInset (int inset, bool insetSurface);
    /** Negative means automatic: 24 with a touch screen, else 0. */
    void setMinimumEndInset (int inset);
    int getMinimumEndInset() const;
    int getStartMargin() const;
    int getEndMargin() const;

    /** False draws only the pills of framed notches. */
    void setBarVisible (bool shouldBeVisible);
    /** Rounds the body's corners: all four, or the two on one side (0 left, 1 right, 2 top, 3 bottom). */
    void setCornerRounding (std::optional<int> roundedSide, float radius);
    void setSide (bool newSide);
    void updateNotchPlacement (Notch& notch);

    void setNotchVisible (Notch* notch, bool shouldBeVisible);
    /** For a plain button as setNotchVisible; a button inside a notch is shown or hidden directly. */
    void setButtonVisible (juce::Component* component, bool shouldBeVisible);

    int getItemLength (const Item& item) const;
    /** The length the visible items need, with the end margins, so that nothing is hidden. */
    int getPreferredLength() const;
    int getThickness() const;

    const std::vector<Item>& getItems() const noexcept { return items; }
    int getNumNotches() const noexcept { return notches.size(); }
    Notch* getNotch (int index) const noexcept { return notches[index]; }
    bool isVertical() const noexcept { return orientation == 1; }

    /** One badge over a button's rectangle (bar coordinates). */
    void drawBadge (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> buttonArea) const;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    Item* findItem (const juce::Component* component);
    std::vector<Cutout> buildCutouts() const;
    void setItemVisible (Item& item, bool shouldBeVisible);

    int orientation;
    bool side;
    std::array<int, 3> collapseOrder{ 1, 2, 0 };
    float bodyCornerRadius = 0.0f;
    std::optional<int> roundedSide;
    bool barVisible = true;
    int minimumEndInset = -1;
    int startInset = 0;
    int endInset = 0;
    int crossInset = 0;
    bool insetSurface = false;
    juce::OwnedArray<Notch> notches;
    juce::OwnedArray<LedToolButton> buttons;
    std::vector<Item> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotchToolbar)
};
