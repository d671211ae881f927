/*
 * Builds the scrolling help page from a fixed table of articles, each made of a title, a key hint,
 * a gesture line and a body. The outer component sizes its Pages child to the viewport width minus
 * the scroll bar. Pages::layoutForWidth turns each article into text layouts, chooses one, two or
 * three columns, and splits the articles, in table order, so that the tallest column is as short
 * as possible. The resulting positions are cached per width, and paint only draws the cached
 * layouts.
 */
#include "ControlsReference.h"

#include "kit/Theme.h"

namespace quenbarrow
{

namespace
{
    // A title and its key hint share one header row; the gesture line and body go beneath it in
    // one layout.
    struct Entry
    {
        const char* title;
        const char* keys;
        const char* gesture;
        const char* body;
    };

    const Entry controlsReferenceTable[] = {
        { "Interact Tool", "Q", "Click: Select   Drag: Rotate   Cmd/Ctrl: Zoom   Shift: Pan",
          "Esc in the workspace returns here. Click an inflexion or axis to select. Left-drag a free inflexion on its "
          "dynamic XZ slice, a linked inflexion along its axis, or an axis to rotate it around the slice "
          "circumference. A press decides once what the whole drag means: on a widget it edits, on empty space it "
          "navigates the camera. An edge, having no drag of its own, yields drags to the camera but still selects on "
          "a click. A camera drag sweeping over widgets never disturbs them. During a free drag, X, Y or Z locks the "
          "move to that frame direction and lays the grid along it; press the same key to release. Connected "
          "inflexions give through their edges as you drag: a plain drag lets the neighbourhood follow elastically "
          "against the shape captured at mouse-down, while Shift-drag shrinks the edges and gathers neighbours toward "
          "the inflexion you hold. The first three plotted axes name X, Y and Z; unplotted companions are implied, and "
          "before any axis the housing inflexion's own direction serves as X. Axis rotation carries its attached "
          "inflexions without changing their values. Double-click an inflexion to enter. Leave returns one level; the "
          "breadcrumb jumps to any ancestor." },
        { "Pan, Zoom and Rotate", "W  R  E",
          "Drag: Pan, Zoom or Rotate   Wheel: Rotate   Shift-wheel: Pan   Cmd/Ctrl-wheel: Zoom",
          "Each tool locks the left-drag to its own navigation; Interact also navigates by dragging empty space, with "
          "the same modifiers. On touch, one finger on empty space rotates, two fingers drag to pan and pinch to zoom. "
          "Right-click does not navigate. F centres your selection without changing zoom; H resets the view to the "
          "local origin." },
        { "Inflexion Tool", "Cmd/Ctrl+1", "Click: Place",
          "Places on the camera-oriented XZ slice through the workspace origin. Rotate the view to change its "
          "orientation. During a drag, the slice also passes through the inflexion's starting position and stays "
          "fixed; its grid is visible only while moving an inflexion. If a slice is edge-on, rotate the view before "
          "dragging." },
        { "Snap to Axis", "", "View > Snap to Axis",
          "Places continuously along nearby axes, from -1 to 1 with exact centre 0. Free placement and movement are "
          "continuous; the grid is a visual reference, not a snap target. Dragging a free inflexion does not attach "
          "it: use Link Axis in the inspector. This preference applies across documents." },
        { "Edge and Axis Labels", "", "View > Edge labels   View > Axis labels",
          "The EDGE and AXIS buttons on the left strip also toggle these, naming the connections and polarities of "
          "the entered workspace. Axis labels sign each end + and - at the warped tips. Both preferences apply across "
          "documents." },
        { "Axis Tool", "Cmd/Ctrl+2", "Drag: Draw",
          "Click or drag to choose a diameter around the dynamic slice through the workspace origin. Aims within a "
          "hair of a right angle to an existing axis snap square to it; near-square to two axes, they snap to the "
          "mutual normal. Enter an inflexion to draw axes inside it." },
        { "Edge Tool", "Cmd/Ctrl+3", "Click: Start, then Click: Join   Esc: Cancel",
          "Connects one inflexion to a second with an edge drawn in this workspace. Edges are named, coloured and "
          "styled like axes; select one with the Interact Tool to edit it. A click on empty space also cancels a "
          "pending edge. Deleting an inflexion removes the edges that touched it." },
        { "Style Painter", "P", "Click: Pick up, then Click: Apply   Esc: Drop brush",
          "The first click on an axis, edge or inflexion picks up its colour and line style; further clicks paint "
          "that style onto other elements without touching their names or descriptions. Each painted element is one "
          "undo step. Esc again returns to Interact." },
        { "Open, Import and Export", "Cmd/Ctrl+O",
          "File > Open   File > Import (Shift+Cmd/Ctrl+I)   File > Export (Shift+Cmd/Ctrl+E)",
          "Open makes a file the workspace. Import places it inside the entered inflexion at the last valid placement "
          "point. Export writes the selected inflexion, or the entered one, with all its contents." },
    };

