/*
 * Lays a dimmed backdrop over its parent and draws a centred, rounded panel holding a title label,
 * a Tabs page area and a footer row of dialog-owned TextButtons. setDialogSize, addPage and
 * addButton each rerun resized(). resized() gets the panel rectangle from centredPanelArea, splits
 * its content between title, tabs and footer, and hands the footer row to layoutFooter. panelArea
 * is shared with paint(), so drawing always uses the last layout. Theme changes recolour the title
 * and buttons before onThemeChanged runs. Escape only calls onDismiss, so the owner decides how to
 * close the dialog.
 */
#include "Modal.h"

#include "PanelLayout.h"

namespace
{
constexpr float titleFontHeight = 18.0f;
constexpr int outerMargin = 20; // free space around a panel that had to shrink, per side
constexpr int contentSideInset = 20;
constexpr int contentTopInset = 16;
constexpr int titleHeight = 28;
constexpr int titleGap = 8;
constexpr int footerHeight = 32;
constexpr int footerGap = 12;
constexpr int footerButtonGap = 8;
constexpr float backdropShadowStrength = 4.0f;
constexpr float panelElevation = 1.0f;
} // namespace

Modal::Modal()
{
    // The dialog takes clicks across its whole bounds, so presses on the dimmed backdrop land here
    // rather than on components beneath it.
    setInterceptsMouseClicks (true, true);
    // keyPressed only hears Escape while the dialog holds keyboard focus.
    setWantsKeyboardFocus (true);

    titleLabel.setFont (juce::Font (juce::FontOptions (titleFontHeight, juce::Font::bold)));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (tabs);

    tabs.onChange = [this] (int index)
    {
        // An unset callback is skipped, so page changes are harmless before the owner wires it.
        if (onTabChanged)
            onTabChanged (index);
    };

    // Colours are applied before the first show; the listener keeps them current afterwards.
    updateColours();
    Theme::addListener (this);
    // The dialog starts hidden; the owner shows it once it is filled.
    setVisible (false);
}

Modal::~Modal()
{
    // Deregistering here keeps Theme from calling a deleted dialog.
    Theme::removeListener (this);
}

void Modal::setTitle (const juce::String& text)
{
    titleLabel.setText (text, juce::dontSendNotification);
}

juce::String Modal::getTitle() const
{
    return titleLabel.getText();
}

void Modal::setDialogSize (int width, int height)
{
    // Negative sizes clamp to zero, e.g. (-10, 300) is stored as 0 by 300; the layout is redone at
    // once.
    dialogWidth = std::max (0, width);
    dialogHeight = std::max (0, height);
    resized();
}

int Modal::addPage (const juce::String& title, juce::Component* page)
{
    const auto index = tabs.addPage (title, page);
    // The new page gets its bounds right away instead of at the next resize.
    resized();
    return index;
}

void Modal::setCurrentPage (int index)
{
    // An index past the end, e.g. 3 with three pages, is ignored rather than passed to tabs.
    if (index >= 0 && index < tabs.getNumPages())
        tabs.selectTab (index);
}

juce::TextButton* Modal::addButton (const juce::String& text, bool primary)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setName (text);
    button->setWantsKeyboardFocus (false);
    addAndMakeVisible (*button);

    // footerButtons and footerPrimary are parallel: both grow together, so index i in one
    // describes button i in the other.
    auto* added = button.get();
    footerButtons.push_back (std::move (button));
    footerPrimary.push_back (primary);

    // The new button gets the theme's text colours before it is first painted.
    updateColours();
    resized();
    return added;
}

void Modal::updateColours()
{
    titleLabel.setColour (juce::Label::textColourId, Theme::getSecondaryTextColour());
    for (auto& button : footerButtons)
    {
        button->setColour (juce::TextButton::textColourOffId, Theme::getPrimaryTextColour());
        button->setColour (juce::TextButton::textColourOnId, Theme::getPrimaryTextColour());
    }
    repaint();
}

void Modal::themeChanged()
{
    updateColours();
    if (onThemeChanged)
        onThemeChanged();
}

bool Modal::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    // Escape counts as handled even with no onDismiss set, so it never reaches the parent.
    if (onDismiss)
        onDismiss();
    return true;
}

