#include "AppStyle.h"

#include "kit/Theme.h"

namespace quenbarrow
{

AppStyle::AppStyle()
{
    applyThemeColours();
}

void AppStyle::applyThemeColours()
{
    const auto surface = Theme::getSurfaceColour (1.0f);
    const auto text = Theme::getPrimaryTextColour();
    const auto divider = Theme::getDividerColour();
    const auto accent = Theme::getAccentColour();
    const auto background = Theme::getBackgroundColour();
    const auto none = juce::Colours::transparentBlack;

    setColour (juce::TextButton::buttonColourId, surface);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, text);
    setColour (juce::Label::textColourId, text);
    setColour (juce::ComboBox::backgroundColourId, surface);
    setColour (juce::ComboBox::textColourId, text);
    setColour (juce::ComboBox::outlineColourId, none);
    setColour (juce::TextEditor::backgroundColourId, divider);
    setColour (juce::TextEditor::textColourId, text);
    setColour (juce::TextEditor::outlineColourId, none);
    setColour (juce::TextEditor::focusedOutlineColourId, accent.withMultipliedAlpha (0.35f));
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.30f));
    setColour (juce::Slider::thumbColourId, accent);
    setColour (juce::Slider::trackColourId, accent.withAlpha (0.45f));
    setColour (juce::Slider::backgroundColourId, divider);
    setColour (juce::Slider::textBoxTextColourId, text);
    setColour (juce::Slider::textBoxBackgroundColourId, divider);
    setColour (juce::Slider::textBoxOutlineColourId, none);
    setColour (juce::TooltipWindow::backgroundColourId, surface);
    setColour (juce::TooltipWindow::textColourId, text);
    setColour (juce::PopupMenu::backgroundColourId, background);
    setColour (juce::PopupMenu::textColourId, text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, surface);
    setColour (juce::ScrollBar::thumbColourId, divider);
}

} // namespace quenbarrow
