#pragma once

#include "Tabs.h"
#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The kit's in-window dialog: laid over its parent, it dims everything behind a rounded panel
    holding a title, pages under a tab strip and a row of footer buttons. Made hidden; the owner
    fills it, sets the callbacks and shows it.
*/
class Modal : public juce::Component, private Theme::Listener
{
public:
    Modal();
    ~Modal() override;

    /** Called with the page index after every page selection. */
    std::function<void (int)> onTabChanged;
    /** Called after the dialog recoloured itself on a theme change. */
    std::function<void()> onThemeChanged;
    /** Called when Escape is pressed. */
    std::function<void()> onDismiss;

    void setTitle (const juce::String& text);
    juce::String getTitle() const;

    /** The panel size asked for; the panel shrinks to leave 20 free on every side of a smaller dialog. */
    void setDialogSize (int width, int height);

    /** Adds a page that stays the caller's; returns its index, or -1 for a null page. */
    int addPage (const juce::String& title, juce::Component* page);
    /** Selects a page; indexes out of range are ignored. */
    void setCurrentPage (int index);

    /** A footer button: secondary ones line up from the left, primary ones against the right.
        Owned by the dialog; the owner sets its click handler.
    */
    juce::TextButton* addButton (const juce::String& text, bool primary);

    void updateColours();

    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }
    Tabs& getTabs() noexcept { return tabs; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void themeChanged() override;

private:
    void layoutFooter (juce::Rectangle<int> row);

    juce::Label titleLabel;
    Tabs tabs;
    std::vector<std::unique_ptr<juce::TextButton>> footerButtons;
    std::vector<bool> footerPrimary;
    int dialogWidth = 560;
    int dialogHeight = 440;
    juce::Rectangle<int> panelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Modal)
};
