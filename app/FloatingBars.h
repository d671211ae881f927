#pragma once

#include "kit/LedToolButton.h"

#include <juce_animation/juce_animation.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quenbarrow
{

/** A small floating pill of buttons over the workspace: Menu, Undo and Redo, or, with
    viewButtonsOnly, Focus and Reset view. */
class FloatingBar : public juce::Component
{
public:
    FloatingBar();
    ~FloatingBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    LedToolButton menuButton{ "Menu" };
    LedToolButton undoButton{ "Undo" };
    LedToolButton redoButton{ "Redo" };
    LedToolButton focusButton{ "Focus" };
    LedToolButton resetViewButton{ "Reset view" };
    bool viewButtonsOnly = false;

private:
    JUCE_DECLARE_NON_COPYABLE (FloatingBar)
};

/** The bar at the bottom with DONE for the drawing tools and Delete selection for Interact. */
class DoneBar : public juce::Component
{
public:
    DoneBar();
    ~DoneBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    LedToolButton doneButton{ "Done" };
    LedToolButton deleteButton{ "Delete selection" };

private:
    JUCE_DECLARE_NON_COPYABLE (DoneBar)
};

/** One line of the view's key hints for the current tool and selection. */
class HintBar : public juce::Component
{
public:
    HintBar();
    ~HintBar() override;

    void paint (juce::Graphics&) override;

    /** The width the chips need: 0 for none. */
    int getPreferredWidth() const;

    juce::StringArray chips;

private:
    JUCE_DECLARE_NON_COPYABLE (HintBar)
};

/** Slides the sidebar in and out on the display's vertical blank. */
class SidebarSlide
{
public:
    explicit SidebarSlide (juce::Component& owner);
    ~SidebarSlide();

    void slideTo (bool open, std::function<void()> onFrame, std::function<void()> onDone);

    juce::VBlankAnimatorUpdater animatorUpdater;
    std::optional<juce::Animator> animator;
    std::function<void()> onFrame, onDone;
    float fraction = 1.0f;
    int durationMs = 240;

private:
    JUCE_DECLARE_NON_COPYABLE (SidebarSlide)
};

} // namespace quenbarrow
