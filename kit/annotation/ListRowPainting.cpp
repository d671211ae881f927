/*
 * Layout and painting helpers shared by list rows and panel headers: note wrapping, a row painter
 * driven by a ListRowSpec, a checklist painter, a header painter and hover helpers. wrapNoteText
 * and paintListRow must agree on text width; wrapping subtracts the inset and a right margin of
 * 42, or 60 with an extra icon, and painting subtracts the same margins from its own text left.
 * Rows lay text out in 16 px lines, and the icons sit in fixed columns measured from the right
 * edge.
 */
#include "ListRowPainting.h"

#include "kit/Theme.h"

namespace
{
juce::Font noteFont()
{
    return juce::Font (juce::FontOptions (11.0f, juce::Font::bold));
}

juce::Font smallFont()
{
    return juce::Font (juce::FontOptions (9.0f));
}
} // namespace

// Empty text gives 0 without laying out glyphs; trailing whitespace counts toward the width.
float measureRowText (const juce::Font& font, const juce::String& text)
{
    if (text.isEmpty())
        return 0.0f;
    juce::GlyphArrangement arrangement;
    arrangement.addLineOfText (font, text, 0.0f, 0.0f);
    return arrangement.getBoundingBox (0, -1, true).getWidth();
}

// Width 300 with the default inset and no extra icon leaves 300 - 28 - 42 = 230 px for text.
juce::StringArray wrapNoteText (const juce::String& text, int width, bool hasExtraIcon, int leftInset)
{
    const auto font = noteFont();
    const auto inset = leftInset < 0 ? 28 : leftInset;
    const auto margin = hasExtraIcon ? 60 : 42;
    const auto available = (float)juce::jmax (1, width - inset - margin);

    juce::StringArray result;
    const auto trimmed = text.trim();
    // Blank text still yields one line, so a row never has zero lines.
    if (trimmed.isEmpty())
    {
        result.add ("(no note)");
        return result;
    }

    // Each source line wraps on its own; splitting is on spaces only, and the empty tokens from
    // runs of spaces are dropped.
    for (const auto& paragraph : juce::StringArray::fromLines (trimmed))
    {
        juce::String line;
        for (const auto& word : juce::StringArray::fromTokens (paragraph, " ", ""))
        {
            if (word.isEmpty())
                continue;

            if (line.isEmpty())
            {
                if (measureRowText (font, word) <= available)
                {
                    line = word;
                    continue;
                }
                // Only a word that starts a line is broken; it could not fit anywhere.
                juce::String piece;
                // The word is cut character by character, flushing a piece when the next character
                // would overflow; a lone character wider than the space still forms its own piece.
                for (auto p = word.getCharPointer(); !p.isEmpty();)
                {
                    const auto c = p.getAndAdvance();
                    const auto candidate = piece + juce::String::charToString (c);
                    if (piece.isNotEmpty() && measureRowText (font, candidate) > available)
                    {
                        result.add (piece);
                        piece = juce::String::charToString (c);
                    }
                    else
                    {
                        piece = candidate;
                    }
                }
                // The last piece stays open as the current line so following words can join it.
                line = piece;
                continue;
            }

            const auto joined = line + " " + word;
            if (measureRowText (font, joined) <= available)
            {
                line = joined;
            }
            else
            {
                result.add (line);
                line = word;
            }
        }
        // A blank source line adds an empty line, so blank lines inside a note are kept.
        result.add (line);
    }
    return result;
}

