/*
 * A tab strip over pages the caller owns. addPage pairs each page with a radio-grouped toggle
 * button styled by tabStyle and holds the page only through a SafePointer. A click that turns a
 * button on reaches selectTab through setCurrentTab; selectTab sets page visibility and button
 * toggles, then calls onChange. resized places the strip and the page area, and paint draws the
 * outline, the strip and the pills behind the buttons, since tabStyle draws no button background.
 */
#include "Tabs.h"

#include <cmath>

namespace
{
constexpr float tabFontHeight = 13.0f;
constexpr int minimumButtonWidth = 72;
constexpr int buttonTextPadding = 28;
constexpr int buttonGap = 4;
constexpr int sideMargin = 10;
constexpr float stripTop = 8.0f;
constexpr float stripHeight = 28.0f;
// Two below stripTop, which centres the 24-high buttons in the 28-high strip.
constexpr int buttonTop = 10;
constexpr int buttonHeight = 24;
constexpr int pageTop = 46; // strip top + strip height + margin
constexpr int tabRadioGroup = 1;
constexpr float hoverAlpha = 0.06f;
} // namespace

juce::Font Tabs::TabButtonStyle::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (juce::FontOptions (tabFontHeight));
}

//==============================================================================
Tabs::Tabs()
{
    updateColours();
    Theme::addListener (this);
}

Tabs::~Tabs()
{
    // Removed first, so a theme change can no longer reach this object while its members are torn
    // down.
    Theme::removeListener (this);

    // The pages are the caller's: hand back the ones that still exist, untouched.
    for (auto& page : pages)
        if (page != nullptr)
            removeChildComponent (page.getComponent());
    // The buttons go here, while tabStyle still exists, so no button outlives the look-and-feel it
    // points to.
    pages.clear();
    tabButtons.clear();
}

int Tabs::getButtonWidth (const juce::String& text)
{
    const auto textWidth =
        juce::GlyphArrangement::getStringWidth (juce::Font (juce::FontOptions (tabFontHeight)), text);
    // Example: text 30.2 wide gives 31 + 28 = 59, raised to 72; text 60 wide gives 88.
    return std::max (minimumButtonWidth, (int)std::ceil (textWidth) + buttonTextPadding);
}

int Tabs::addPage (const juce::String& title, juce::Component* page)
{
    if (page == nullptr)
        return -1;

    // The new page's index is its position in the list; the click handler captures it.
    const auto index = (int)pages.size();

    auto button = std::make_unique<juce::TextButton> (title);
    button->setLookAndFeel (&tabStyle);
    button->setClickingTogglesState (true);
    button->setRadioGroupId (tabRadioGroup);
    button->setWantsKeyboardFocus (false);
    // A radio button also reports the click that turns it off when another tab is chosen;
    // only the tab being turned on selects.
    button->onClick = [this, index, &clicked = *button]
    {
        if (clicked.getToggleState())
            setCurrentTab (index);
    };
    addAndMakeVisible (*button);
    tabButtons.push_back (std::move (button));

    pages.emplace_back (page);
    addAndMakeVisible (page);
    // Only the page at currentIndex is shown; with no selection made yet, that is the first page.
    page->setVisible (index == currentIndex);

    // Colours the new button and lays it out at once; adding the second page is what makes the
    // strip appear.
    updateColours();
    resized();
    return index;
}

juce::Component* Tabs::getPage (int index) const
{
    if (index < 0 || index >= (int)pages.size())
        return nullptr;
    // The SafePointer yields null once the page has been deleted.
    return pages[(size_t)index].getComponent();
}

juce::TextButton* Tabs::getTabButton (int index) const
{
    if (index < 0 || index >= (int)tabButtons.size())
        return nullptr;
    return tabButtons[(size_t)index].get();
}

void Tabs::selectTab (int index)
{
    // No range check here: an index with no page hides every page and turns every tab off, and
    // onChange still receives it.
    currentIndex = index;

    for (size_t i = 0; i < pages.size(); ++i)
    {
        const auto isCurrent = (int)i == index;
        if (auto* page = pages[i].getComponent())
            page->setVisible (isCurrent);
        // dontSendNotification keeps the toggle change from running the button's onClick and
        // re-entering this method.
        tabButtons[i]->setToggleState (isCurrent, juce::dontSendNotification);
    }

    repaint();

    if (onChange)
        onChange (currentIndex);
}

