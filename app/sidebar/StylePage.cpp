/*
 * Draws the Style page's pickers: a row of three style samples and the named colour swatches taken
 * from a fixed 48-entry palette. StyleWell owns its three StyleCells and keeps one selected style,
 * clamped to 0..2. A click marks that cell, then reports the style through onStyleChosen. Each
 * cell draws either a surface disc or a horizontal line, depending on its line flag, using the
 * colour field it reads at paint time. Cells and swatches share the same press tint and selection
 * outline, and neither takes keyboard focus on a click.
 */
#include "StylePage.h"

#include "kit/Theme.h"

namespace quenbarrow
{

const std::array<PaletteEntry, 48> crayonPalette{ {
    { "Salmon", 0xFFFF7E79 },     { "Cantaloupe", 0xFFFFD479 }, { "Banana", 0xFFFFFC79 },
    { "Honeydew", 0xFFD4FB79 },   { "Flora", 0xFF73FA79 },      { "Spindrift", 0xFF73FCD6 },
    { "Ice", 0xFF73FDFF },        { "Sky", 0xFF76D6FF },        { "Orchid", 0xFF7A81FF },
    { "Lavender", 0xFFD783FF },   { "Bubblegum", 0xFFFF85FF },  { "Carnation", 0xFFFF8AD8 },
    { "Maraschino", 0xFFFF2600 }, { "Tangerine", 0xFFFF9300 },  { "Lemon", 0xFFFFFB00 },
    { "Lime", 0xFF8EFA00 },       { "Spring", 0xFF00F900 },     { "Sea Foam", 0xFF00FA92 },
    { "Turquoise", 0xFF00FDFF },  { "Aqua", 0xFF0096FF },       { "Blueberry", 0xFF0433FF },
    { "Grape", 0xFF9437FF },      { "Magenta", 0xFFFF40FF },    { "Strawberry", 0xFFFF2F92 },
    { "Cayenne", 0xFF941100 },    { "Mocha", 0xFF945200 },      { "Asparagus", 0xFF929000 },
    { "Fern", 0xFF4F8F00 },       { "Clover", 0xFF008F00 },     { "Moss", 0xFF009051 },
    { "Teal", 0xFF009193 },       { "Ocean", 0xFF005493 },      { "Midnight", 0xFF011993 },
    { "Eggplant", 0xFF531B93 },   { "Plum", 0xFF942193 },       { "Maroon", 0xFF941751 },
    { "Licorice", 0xFF000000 },   { "Lead", 0xFF212121 },       { "Tungsten", 0xFF424242 },
    { "Iron", 0xFF5E5E5E },       { "Steel", 0xFF797979 },      { "Tin", 0xFF919191 },
    { "Nickel", 0xFF929292 },     { "Aluminum", 0xFFA9A9A9 },   { "Magnesium", 0xFFC0C0C0 },
    { "Silver", 0xFFD6D6D6 },     { "Mercury", 0xFFEBEBEB },    { "Snow", 0xFFFFFFFF },
} };

juce::String styleName (int style, bool line)
{
    static const char* const surfaces[] = { "Glass", "Wire", "Soft" };
    static const char* const lines[] = { "Hairline", "Dashed", "Glow" };
    // Out-of-range styles are clamped, so -1 gives the index-0 name and 5 gives the index-2 name;
    // the arrays are never read outside 0..2.
    const auto s = juce::jlimit (0, 2, style);
    return line ? lines[s] : surfaces[s];
}

namespace
{
    void drawOutline (juce::Graphics& g, juce::Rectangle<float> frame, bool selected, float radius)
    {
        if (selected)
        {
            g.setColour (Theme::getPrimaryTextColour());
            // The inset is half the stroke width, so a 2px stroke centred 1px in stays inside the
            // frame; jmin keeps a frame under 2px wide from being reduced past zero.
            g.drawRoundedRectangle (
                frame.reduced (juce::jmin (1.0f, frame.getWidth() / 2), juce::jmin (1.0f, frame.getHeight() / 2)),
                radius, 2.0f);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.drawRoundedRectangle (
                frame.reduced (juce::jmin (0.5f, frame.getWidth() / 2), juce::jmin (0.5f, frame.getHeight() / 2)),
                radius, 1.0f);
        }
    }

    void drawPressTint (juce::Graphics& g, juce::Rectangle<float> frame, bool highlighted, bool down, float hoverAlpha,
                        float radius)
    {
        // Pressed wins over hover, and an idle button gets no tint at all, leaving the sample
        // untouched.
        if (down)
            g.setColour (juce::Colours::black.withAlpha (0.15f));
        else if (highlighted)
            g.setColour (juce::Colours::white.withAlpha (hoverAlpha));
        else
            return;

        g.fillRoundedRectangle (frame, radius);
    }
} // namespace

StyleCell::StyleCell (int index) : juce::Button ({}), styleIndex (index)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void StyleCell::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The sample radius is half the shorter side less a 9px margin; a 60x40 cell gives r = 20 - 9
    // = 11.
    const float r = 0.5f * juce::jmin (w, h) - 9.0f;
    const float cx = b.getCentreX(), cy = b.getCentreY();