void paintListRow (juce::Graphics& g, const ListRowSpec& rowLook)
{
    const auto w = rowLook.width;
    const juce::Rectangle<float> rowArea ((float)rowLook.indent, (float)rowLook.y, (float)rowLook.width,
                                          (float)rowLook.height);
    // The card is inset 4 px on each side and 2 px top and bottom.
    const auto card = rowArea.withTrimmedLeft (4.0f)
                          .withTrimmedTop (2.0f)
                          .withWidth (rowArea.getWidth() - 8.0f)
                          .withHeight (rowArea.getHeight() - 4.0f);

    const int n = rowLook.lines != nullptr ? rowLook.lines->size() : 0;
    // The text block is centred vertically: a 44 px row with one line and no subtitle has a 16 px
    // block and a 14 px offset.
    const int blockHeight = n * 16 + (rowLook.subtitle.isNotEmpty() ? 14 : 0);
    const int blockOffset = juce::jmax (0, (rowLook.height - blockHeight) / 2);
    const int blockTop = rowLook.y + blockOffset;
    // Text starts 28 px in when a checkbox is drawn, otherwise 8 px.
    const int textLeft = rowLook.indent + (rowLook.showCheckbox ? 28 : 8);
    const int textWidth = juce::jmax (1, rowLook.width - textLeft - (rowLook.extraIcon != nullptr ? 60 : 42));

    if (rowLook.drawCard)
    {
        g.setColour (Theme::getRowBackgroundColour());
        g.fillRoundedRectangle (card, 6.0f);
        if (rowLook.done)
        {
            g.setColour (Theme::getAccentColour().withAlpha (0.05f));
            g.fillRoundedRectangle (card, 6.0f);
        }
        if (rowLook.hovered && rowLook.highlightOnHover)
        {
            g.setColour (Theme::getDividerColour());
            g.fillRoundedRectangle (card, 6.0f);
        }
    }

    // Done rows fade more than open ones, and hidden rows fade further: 0.9, 0.405, 0.4, 0.18.
    const auto textAlpha = rowLook.done ? (rowLook.visible ? 0.4f : 0.18f) : (rowLook.visible ? 0.9f : 0.405f);

    if (rowLook.showCheckbox)
    {
        const auto accent = Theme::getAccentColour();
        const auto boxTop = (float)blockTop + (float)(blockHeight - 14) / 2.0f;
        g.setColour (accent.withAlpha (rowLook.done ? 0.8f : 0.5f));
        g.drawRoundedRectangle (8.0f, boxTop, 14.0f, 14.0f, 2.0f, 1.0f);
        if (rowLook.done)
        {
            juce::Path tick;
            tick.startNewSubPath (11.0f, boxTop + 7.0f);
            tick.lineTo (14.0f, boxTop + 10.0f);
            tick.lineTo (20.0f, boxTop + 3.0f);
            g.setColour (accent);
            g.strokePath (tick,
                          juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    const auto font = noteFont();
    // Only lines that fit below the offset are drawn, never fewer than one; 44 px with offset 14
    // allows (44 - 14) / 16 = 1.
    const int lineCap = juce::jmin (n, juce::jmax (1, (rowLook.height - blockOffset) / 16));
    for (int i = 0; i < lineCap; ++i)
    {
        const auto& line = (*rowLook.lines)[i];
        const int lineY = blockTop + 16 * i;
        g.setFont (font);
        g.setColour (rowLook.colour.withAlpha (textAlpha));
        g.drawText (line, textLeft, lineY, textWidth, 16, juce::Justification::centredLeft, false);

        const auto lineWidth = measureRowText (font, line);
        if (rowLook.done)
        {
            g.setColour (rowLook.colour.withAlpha (0.3f));
            g.fillRect ((float)textLeft, (float)(lineY + 8), juce::jmin ((float)textWidth, lineWidth), 1.0f);
        }

        if (i == 0 && rowLook.value.isNotEmpty())
        {
            const auto valueFont = smallFont();
            // The reading sits 6 px after the first line's text and must end by w - 46, left of
            // the icon columns.
            const auto valueX = (float)textLeft + lineWidth + 6.0f;
            // A reading that cannot be read whole is left out, never shortened.
            if (valueX + measureRowText (valueFont, rowLook.value) <= (float)(w - 46))
            {
                g.setFont (valueFont);
                g.setColour (rowLook.visible ? Theme::getMutedTextColour() : Theme::getFaintTextColour());
                g.drawText (
                    rowLook.value,
                    juce::Rectangle<float> (valueX, (float)lineY, juce::jmax (0.0f, (float)(w - 46) - valueX), 16.0f),
                    juce::Justification::centredLeft, false);
            }
        }
    }

    if (rowLook.subtitle.isNotEmpty())
    {
        g.setFont (smallFont());
        g.setColour (rowLook.done ? Theme::getFaintTextColour() : Theme::getMutedTextColour());
        g.drawText (rowLook.subtitle, textLeft, blockTop + 16 * lineCap, textWidth, 14,
                    juce::Justification::centredLeft, false);
    }

    const bool lit = rowLook.hovered && rowLook.highlightOnHover;
    const auto baseAlpha = lit ? 0.9f : 0.55f;
    const auto dimAlpha = lit ? 0.45f : 0.28f;
    // Icons are centred on the text block, not on the row.
    const auto iconY = (float)blockTop + (float)(blockHeight - 12) / 2.0f;
    const auto drawIcon = [&] (juce::Drawable* icon, int x, float opacity)
    {
        if (icon == nullptr)
            return;
        // A drawable sets its own fill, which drops the graphics opacity, so it takes it too.
        g.setOpacity (opacity);
        icon->drawWithin (g, { (float)x, iconY, 12.0f, 12.0f }, juce::RectanglePlacement::centred, opacity);
    };
    // Icon columns sit at w - 57, w - 39 and w - 20; a hovered zone draws its icon fully opaque.
    drawIcon (rowLook.extraIcon, w - 57, rowLook.hoverZone == ListRowZone::extra ? 1.0f : baseAlpha);
    drawIcon (rowLook.visibilityIcon, w - 39,
              rowLook.hoverZone == ListRowZone::visibility ? 1.0f : (rowLook.visible ? baseAlpha : dimAlpha));
    drawIcon (rowLook.deleteIcon, w - 20, rowLook.hoverZone == ListRowZone::remove ? 1.0f : baseAlpha);
    // Opacity is reset so later painting is not dimmed.
    g.setOpacity (1.0f);
}

void paintChecklistRow (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool done,
                        juce::Rectangle<float> area)
{
    // A done or not-done marker is put before the first line; empty text still gets one line to
    // carry it.
    auto lines = juce::StringArray::fromLines (text);
    if (lines.isEmpty())
        lines.add ({});
    lines.set (
        0, juce::String (done ? juce::CharPointer_UTF8 ("\xe2\x98\x91 ") : juce::CharPointer_UTF8 ("\xe2\x98\x90 ")) +
               lines[0]);

    const auto font = juce::Font (juce::FontOptions (13.0f)).boldened();
    const auto textAlpha = done ? 0.4f : 0.9f;

    g.setColour (colour.withAlpha (0.1f));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (colour.withAlpha (done ? 0.25f : 0.5f));
    // A 3 px bar on the left edge, fainter when done.
    g.fillRoundedRectangle (area.withWidth (3.0f), 1.5f);

    g.setFont (font);
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto x = (int)(area.getX() + 8.0f);
        const auto y = (int)(area.getY() + 5.0f + 16.0f * (float)i);
        g.setColour (colour.withAlpha (textAlpha));
        g.drawText (lines[i], x, y, (int)(area.getWidth() - 12.0f), 16, juce::Justification::centredLeft, false);
        if (done)
        {
            g.setColour (colour.withAlpha (0.5f));
            g.fillRect ((float)x, (float)(y + 8), measureRowText (font, lines[i]), 1.0f);
        }
    }
}

void paintPanelHeader (juce::Graphics& g, const juce::Component& panel, const juce::String& title,
                       std::initializer_list<PanelHeaderIcon> icons)
{
    // The saved state restores clip and opacity when the header is finished.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (panel.getLocalBounds());
    const auto w = panel.getWidth();
    g.setColour (Theme::getSecondaryTextColour());
    g.setFont (juce::Font (juce::FontOptions (12.0f, juce::Font::bold)));
    // The title box is capped at the header height and cannot go negative on a small panel.
    g.drawText (title, 8, 0, juce::jmax (0, w - 16), juce::jmax (0, juce::jmin (panel.getHeight(), panelHeaderHeight)),
                juce::Justification::centredLeft, true);

    // A drawable sets its own fill, which drops the graphics opacity, so it takes it too.
    for (const auto& header : icons)
    {
        if (header.icon == nullptr)
            continue;
        const auto opacity = header.hovered ? 1.0f : 0.8f;
        g.setOpacity (opacity);
        header.icon->drawWithin (g, header.area.toFloat(), juce::RectanglePlacement::centred, opacity);
    }
    g.setOpacity (1.0f);
    g.setColour (Theme::getInkColour().withAlpha (0.03f));
    // A faint divider at the header's bottom edge.
    g.drawHorizontalLine (panelHeaderHeight, 0.0f, (float)w);
}

// The cursor is set on every call; a repaint happens only when row or zone changed.
void moveRowHover (juce::Component& list, juce::int32& hoveredRow, juce::int32& hoverZone, int row, int zone)
{
    list.setMouseCursor (zone != ListRowZone::none ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);
    if (row == hoveredRow && zone == hoverZone)
        return;
    hoveredRow = row;
    hoverZone = zone;
    list.repaint();
}

// Finds the pointer without a mouse event, as after a rebuild: only a source whose component under
// the mouse is this list, at a point inside its bounds, counts.
std::optional<juce::Point<float>> pointerOverRows (const juce::Component& list)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == &list)
        {
            const auto p = list.getLocalPoint (nullptr, source.getScreenPosition());
            if (list.getLocalBounds().toFloat().contains (p))
                return p;
        }
    return std::nullopt;
}