void Tabs::setCurrentTab (int index)
{
    if (index >= 0 && index < (int)pages.size())
        selectTab (index);
}

void Tabs::updateColours()
{
    for (auto& button : tabButtons)
    {
        // Unselected tabs use muted text; the selected one uses the badge text colour, drawn over
        // the accent pill.
        button->setColour (juce::TextButton::textColourOffId, Theme::getMutedTextColour());
        button->setColour (juce::TextButton::textColourOnId, Theme::getBadgeTextColour());
    }
    repaint();
}

void Tabs::themeChanged()
{
    updateColours();
}

//==============================================================================
void Tabs::resized()
{
    // With zero or one page no strip is shown, and every page fills the whole component.
    const auto showStrip = pages.size() >= 2;
    for (auto& button : tabButtons)
        button->setVisible (showStrip);

    if (!showStrip)
    {
        stripArea = {};
        for (auto& page : pages)
            if (page != nullptr)
                page->setBounds (getLocalBounds());
        return;
    }

    std::vector<int> widths;
    int total = 0;
    for (auto& button : tabButtons)
    {
        widths.push_back (getButtonWidth (button->getButtonText()));
        // Each button adds its gap, so the strip is the sum of the widths plus one gap per button,
        // capped at the width less both side margins. Example: widths 72, 72 and 88 total 244, so
        // in a 200-wide component the strip is 180 wide at x 10.
        total += widths.back() + buttonGap;
    }

    const auto width = getWidth();
    const auto stripWidth = (float)std::min (total, width - 2 * sideMargin);
    stripArea = { ((float)width - stripWidth) * 0.5f, stripTop, stripWidth, stripHeight };

    // The buttons keep their widths and may run past a strip narrower than they need.
    auto x = (int)std::nearbyint (stripArea.getX()) + buttonGap / 2;
    // Buttons start half a gap inside the strip's left end and are spaced one gap apart.
    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        tabButtons[i]->setBounds (x, buttonTop, widths[i], buttonHeight);
        x += widths[i] + buttonGap;
    }

    const auto height = getHeight();
    // The page area starts below the strip and moves up on a short component, so its height never
    // goes negative: at height 40 the top is 30 and the height 0.
    const auto top = std::min (height - sideMargin, pageTop);
    const juce::Rectangle<int> pageArea (sideMargin, top, std::max (0, width - 2 * sideMargin),
                                         height - sideMargin - top);
    for (auto& page : pages)
        if (page != nullptr)
            page->setBounds (pageArea);
}

void Tabs::paint (juce::Graphics& g)
{
    if (pages.size() < 2)
        return;

    const auto cornerSize = Theme::getCornerRadius();
    // Inset by half a pixel so the 1-pixel stroke falls on whole pixels inside the bounds.
    const juce::Rectangle<float> outline (0.5f, 0.5f, std::max (0.0f, (float)getWidth() - 1.0f),
                                          std::max (0.0f, (float)getHeight() - 1.0f));
    g.setColour (Theme::getOutlineColour());
    g.drawRoundedRectangle (outline, cornerSize, 1.0f);

    g.setColour (Theme::getSurfaceColour (2.0f));
    // A radius of half the height makes the strip's ends fully round.
    g.fillRoundedRectangle (stripArea, stripArea.getHeight() * 0.5f);

    for (size_t i = 0; i < tabButtons.size(); ++i)
    {
        const auto& button = *tabButtons[i];
        const auto pill = button.getBounds().toFloat();

        // Drawn beneath the children so the button text lies on top: the current tab gets the
        // accent pill, an enabled tab under the mouse gets a faint ink pill, and the others get
        // none.
        if ((int)i == currentIndex)
            g.setColour (Theme::getAccentColour());
        else if (button.isEnabled() && button.isMouseOver (false))
            g.setColour (Theme::getInkColour().withAlpha (hoverAlpha));
        else
            continue;

        g.fillRoundedRectangle (pill, pill.getHeight() * 0.5f);
    }
}