    if (line)
    {
        const juce::Line<float> stroke (x + 12.0f, cy, x + w - 12.0f, cy);

        // Glow lays a wide faint stroke first and then falls through to the solid 2px stroke in
        // the else branch below, so the core sits on top; style 0 gets only that solid stroke.
        if (styleIndex == 2)
        {
            g.setColour (colour.withAlpha (0.22f));
            g.drawLine (stroke, 5.0f);
        }

        if (styleIndex == 1)
        {
            const float dashes[] = { 7.0f, 5.0f };
            g.setColour (colour.withAlpha (0.85f));
            g.drawDashedLine (stroke, dashes, 2, 2.0f);
        }
        else
        {
            g.setColour (colour.withAlpha (0.85f));
            g.drawLine (stroke, 2.0f);
        }
    }
    else if (r > 0.0f) // a cell under 18 pixels has no room for a sample
    {
        const juce::Rectangle<float> disc (cx - r, cy - r, 2 * r, 2 * r);

        if (styleIndex == 1)
        {
            g.setColour (colour.withAlpha (0.1f));
            g.fillEllipse (disc);
            g.setColour (colour.withAlpha (0.45f));
            g.drawEllipse (disc, 1.2f);
            // The two flattened ellipses, 45% of the diameter across one axis, cross inside the
            // disc to give the wire look.
            g.drawEllipse (juce::Rectangle<float> (0.45f * 2 * r, 2 * r).withCentre ({ cx, cy }), 1.0f);
            g.drawEllipse (juce::Rectangle<float> (2 * r, 0.45f * 2 * r).withCentre ({ cx, cy }), 1.0f);
        }
        else
        {
            const bool glass = styleIndex == 0;
            // The radial gradient runs from a point 0.35r up and left of centre out to the centre;
            // glass uses stronger alphas (0.42 to 0.1) than soft (0.34 to 0.04).
            g.setGradientFill (juce::ColourGradient (colour.withAlpha (glass ? 0.42f : 0.34f), cx - 0.35f * r,
                                                     cy - 0.35f * r, colour.withAlpha (glass ? 0.1f : 0.04f), cx, cy,
                                                     true));
            g.fillEllipse (disc);

            if (glass)
            {
                g.setColour (juce::Colours::white.withAlpha (0.5f));
                g.fillEllipse (cx - 0.55f * r, cy - 0.59f * r, 0.4f * r, 0.28f * r);
                g.setColour (colour.withAlpha (0.55f));
                g.drawEllipse (disc, 1.2f);
            }
            else
            {
                g.setColour (colour.withAlpha (0.28f));
                g.drawEllipse (disc, 1.0f);
            }
        }
    }

    // Tint and outline are drawn after the sample so they overlay it; the 2px inset on each side
    // is clamped at zero for tiny cells.
    const juce::Rectangle<float> frame (x + 2, y + 2, juce::jmax (0.0f, w - 4), juce::jmax (0.0f, h - 4));
    drawPressTint (g, frame, highlighted, down, 0.12f, 6.0f);
    drawOutline (g, frame, selected, 6.0f);
}

StyleWell::StyleWell()
{
    for (int i = 0; i < 3; ++i)
    {
        cells[(size_t)i] = std::make_unique<StyleCell> (i);
        auto& cell = *cells[(size_t)i];
        // The well is updated before the callback runs, so onStyleChosen receives selectedStyle,
        // which equals i because i is already within 0..2.
        cell.onClick = [this, i]
        {
            setSelectedStyle (i);
            if (onStyleChosen)
                onStyleChosen (selectedStyle);
        };
        addAndMakeVisible (cell);
        cell.setTooltip (styleName (i, false));
    }
}

void StyleWell::setSelectedStyle (int style)
{
    // Only a click fires onStyleChosen; setting the style here marks cells without reporting
    // anything.
    selectedStyle = juce::jlimit (0, 2, style);

    for (auto& cell : cells)
    {
        const bool mark = cell->styleIndex == selectedStyle;
        if (cell->selected != mark)
        {
            cell->selected = mark;
            cell->repaint();
        }
    }
}

void StyleWell::resized()
{
    // Three cells share the width minus two 8px gaps; a width of 200 gives cells 61 wide at x 0,
    // 69 and 138, and integer division can leave up to 2px unused on the right.
    const int cellWidth = juce::jmax (0, (getWidth() - 16) / 3);
    for (int i = 0; i < 3; ++i)
        cells[(size_t)i]->setBounds (i * (cellWidth + 8), 0, cellWidth, getHeight());
}

PaletteSwatch::PaletteSwatch (const juce::String& name, juce::Colour c) : juce::Button (name), colour (c)
{
    setTooltip (name);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PaletteSwatch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    // The swatch is inset 1px on every side, clamped at zero, and the tint and outline use that
    // same area and corner radius.
    const juce::Rectangle<float> area (b.getX() + 1, b.getY() + 1, juce::jmax (0.0f, b.getWidth() - 2),
                                       juce::jmax (0.0f, b.getHeight() - 2));
    g.setColour (colour);
    g.fillRoundedRectangle (area, 4.0f);
    drawPressTint (g, area, highlighted, down, 0.2f, 4.0f);
    drawOutline (g, area, selected, 4.0f);
}

} // namespace quenbarrow
