#pragma once

#include "Icons.h"
#include "Theme.h"

#include <juce_animation/juce_animation.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

/** A small animated wheel of choices: a round icon, 46 across, that turns by 30 degrees per
    item, with an optional label beside it. It fades in and out, turns to a new selection, and
    lets the user choose by dragging round its ring or with the mouse wheel. Its owner gives it
    an anchor (the icon's centre in the parent) and the wheel places its own bounds round it.
*/
class CogWheel : public juce::Component, private Theme::Listener
{
public:
    CogWheel();
    ~CogWheel() override;

    /** Called with the new index after the user turned the wheel, or a notifying selectIndex. */
    std::function<void (int)> onSelectionChanged;
    /** Called when the pointer enters or leaves, when a drag starts and when it ends. */
    std::function<void()> onStateChanged;

    void setIcon (IconFactory factory);
    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return label; }

    /** Where the icon's centre must lie, in the parent's coordinates. */
    void setAnchor (juce::Point<int> newAnchor);
    /** Non-zero turns the wheel the other way and puts the default label on the left. */
    void setMirrored (int newMirrored);
    /** 0 left, 1 right, 2 above, 3 below. */
    void setLabelSide (int side);

    void setItemCount (int count);
    int getItemCount() const noexcept { return itemCount; }
    /** 1 makes the items a cycle; anything else makes the first and last items ends. */
    void setWrapMode (int mode);

    /** Selects and turns to the index, without telling anybody. */
    void setSelectedIndex (int index);
    /** Selects and turns to the index; tells onSelectionChanged when notify is set. */
    void selectIndex (int index, bool notify);
    /** Selects the index and jumps there, without animation, repaint or notification. */
    void setIndexImmediately (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    void setShown (bool shouldBeShown);
    bool isShown() const noexcept { return shown; }
    float getFade() const noexcept { return fade; }
    float getAngle() const noexcept { return angle; }
    bool isDragging() const noexcept { return dragging; }

    /** Starts a turning gesture on behalf of an owner that took the press. */
    void beginDrag();
    /** Ends the gesture, snapping to the nearest item without animation. */
    void endDrag();
    /** Turns to an angle during a gesture; the selection follows. */
    void turnTo (float targetAngle);
    /** Steps the selection by mouse-wheel movement with this vertical delta. */
    void applyWheelDelta (float deltaY);

    /** The icon's centre in local coordinates. */
    juce::Point<float> getCentre() const;
    void relayout();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void themeChanged() override;

private:
    int effectiveLabelSide() const;
    juce::Point<int> getLabelExtent() const;
    void updateBounds();
    int normaliseIndex (int index) const;
    float getTurnTarget() const;
    void startTurn();
    void startFade();
    void resetToSelection();
    float pointerAngle (juce::Point<float> position) const;
    bool isPointerOverIcon() const;
    juce::Colour getIconColour() const;

    IconFactory iconFactory;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour;
    juce::String label;
    int labelWidth = 0;
    int labelHeight = 0;
    juce::Point<int> anchor;
    bool hasAnchor = false;
    int itemCount = 1;
    int selectedIndex = 0;
    float angle = 0.0f;
    bool dragging = false;
    float lastPointerAngle = 0.0f;
    float wheelAccumulator = 0.0f;
    int mirrored = 0;
    std::optional<int> labelSide;
    int wrapMode = 0;
    float fade = 0.0f;
    bool shown = false;
    juce::VBlankAnimatorUpdater animatorUpdater{ this };
    std::optional<juce::Animator> fadeAnimator;
    std::optional<juce::Animator> turnAnimator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogWheel)
};
