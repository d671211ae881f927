/*
 * Shows one record's note in a text editor on a shadowed card and writes each edit straight into
 * that record. Each showFor overload clears the previous target, keeps a raw pointer to the new
 * record, builds a title from its values and hands over to showTarget, which loads the text,
 * places the card near the anchor and takes the focus. The kept targetId and targetKind back the
 * isShowingFor checks. hide clears the target; dismiss, reached from the close button, Escape or
 * focus loss, also tells the host.
 */
#include "kit/annotation/NotePopover.h"

#include "kit/annotation/PanelIcons.h"

#include <algorithm>
#include <cmath>

NotePopover::NotePopover()
{
    setVisible (false);
    setSize (popoverWidth, popoverHeight);
    closeButton.setEdgeIndent (5);
    closeButton.onClick = [this] { dismiss(); };
    // The button takes no focus, so pressing it leaves the focus in the editor.
    closeButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (closeButton);

    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    editor.setScrollbarsShown (true);
    editor.setFont (juce::FontOptions (13.0f));
    editor.onTextChange = [this]
    {
        const auto text = editor.getText();
        // The first non-null pointer gets the text; clearTarget before each showFor leaves at most
        // one of them set.
        if (measurement != nullptr)
            measurement->note = text;
        else if (band != nullptr)
            band->note = text;
        else if (stroke != nullptr)
            stroke->note = text;
        else if (snapshot != nullptr)
            snapshot->note = text;
    };
    editor.onEscapeKey = [this] { dismiss(); };
    editor.onFocusLost = [this]
    {
        // The check waits for the message loop so the focus has settled, perhaps on a child of the
        // popover; the SafePointer turns the call into nothing if the popover was deleted first.
        // Only a popover still visible with no focus in itself or its children is dismissed.
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<NotePopover> (this)]
            {
                if (auto* popover = safe.getComponent())
                    if (popover->isVisible() && !popover->hasKeyboardFocus (true))
                        popover->dismiss();
            });
    };
    addAndMakeVisible (editor);
    applyTheme();
    Theme::addListener (this);
}

NotePopover::~NotePopover()
{
    Theme::removeListener (this);
}

//==============================================================================
void NotePopover::clearTarget()
{
    measurement = nullptr;
    band = nullptr;
    stroke = nullptr;
    snapshot = nullptr;
    targetId = juce::Uuid::null();
    targetKind = TargetKind::none;
}

void NotePopover::showTarget (TargetKind kind, const juce::Uuid& id, const juce::String& note, juce::Point<int> anchor,
                              juce::Rectangle<int> area)
{
    targetKind = kind;
    targetId = id;
    // false sends no change message, so loading the note does not write it back through
    // onTextChange.
    editor.setText (note, false);
    placeNear (anchor, area);
    setVisible (true);
    // Focus is grabbed only once the popover is on screen; without a showing parent it stays
    // visible but unfocused.
    if (isShowing())
        editor.grabKeyboardFocus();
    repaint();
}

void NotePopover::showFor (AnnotationModel::Measurement* record, juce::Point<int> anchor, juce::Rectangle<int> area)
{
    if (record == nullptr)
        return;
    clearTarget();
    measurement = record;
    title = formatFrequency (record->freq);
    showTarget (TargetKind::measurement, record->id, record->note, anchor, area);
}

void NotePopover::showFor (AnnotationModel::Band* record, juce::Point<int> anchor, juce::Rectangle<int> area)
{
    if (record == nullptr)
        return;
    clearTarget();
    band = record;
    // Volume bands read as a rounded dB span, e.g. -12.4 and -3.6 give "-12 - -4 dB"; frequency
    // bands whose ends lie within 0.01 of each other show one frequency, others a span.
    if (record->type == AnnotationModel::Band::Type::volume)
        title = juce::String (juce::roundToInt (record->value1)) + " - " +
                juce::String (juce::roundToInt (record->value2)) + " dB";
    else if (std::abs (record->value1 - record->value2) < 0.01f)
        title = formatFrequency (record->value1);
    else
        title = formatFrequency (record->value1) + " - " + formatFrequency (record->value2);
    showTarget (TargetKind::band, record->id, record->note, anchor, area);
}

void NotePopover::showFor (AnnotationModel::Stroke* record, juce::Point<int> anchor, juce::Rectangle<int> area)
{
    if (record == nullptr)
        return;
    clearTarget();
    stroke = record;
    title = strokeSpanText (record->points);
    showTarget (TargetKind::stroke, record->id, record->note, anchor, area);
}

void NotePopover::showFor (AnnotationModel::Snapshot* record, juce::Point<int> anchor, juce::Rectangle<int> area)
{
    if (record == nullptr)
        return;
    clearTarget();
    snapshot = record;
    title = "Snapshot";
    showTarget (TargetKind::snapshot, record->id, record->note, anchor, area);
}

void NotePopover::placeNear (juce::Point<int> anchor, juce::Rectangle<int> area)
{
    const int ax = anchor.x, ay = anchor.y;
    const int px = area.getX(), py = area.getY(), pw = area.getWidth(), ph = area.getHeight();
    const int cardWidth = popoverWidth - 2 * margin, cardHeight = popoverHeight - 2 * margin;

    // The card, 220 by 160, is centred on the anchor and kept 2 pixels inside the area, 12 pixels
    // above the anchor or 12 below when above would cross the area's top. Example: anchor (100,
    // 50) in an 800 by 600 area at the origin: left -10 rises to 2, top -122 flips to 62, and the
    // bounds start at (-12, 48), the shadow margin hanging outside.
    int left = ax - cardWidth / 2;
    left = left < px + 2 ? px + 2 : std::min (left, px + pw - cardWidth - 2);

    int top = ay - cardHeight - 12;
    if (top < py)
        top = ay + 12;
    top = top < py + 2 ? py + 2 : std::min (top, py + ph - cardHeight - 2);

    setBounds (left - margin, top - margin, popoverWidth, popoverHeight);
}