//==============================================================================
void Modal::resized()
{
    // panelArea is kept for paint(), which fills and outlines this same rectangle.
    panelArea = centredPanelArea (getWidth(), getHeight(), dialogWidth, dialogHeight, outerMargin);
    const auto panelWidth = panelArea.getWidth();
    const auto panelHeight = panelArea.getHeight();

    // In a cramped panel the title, its gap, the footer and the footer's gap claim their room
    // in that order; the pages get what is left.
    const juce::Rectangle<int> content (panelArea.getX() + contentSideInset, panelArea.getY() + contentTopInset,
                                        std::max (0, panelWidth - 2 * contentSideInset),
                                        std::max (0, panelHeight - 2 * contentTopInset));
    // Worked case: a 440-tall panel leaves 408 of content; title 28, gap 8 and footer 32 leave
    // 340, and the footer gap of 12 leaves 328 for the pages. With only 50 of content: title 28,
    // gap 8 and footer 14 use it all, and the pages get 0.
    const auto title = std::min (titleHeight, content.getHeight());
    auto rest = content.getHeight() - title;
    const auto gap = std::min (titleGap, rest);
    rest -= gap;
    const auto footer = std::min (footerHeight, rest);
    rest -= footer;
    rest -= std::min (footerGap, rest);

    titleLabel.setBounds (content.withHeight (title));
    // The footer row is the bottom 'footer' pixels of the content, so the footer gap ends up
    // between the pages and the buttons.
    layoutFooter (content.withTop (content.getBottom() - footer));
    tabs.setBounds (content.getX(), content.getY() + title + gap, content.getWidth(), rest);
}

// Two passes: the first places secondary buttons left to right from the row's start and sums the
// widths of the primary ones; the second right-aligns the primaries as one block. Two primaries of
// 80 and 100 make a block of 80 + 100 + 8 = 188, so the first starts 188 from the right edge and
// the second 100 from it.
void Modal::layoutFooter (juce::Rectangle<int> row)
{
    auto x = row.getX();
    int primaryWidth = 0;
    int primaryCount = 0;

    for (size_t i = 0; i < footerButtons.size(); ++i)
    {
        auto& button = *footerButtons[i];
        // Hidden buttons take no room and keep their old bounds.
        if (!button.isVisible())
            continue;

        const auto width = Tabs::getButtonWidth (button.getButtonText());
        if (footerPrimary[i])
        {
            primaryWidth += width;
            ++primaryCount;
            continue;
        }

        button.setBounds (x, row.getY(), width, row.getHeight());
        x += width + footerButtonGap;
    }

    // With no primaries the sum is -8; max turns it into 0 so the start does not move past the
    // right edge.
    x = row.getRight() - std::max (0, primaryWidth + footerButtonGap * (primaryCount - 1));
    for (size_t i = 0; i < footerButtons.size(); ++i)
    {
        auto& button = *footerButtons[i];
        if (!button.isVisible() || !footerPrimary[i])
            continue;

        const auto width = Tabs::getButtonWidth (button.getButtonText());
        button.setBounds (x, row.getY(), width, row.getHeight());
        x += width + footerButtonGap;
    }
}

void Modal::paint (juce::Graphics& g)
{
    // The whole component is filled first, dimming everything behind the panel.
    g.fillAll (Theme::getShadowColour (backdropShadowStrength));

    const auto cornerSize = Theme::getCornerRadius();
    const auto panel = panelArea.toFloat();
    g.setColour (Theme::getSurfaceColour (panelElevation));
    g.fillRoundedRectangle (panel, cornerSize);

    // The outline is inset half a pixel so the 1-pixel stroke falls inside the panel's edge; max
    // keeps the size non-negative for a panel under 1 pixel.
    const juce::Rectangle<float> border (panel.getX() + 0.5f, panel.getY() + 0.5f,
                                         std::max (0.0f, panel.getWidth() - 1.0f),
                                         std::max (0.0f, panel.getHeight() - 1.0f));
    g.setColour (Theme::getOutlineColour());
    g.drawRoundedRectangle (border, cornerSize, 1.0f);
}