    // Nine articles; the column search below tries each split of this fixed count.
    constexpr int entryCount = (int)std::size (controlsReferenceTable);
    // Vertical space between stacked articles; it is also added to a column's height between
    // articles, though not after the last one.
    constexpr int entryGap = 20;
} // namespace

ControlsReference::ControlsReference()
{
    viewport.setScrollBarsShown (true, false);
    viewport.setViewedComponent (&pages, false);
    addAndMakeVisible (viewport);
}

ControlsReference::~ControlsReference() = default;

void ControlsReference::resized()
{
    viewport.setBounds (getLocalBounds());
    // The vertical bar is always shown, so its thickness is taken from the width before layout;
    // the result is clamped so a tiny viewport never gives a negative width.
    const int inner = juce::jmax (0, viewport.getWidth() - viewport.getScrollBarThickness());
    // The page is at least as tall as the viewport, so short content still fills it.
    pages.setSize (inner, juce::jmax (pages.layoutForWidth (inner), viewport.getHeight()));
}

int ControlsReference::Pages::layoutForWidth (int width)
{
    // Any repeat call with the same width returns the cached height. The colours are read from
    // Theme only when a layout is built, so a cached layout keeps them until the width changes.
    if (width == laidOutWidth)
        return contentHeight;

    items.clear();
    positions.clear();
    laidOutWidth = width;
    // A zero width leaves items and positions empty, so paint draws nothing.
    if (width == 0)
    {
        contentHeight = 0;
        return 0;
    }

    // Gutters are taken out of each column: at width 800 each column is 800/3 - 16 = 250, and with
    // 24 between columns the third ends at 2 * 274 + 250 = 798; at width 600 two columns of 288
    // end at 312 + 288 = 600.
    if (width >= 760)
    {
        columns = 3;
        columnWidth = width / 3 - 16;
    }
    else if (width >= 520)
    {
        columns = 2;
        columnWidth = width / 2 - 12;
    }
    else
    {
        columns = 1;
        columnWidth = width;
    }

    // Title and key hint both use this bold face; the key hint uses it in a muted colour.
    const juce::Font titleFont (juce::FontOptions (13.0f).withStyle ("Bold"));
    const juce::Font plainFont (juce::FontOptions (13.0f));
    const auto maxWidth = (float)columnWidth;

    std::vector<int> heights;
    for (const auto& entry : controlsReferenceTable)
    {
        Item item;

        juce::AttributedString title;
        title.setJustification (juce::Justification::topLeft);
        title.setWordWrap (juce::AttributedString::byWord);
        title.append (entry.title, titleFont, Theme::getSecondaryTextColour());
        item.title.createLayout (title, maxWidth);

        juce::AttributedString keys;
        // Laid out across the full column width but right-justified, so it overlays the title's
        // row on the right.
        keys.setJustification (juce::Justification::topRight);
        keys.setWordWrap (juce::AttributedString::byWord);
        keys.append (entry.keys, titleFont, Theme::getMutedTextColour());
        item.keys.createLayout (keys, maxWidth);

        juce::AttributedString body;
        body.setJustification (juce::Justification::topLeft);
        body.setWordWrap (juce::AttributedString::byWord);
        body.setLineSpacing (2.5f);
        // The gesture line becomes the body's first paragraph through the appended newline.
        body.append (juce::String (entry.gesture) + "\n", plainFont, Theme::getMutedTextColour());
        body.append (entry.body, plainFont, Theme::getTertiaryTextColour());
        item.body.createLayout (body, maxWidth);

        // The header is as tall as the taller of the title and the key hint, in case either wraps.
        item.headHeight = juce::roundToInt (juce::jmax (item.title.getHeight(), item.keys.getHeight()));
        // The 4 is the gap paint leaves between header and body.
        heights.push_back (item.headHeight + juce::roundToInt (item.body.getHeight()) + 4);
        items.push_back (std::move (item));
    }

    // Height of the entries [from, to) stacked in one column.
    auto columnHeight = [&] (int from, int to)
    {
        int total = 0;
        for (int i = from; i < to; ++i)
            total += heights[(size_t)i];
        // For example, three entries of 100, 120 and 80 give 300 + 2 * 20 = 340.
        return total + entryGap * juce::jmax (0, to - from - 1);
    };

    // One column keeps every article in a single stack starting at index 0.
    std::vector<int> starts{ 0 };
    int height = columnHeight (0, entryCount);
    if (columns == 2)
    {
        height = std::numeric_limits<int>::max();
        for (int s = 1; s < entryCount; ++s)
        {
            // Tries every split point and keeps the one whose taller column is shortest; strict <
            // keeps the earliest split on ties.
            const int candidate = juce::jmax (columnHeight (0, s), columnHeight (s, entryCount));
            if (candidate < height)
            {
                height = candidate;
                starts = { 0, s };
            }
        }
    }
    else if (columns == 3)
    {
        height = std::numeric_limits<int>::max();
        // Every pair of split points a < b is tried, giving three non-empty contiguous columns;
        // with nine articles that is 28 candidates.
        for (int a = 1; a < entryCount; ++a)
            for (int b = a + 1; b < entryCount; ++b)
            {
                const int candidate =
                    juce::jmax (columnHeight (0, a), columnHeight (a, b), columnHeight (b, entryCount));
                if (candidate < height)
                {
                    height = candidate;
                    starts = { 0, a, b };
                }
            }
    }

    // Within each column, y restarts at 0, and x steps by a column width plus the 24-pixel gutter.
    positions.resize ((size_t)entryCount);
    for (size_t c = 0; c < starts.size(); ++c)
    {
        const int end = c + 1 < starts.size() ? starts[c + 1] : entryCount;
        int y = 0;
        for (int i = starts[c]; i < end; ++i)
        {
            positions[(size_t)i] = { (int)c * (columnWidth + 24), y };
            y += heights[(size_t)i] + entryGap;
        }
    }

    // The height of the tallest column, which resized uses as the page height unless the viewport
    // is taller.
    contentHeight = juce::jmax (0, height);
    repaint();
    return contentHeight;
}

void ControlsReference::Pages::paint (juce::Graphics& g)
{
    // Bounded by both vectors, so a mismatch between them never reads past either one.
    for (size_t i = 0; i < items.size() && i < positions.size(); ++i)
    {
        const auto& item = items[i];
        const auto p = positions[i].toFloat();
        const auto w = (float)columnWidth;
        item.title.draw (g, { p.x, p.y, w, item.title.getHeight() });
        item.keys.draw (g, { p.x, p.y, w, item.keys.getHeight() });
        // The body starts below the taller header line plus the same 4 pixels used in the height
        // sum.
        item.body.draw (g, { p.x, p.y + (float)item.headHeight + 4.0f, w, item.body.getHeight() });
    }
}

} // namespace quenbarrow
