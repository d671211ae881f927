#pragma once

#include "LedToolButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class Notch;

/** The enlarged pop-up of a Notch: it covers the component holding the tool bar, dims it, and
    shows large copies of the notch's visible buttons on a floating pill beside the notch.
    Pressing a copy presses the notch's own button and closes the pop-up; Escape or a press
    outside the panel closes it. Owned by its notch, which deletes it on closing.
*/
class NotchDisclosure : public juce::Component
{
public:
    static constexpr int copySize = 48;
    static constexpr int copyGap = 8;
    static constexpr int panelPadding = 12;
    static constexpr int panelThickness = copySize + 2 * panelPadding;
    /** How far the panel lies over the notch. */
    static constexpr int panelOverlap = 18;
    /** Free space kept between the panel and the edges of the component it is shown in. */
    static constexpr int targetMargin = 4;

    /** The panel's length for that many buttons. */
    static int getPanelLength (int numButtons);

    /** Copies the notch's buttons that are visible now; shown by show(). */
    explicit NotchDisclosure (Notch& notch);
    ~NotchDisclosure() override;

    /** Attaches to the component that holds the bar, covers it and takes the keyboard focus. */
    void show();
    void updateLayout();
    /** Asks the notch to delete this pop-up; nothing may touch it afterwards. */
    void dismiss();

    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }
    int getNumCopies() const noexcept { return (int)copies.size(); }
    LedToolButton* getCopy (int index) const { return copies[(size_t)index].get(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;

private:
    void attachAndShow();
    void layoutPanel();

    juce::Component::SafePointer<Notch> notch;
    std::vector<std::unique_ptr<LedToolButton>> copies;
    juce::Rectangle<int> panelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotchDisclosure)
};
