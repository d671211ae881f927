/*
 * Restyles the framework's widgets in the theme's flat, rounded look and draws two-part tooltips.
 * The constructor applies the theme's colours to this look-and-feel and also to the default
 * look-and-feel, which draws the alert boxes, unless this style is itself the default. The text
 * editor, combo box, label and tooltip drawing read their colours back through findColour, so they
 * follow what applyThemeColours last set. Button backgrounds take theme colours directly.
 * getTooltipBounds and drawTooltip share tipSeparator: the first measures the tip with the
 * separator as a space, and the second splits the tip on it.
 */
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

    // The warning and question boxes are drawn by the default look-and-feel: give it the
    // theme's colours too, or it stays dark in the light appearance.
    auto& fallback = juce::LookAndFeel::getDefaultLookAndFeel();
    // Skipped when this style is itself the default look-and-feel. Otherwise the calls below would
    // overwrite its own colours, for instance turning its transparent combo box outline into the
    // divider colour, and setColourScheme would reset its ids.
    if (&fallback != this)
    {
        // setColourScheme resets the ids below to the scheme's, so the scheme goes first.
        if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&fallback))
        {
            auto scheme = v4->getCurrentColourScheme();
            using UI = juce::LookAndFeel_V4::ColourScheme;
            scheme.setUIColour (UI::windowBackground, background);
            scheme.setUIColour (UI::widgetBackground, surface);
            scheme.setUIColour (UI::menuBackground, background);
            scheme.setUIColour (UI::outline, divider);
            scheme.setUIColour (UI::defaultText, text);
            scheme.setUIColour (UI::defaultFill, accent);
            scheme.setUIColour (UI::highlightedText, text);
            scheme.setUIColour (UI::highlightedFill, surface);
            scheme.setUIColour (UI::menuText, text);
            v4->setColourScheme (scheme);
        }
        fallback.setColour (juce::AlertWindow::backgroundColourId, background);
        fallback.setColour (juce::AlertWindow::textColourId, text);
        fallback.setColour (juce::AlertWindow::outlineColourId, divider);
        fallback.setColour (juce::TextButton::buttonColourId, surface);
        fallback.setColour (juce::TextButton::textColourOffId, text);
        fallback.setColour (juce::TextButton::textColourOnId, text);
        fallback.setColour (juce::ComboBox::outlineColourId, divider);
        fallback.setColour (juce::TextEditor::backgroundColourId, divider);
        fallback.setColour (juce::TextEditor::textColourId, text);
        fallback.setColour (juce::Label::textColourId, text);
    }
}

void AppStyle::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                     bool down)
{
    const auto surface = Theme::getSurfaceColour (1.0f);
    const auto ink = Theme::getInkColour();
    const float tint = down ? 0.11f : (highlighted ? 0.05f : 0.0f);
    const auto fill = surface.overlaidWith (ink.withAlpha (tint));

    const auto area = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, (float)button.getWidth() - 1.0f),
                                              juce::jmax (0.0f, (float)button.getHeight() - 1.0f));
    g.setColour (fill);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (Theme::getOutlineColour());
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}

void AppStyle::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)height), 5.0f);
}

void AppStyle::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The focus outline is drawn only for an enabled, editable editor that has focus itself or in
    // a child; otherwise the background fill alone marks the field.
    if (!editor.isEnabled() || !editor.hasKeyboardFocus (true) || editor.isReadOnly())
        return;
    g.setColour (editor.findColour (juce::TextEditor::focusedOutlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float)width - 1.0f, (float)height - 1.0f, 5.0f, 1.0f);
}

// Draws no outline or button face, only a rounded fill and a downward chevron 14 wide whose tip is
// 20 from the right edge. mid uses integer halving, so heights 30 and 31 both give 15, and the
// chevron runs from y 13 to 18. A disabled box fades the chevron to 0.2 alpha.
void AppStyle::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)height), 5.0f);

    const auto mid = (float)(height / 2);
    juce::Path arrow;
    arrow.startNewSubPath ((float)width - 27.0f, mid - 2.0f);
    arrow.lineTo ((float)width - 20.0f, mid + 3.0f);
    arrow.lineTo ((float)width - 13.0f, mid - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

void AppStyle::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 5.0f);

    // While the label's editor is open, the editor shows the text, so only the background is
    // painted.
    if (label.isBeingEdited())
        return;

    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    // Allows as many lines as whole font heights fit in the text area, and at least one: 40 pixels
    // of a 15 pixel font allow 2 lines.
    const int lines = juce::jmax (1, (int)((float)textArea.getHeight() / font.getHeight()));
    g.drawFittedText (label.getText(), textArea, label.getJustificationType(), lines,
                      label.getMinimumHorizontalScale());
}

juce::Label* AppStyle::createSliderTextBox (juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Gives the text box a transparent editor background, so when the box is edited,
    // fillTextEditorBackground's rounded fill does not show behind the slider.
    box->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    return box;
}

juce::Rectangle<int> AppStyle::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                 juce::Rectangle<int> parentArea)
{
    // Measures the tip with the separator turned into a space, then widens the result by 10
    // pixels. drawTooltip later puts two spaces where the separator was. jmax keeps the width from
    // going negative.
    const auto plain = tipText.replaceCharacter (tipSeparator, ' ');
    const auto bounds = juce::LookAndFeel_V2::getTooltipBounds (plain, screenPos, parentArea);
    return bounds.withWidth (juce::jmax (0, bounds.getWidth() + 10));
}

void AppStyle::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // A tip without the separator falls back to the framework's plain tooltip. For "Pan", the
    // separator and then "Space", "Pan" is drawn in bold at full colour and "  Space" at half
    // alpha, both in one centred layout.
    const int split = text.indexOfChar (tipSeparator);
    if (split < 0)
    {
        juce::LookAndFeel_V4::drawTooltip (g, text, width, height);
        return;
    }

    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    const juce::Font font (
        juce::FontOptions (13.0f, juce::Font::bold).withMetricsKind (juce::TypefaceMetricsKind::portable));
    const auto colour = findColour (juce::TooltipWindow::textColourId);

    juce::AttributedString tip;
    tip.setWordWrap (juce::AttributedString::byChar);
    tip.setJustification (juce::Justification::centred);
    tip.append (text.substring (0, split), font, colour);
    tip.append ("  " + text.substring (split + 1), font, colour.withMultipliedAlpha (0.5f));

    juce::TextLayout layout;
    // Lines are balanced within 400 pixels and may break inside words, because wrapping is by
    // character.
    layout.createLayoutWithBalancedLineLengths (tip, 400.0f);
    layout.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float)width, (float)height));
}

} // namespace quenbarrow
