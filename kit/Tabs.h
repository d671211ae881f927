#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A page switcher: a centred pill-shaped strip of tab buttons above the page area, shown only
    when there is more than one page. The pages stay the caller's; a page destroyed before the
    tabs is simply skipped from then on.
*/
class Tabs : public juce::Component, private Theme::Listener
{
public:
    /** The look of the tab buttons: no background (the tabs draw the pills), a plain 13 font. */
    class TabButtonStyle : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
        juce::Font getTextButtonFont (juce::TextButton&, int) override;
    };

    Tabs();
    ~Tabs() override;

    /** Called with the current index after every selection, also of the current page again. */
    std::function<void (int)> onChange;

    /** Adds a page under a tab with the title and returns its index; a null page is refused
        with -1. The first page is shown at once.
    */
    int addPage (const juce::String& title, juce::Component* page);

    /** Shows the page with this index and hides the others, then calls onChange. */
    void selectTab (int index);
    /** selectTab for an index in range; others are ignored. */
    void setCurrentTab (int index);

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumPages() const noexcept { return (int)pages.size(); }
    /** The page, or null when it has been destroyed or the index is out of range. */
    juce::Component* getPage (int index) const;
    juce::TextButton* getTabButton (int index) const;
    /** The strip as laid out; empty with at most one page. */
    juce::Rectangle<float> getStripArea() const noexcept { return stripArea; }

    void updateColours();

    /** A tab or dialog button's width: its text in a plain 13 font plus 28, at least 72. */
    static int getButtonWidth (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

private:
    TabButtonStyle tabStyle; // declared first: outlives the buttons that use it
    std::vector<std::unique_ptr<juce::TextButton>> tabButtons;
    std::vector<juce::Component::SafePointer<juce::Component>> pages;
    int currentIndex = 0;
    juce::Rectangle<float> stripArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tabs)
};