void NotePopover::hide()
{
    const bool wasVisible = isVisible();
    setVisible (false);
    clearTarget();
    // onHidden fires only on a real change from visible to hidden, after the target has been
    // cleared.
    if (wasVisible && onHidden)
        onHidden();
}

void NotePopover::dismiss()
{
    hide();
    // onDismissed follows hide even when the popover was already hidden.
    if (onDismissed)
        onDismissed();
}

bool NotePopover::showsKind (TargetKind kind, const juce::Uuid& id) const
{
    return isVisible() && targetKind == kind && targetId == id;
}

bool NotePopover::isShowingFor (const AnnotationModel::Measurement& record) const
{
    return showsKind (TargetKind::measurement, record.id);
}

bool NotePopover::isShowingFor (const AnnotationModel::Band& record) const
{
    return showsKind (TargetKind::band, record.id);
}

bool NotePopover::isShowingFor (const AnnotationModel::Stroke& record) const
{
    return showsKind (TargetKind::stroke, record.id);
}

bool NotePopover::isShowingFor (const AnnotationModel::Snapshot& record) const
{
    return showsKind (TargetKind::snapshot, record.id);
}

//==============================================================================
juce::Rectangle<int> NotePopover::getCardBounds() const
{
    return { margin, margin, std::max (0, getWidth() - 2 * margin), std::max (0, getHeight() - 2 * margin) };
}

void NotePopover::resized()
{
    // 8 pixels of padding inside the card put the content at 22 = 14 + 8. At 248 by 188 the inner
    // area is 204 by 144: the 22 pixel close button sits at (204, 22) and the editor starts at y
    // 48 with a height of 118.
    const int innerWidth = std::max (0, getWidth() - 2 * margin - 16);
    const int innerHeight = std::max (0, getHeight() - 2 * margin - 16);
    const int buttonWidth = std::min (innerWidth, 22);
    const int buttonHeight = std::min (innerHeight, 22);
    closeButton.setBounds (22 + innerWidth - buttonWidth, 22, buttonWidth, buttonHeight);
    // The gap never exceeds the height left under the button, so the editor's height never goes
    // negative.
    const int gap = std::min (innerHeight - buttonHeight, 4);
    editor.setBounds (22, 22 + buttonHeight + gap, innerWidth, innerHeight - buttonHeight - gap);
    rebuildShadow();
}

void NotePopover::rebuildShadow()
{
    // A zero-sized popover keeps its old shadow rather than build an image with no size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    juce::Image source (juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics g (source);
        g.setColour (Theme::getShadowColour (2.5f));
        // The card's shape shifted 2 pixels down; the 14 pixel margin gives the blur room to
        // spread.
        g.fillRoundedRectangle ((float)margin, (float)margin + 2.0f, (float)std::max (0, getWidth() - 2 * margin),
                                (float)std::max (0, getHeight() - 2 * margin), 6.0f);
    }
    juce::Image blurred (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::ImageConvolutionKernel kernel (15);
    kernel.createGaussianBlur (4.0f);
    kernel.applyToImage (blurred, source, blurred.getBounds());
    shadow = blurred;
}

void NotePopover::paint (juce::Graphics& g)
{
    if (shadow.isValid())
        g.drawImageAt (shadow, 0, 0);
    g.setColour (Theme::getSurfaceColour (1.0f));
    g.fillRoundedRectangle (getCardBounds().toFloat(), 6.0f);
    const int innerWidth = std::max (0, getWidth() - 2 * margin - 16);
    if (title.isNotEmpty())
    {
        g.setColour (Theme::getSecondaryTextColour());
        g.setFont (juce::FontOptions (12.0f, juce::Font::bold));
        // The title shares the close button's row and stops where the button begins.
        g.drawText (title, 22, 22, innerWidth - closeButton.getWidth(), closeButton.getHeight(),
                    juce::Justification::centredLeft, false);
    }
    g.setColour (Theme::getPalette().ink.withAlpha (0.03f));
    // A faint rule at y 45 in the gap between the button row, ending at 44, and the editor,
    // starting at 48 at the default size.
    g.drawHorizontalLine (45, 22.0f, (float)(22 + innerWidth));
}

void NotePopover::applyTheme()
{
    auto normal = createPanelDeleteIcon (Theme::getToolColour (1));
    auto hover = createPanelDeleteIcon (Theme::getToolColour (2));
    // The pressed image reuses the hover one.
    closeButton.setImages (normal.get(), hover.get(), hover.get());
    const auto& palette = Theme::getPalette();
    editor.setColour (juce::TextEditor::backgroundColourId, palette.chromeFill);
    editor.setColour (juce::TextEditor::textColourId, Theme::getPrimaryTextColour());
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, palette.accent);
    // Recolours the text already in the editor as well.
    editor.applyColourToAllText (Theme::getPrimaryTextColour());
}

void NotePopover::themeChanged()
{
    applyTheme();
    // The shadow is rebuilt because its colour comes from the theme.
    rebuildShadow();
    repaint();
}
