/*
 * Lists the model's snapshots in a scrolling panel. Content::rebuild flattens each snapshot into a
 * main row followed by indented layer rows, stacking their y positions, and paint draws each main
 * row and its layers as one rounded card. Mouse handlers find the row with rowAt and the zone with
 * ListRowZone::at. On a main row a click calls a host callback, or toggles or removes the snapshot
 * through the model after pushing an undo state; on a layer row only the visibility zone acts. The
 * model's notification reaches annotationsChanged, which rebuilds the rows, so Row data lasts only
 * until the next change.
 */
#include "SnapshotsPanel.h"

#include "ListRowPainting.h"
#include "PanelIcons.h"

namespace
{
const juce::Colour hotDeleteColour{ 0xffff6b6bu };
const juce::String separator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));

// Mid, and any source not listed, shows as "M".
juce::String channelLabel (AnnotationModel::Snapshot::Source source)
{
    using Source = AnnotationModel::Snapshot::Source;
    switch (source)
    {
        case Source::left:
            return "L";
        case Source::right:
            return "R";
        case Source::side:
            return "S";
        case Source::stereo:
            return "St";
        case Source::mid:
        default:
            return "M";
    }
}

// A stroke with no note is named by the span of its points.
juce::String strokeText (const AnnotationModel::Stroke& stroke)
{
    return stroke.note.isNotEmpty() ? stroke.note : strokeSpanText (stroke.points);
}

// Both are needed: a band count with no magnitudes counts as no RTA.
bool hasRta (const AnnotationModel::Snapshot& s)
{
    return s.bandCount > 0 && !s.bandMagnitudes.empty();
}

// The noun gets an "s" for every count but one, so 0 gives "0 drawings" and 1 gives "1 drawing".
juce::String counted (size_t count, const char* noun)
{
    return juce::String ((int)count) + " " + noun + (count == 1 ? "" : "s");
}

// Every kind other than the snapshot's own row is a layer under it.
bool isLayer (const SnapshotsPanel::Row& row)
{
    return row.kind != SnapshotsPanel::RowKind::snapshot;
}

/** The layer's own flag; an index that names nothing counts as set. */
bool* layerFlag (const SnapshotsPanel::Row& row)
{
    // The row must carry a snapshot; rebuild sets one on every row it makes.
    auto& s = *row.snapshot;
    using Kind = SnapshotsPanel::RowKind;
    switch (row.kind)
    {
        case Kind::fftLayer:
            return &s.fftLayerVisible;
        case Kind::rtaLayer:
            return &s.rtaLayerVisible;
        case Kind::stroke:
            return juce::isPositiveAndBelow (row.index, (int)s.strokes.size()) ? &s.strokes[(size_t)row.index].visible
                                                                               : nullptr;
        case Kind::meter:
            return juce::isPositiveAndBelow (row.index, (int)s.meters.size()) ? &s.meters[(size_t)row.index].visible
                                                                              : nullptr;
        case Kind::snapshot:
        default:
            return &s.visible;
    }
}
} // namespace

// The channel always comes first, then only the parts the snapshot holds: a mid snapshot with
// magnitudes and one meter gives "M", "FFT" and "1 meter", joined by the separator.
juce::String SnapshotsPanel::summaryOf (const AnnotationModel::Snapshot& s)
{
    juce::StringArray parts;
    parts.add (channelLabel (s.source));
    if (!s.fftMagnitudes.empty())
        parts.add ("FFT");
    if (hasRta (s))
        parts.add (juce::String (s.bandCount) + "-band RTA");
    if (!s.strokes.empty())
        parts.add (counted (s.strokes.size(), "drawing"));
    if (!s.meters.empty())
        parts.add (counted (s.meters.size(), "meter"));
    return parts.joinIntoString (separator);
}

// The range is floored at zero when drMax is below drMin; a level of -12.4 with drMin -20 and
// drMax -11.6 gives "-12 dB" and a range of 8.4, shown as 8.
juce::String SnapshotsPanel::meterValueOf (const SnapshotMeter& meter)
{
    return juce::String (juce::roundToInt (meter.level)) + " dB" + separator + "DR " +
           juce::String (juce::roundToInt (juce::jmax (0.0f, meter.drMax - meter.drMin))) + " dB";
}

//==============================================================================
SnapshotsPanel::Content::Content (SnapshotsPanel& ownerPanel) : owner (ownerPanel)
{
    // Icons start in the current secondary colour; paint rebuilds them when the theme changes it.
    buildIcons (Theme::getSecondaryTextColour());
    // Clicks go to this component itself and not to any child.
    setInterceptsMouseClicks (true, false);
}

void SnapshotsPanel::Content::buildIcons (juce::Colour colour)
{
    iconColour = colour;
    visibleIcon = createPanelEyeIcon (colour);
    hiddenIcon = createPanelHiddenIcon (colour);
    downloadIcon = createPanelDownloadIcon (colour);
    deleteIcon = createPanelDeleteIcon (colour);
    // The hot delete icon has a fixed colour that no theme changes, so it is built only once.
    if (deleteIconHot == nullptr)
        deleteIconHot = createPanelDeleteIcon (hotDeleteColour);
}

void SnapshotsPanel::Content::resized()
{
    rebuild();
}

void SnapshotsPanel::Content::rebuild()
{
    // clearQuick keeps the array's storage for the rows about to be added again.
    rows.clearQuick();
    // A width of at least 1 keeps wrapping from working against an unsized component.
    const auto width = juce::jmax (1, getWidth());
    int y = 0;

    for (auto* s : owner.model.snapshots)
    {
        Row main;
        main.y = y;
        main.kind = RowKind::snapshot;
        main.lines = wrapNoteText (s->note, width, true, -1);
        // Sixteen pixels a wrapped line plus 28 for the subtitle and padding: a two-line note
        // gives 60, and an empty note still counts one line.
        main.height = 16 * juce::jmax (1, main.lines.size()) + 28;
        main.subtitle = summaryOf (*s);
        main.snapshot = s;
        rows.add (main);
        y += main.height;

        // y is captured by reference, so each layer row starts where the one before it ends.
        const auto addLayer = [&] (RowKind kind, const juce::String& text, int index)
        {
            Row row;
            row.y = y;
            row.kind = kind;
            row.lines = wrapNoteText (text, width, false, 22);
            // One line gives a layer row 22 pixels tall.
            row.height = 16 * juce::jmax (1, row.lines.size()) + 6;
            row.snapshot = s;
            row.index = index;
            rows.add (row);
            y += row.height;
        };

        // Layer rows must directly follow their main row, because cardOf finds a card by walking
        // over consecutive layer rows.
        if (!s->fftMagnitudes.empty())
            addLayer (RowKind::fftLayer, "FFT", -1);
        if (hasRta (*s))
            addLayer (RowKind::rtaLayer, "RTA" + separator + juce::String (s->bandCount) + " bands", -1);
        // The index ties the row to its stroke or meter, so layerFlag and paint can look it up
        // again.
        for (size_t k = 0; k < s->strokes.size(); ++k)
            addLayer (RowKind::stroke, strokeText (s->strokes[k]), (int)k);
        for (size_t k = 0; k < s->meters.size(); ++k)
        {
            const auto& meter = s->meters[k];
            addLayer (RowKind::meter, meter.note.isNotEmpty() ? meter.note : formatFrequency (meter.freq), (int)k);
        }
    }

    // When the height changes, setSize calls resized, which runs rebuild once more; that second
    // pass finds the size unchanged and stops.
    setSize (width, juce::jmax (1, y));

    // Rows may have moved under a still pointer, so the hover is worked out again from where the
    // pointer is now.
    hoveredRow = -1;
    if (const auto pointer = pointerOverRows (*this))
        hoveredRow = rowAt (pointer->y);
    if (hoveredRow < 0)
        hoverZone = 0;
}

int SnapshotsPanel::Content::rowAt (float y) const
{
    // A linear scan over half-open spans: y equal to a row's bottom belongs to the next row, and y
    // past the last row gives -1.
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        if (y >= (float)row.y && y < (float)(row.y + row.height))
            return i;
    }
    return -1;
}

juce::Range<int> SnapshotsPanel::Content::cardOf (int row) const
{
    // An index outside the rows gives an empty range, which paint treats as no card hovered.
    if (!juce::isPositiveAndBelow (row, rows.size()))
        return {};
    // With rows snapshot, layer, layer, snapshot, row 2 walks back to 0 and forward to 3, giving
    // the range 0 to 3.
    int start = row;
    while (start > 0 && isLayer (rows.getReference (start)))
        --start;
    int end = start + 1;
    while (end < rows.size() && isLayer (rows.getReference (end)))
        ++end;
    return { start, end };
}

void SnapshotsPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);
    int zone = ListRowZone::none;
    if (row >= 0)
    {
        zone = ListRowZone::at (e.position.x, getWidth(), true);
        // Layer rows expose only their eye icon, so any other zone over a layer is shown as no
        // zone.
        if (isLayer (rows.getReference (row)) && zone != ListRowZone::visibility)
            zone = ListRowZone::none;
    }
    moveRowHover (*this, hoveredRow, hoverZone, row, zone);
}

void SnapshotsPanel::Content::mouseExit (const juce::MouseEvent&)
{
    moveRowHover (*this, hoveredRow, hoverZone, -1, ListRowZone::none);
}

void SnapshotsPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // The second click of a double-click is left to mouseDoubleClick, so it does not toggle or
    // remove a second time.
    if (e.getNumberOfClicks() > 1)
        return;
    const auto index = rowAt (e.position.y);
    if (index < 0)
        return;

    // The notification rebuilds the rows, so nothing of the row is used after it.
    auto& panel = owner;
    auto& model = panel.model;
    const auto row = rows[index];
    if (row.snapshot == nullptr)
        return;
    auto& snapshot = *row.snapshot;
    const auto zone = ListRowZone::at (e.position.x, getWidth(), true);

    if (!isLayer (row))
    {
        if (zone == ListRowZone::extra)
        {
            if (panel.onSnapshotDownloadClicked)
                panel.onSnapshotDownloadClicked (snapshot);
        }
        else if (zone == ListRowZone::visibility)
        {
            // The undo state is pushed before the flag flips, so undoing restores the old
            // visibility.
            model.pushUndoState();
            snapshot.visible = !snapshot.visible;
            model.notifyListeners();
        }
        else if (zone == ListRowZone::remove)
        {
            // The id is read before the undo push and the removal, which then find the snapshot by
            // id rather than through the reference.
            const auto id = snapshot.id;
            model.pushUndoState();
            if (removeRecord (model.snapshots, id))
                model.notifyListeners();
            // The host hears of a delete click even when no record was removed.
            if (panel.onSnapshotDeleted)
                panel.onSnapshotDeleted();
        }
        else if (panel.onSnapshotClicked)
        {
            panel.onSnapshotClicked (snapshot);
        }
        return;
    }

    // On a layer row, a press outside the visibility zone does nothing.
    if (zone == ListRowZone::visibility)
    {
        model.pushUndoState();
        // A null flag means the index names no stroke or meter; nothing flips, but the undo state
        // and notification still happen.
        if (auto* flag = layerFlag (row))
            *flag = !*flag;
        model.notifyListeners();
    }
}

void SnapshotsPanel::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowAt (e.position.y);
    if (index < 0)
        return;
    const auto& row = rows.getReference (index);
    // Only a main row opens, and the rightmost 60 pixels are left out of the double-click.
    if (!isLayer (row) && row.snapshot != nullptr && e.position.x <= (float)(getWidth() - 60) &&
        owner.onSnapshotDoubleClicked)
        owner.onSnapshotDoubleClicked (*row.snapshot);
}

void SnapshotsPanel::Content::paint (juce::Graphics& g)
{
    const auto secondary = Theme::getSecondaryTextColour();
    // Icons are rebuilt only when the theme's secondary colour differs from the one they were last
    // drawn in.
    if (secondary != iconColour)
        buildIcons (secondary);

    const auto width = getWidth();
    // The hovered card is found once, so every main row in it can be lit, whichever of its rows
    // the pointer is over.
    const auto hoveredCard = cardOf (hoveredRow);
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        auto& snapshot = *row.snapshot;
        // Only the hovered row passes its zone on; every other row paints with zone 0.
        const auto zone = i == hoveredRow ? hoverZone : 0;

        ListRowSpec rowLook;
        rowLook.y = row.y;
        rowLook.height = row.height;
        rowLook.width = width;
        rowLook.done = false;
        rowLook.showCheckbox = false;
        rowLook.drawCard = false;
        rowLook.lines = &row.lines;
        rowLook.hoverZone = zone;

        if (!isLayer (row))
        {
            const auto card = cardOf (i);
            const auto& last = rows.getReference (card.getEnd() - 1);
            // The card spans from its main row's top to its last layer's bottom, inset 4 pixels at
            // the sides and 2 at the top and bottom: a main row at 0 with height 44 and one layer
            // of 22 gives y 2 and height 62.
            const juce::Rectangle<float> cardArea (4.0f, (float)row.y + 2.0f, (float)width - 8.0f,
                                                   (float)(last.y + last.height - row.y) - 4.0f);
            const bool lit = hoveredCard.getLength() > 0 && hoveredCard.getStart() == card.getStart();
            g.setColour (Theme::getRowBackgroundColour());
            g.fillRoundedRectangle (cardArea, 6.0f);
            // The divider colour is painted over the background fill to lighten the hovered card.
            if (lit)
            {
                g.setColour (Theme::getDividerColour());
                g.fillRoundedRectangle (cardArea, 6.0f);
            }

            rowLook.hovered = lit;
            rowLook.visible = snapshot.visible;
            rowLook.colour = Theme::getInkColour();
            rowLook.indent = 0;
            rowLook.highlightOnHover = true;
            rowLook.subtitle = row.subtitle;
            rowLook.visibilityIcon = (snapshot.visible ? visibleIcon : hiddenIcon).get();
            // The delete icon turns to its hot colour while the pointer is on the remove zone.
            rowLook.deleteIcon = (zone == ListRowZone::remove ? deleteIconHot : deleteIcon).get();
            rowLook.extraIcon = downloadIcon.get();
        }
        else
        {
            const auto* flag = layerFlag (row);
            // A layer looks visible only when its own flag is set and its snapshot is visible; an
            // unresolved index counts as set.
            const bool own = flag == nullptr || *flag;
            rowLook.hovered = false;
            rowLook.indent = 14;
            rowLook.highlightOnHover = false;
            rowLook.colour = Theme::getInkColour().withAlpha (0.7f);
            rowLook.visibilityIcon = (own ? visibleIcon : hiddenIcon).get();
            rowLook.visible = own && snapshot.visible;

            // The meter's value text is shown only when its index is still inside the snapshot's
            // meters.
            if (row.kind == RowKind::meter && juce::isPositiveAndBelow (row.index, (int)snapshot.meters.size()))
            {
                const auto& meter = snapshot.meters[(size_t)row.index];
                rowLook.value = meterValueOf (meter);
            }
        }
        paintListRow (g, rowLook);
    }
}

//==============================================================================
SnapshotsPanel::SnapshotsPanel (AnnotationModel& m) : ChromePanel (1), model (m), content (*this)
{
    buildHeaderIcons (Theme::getSecondaryTextColour());
    // The viewport is told not to own the content, which is a member of this panel.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::getDividerColour());
    addAndMakeVisible (viewport);
    // The listener is removed in the destructor, so the model holds no pointer to a destroyed
    // panel.
    model.listeners.add (this);
}

SnapshotsPanel::~SnapshotsPanel()
{
    model.listeners.remove (this);
}

void SnapshotsPanel::buildHeaderIcons (juce::Colour colour)
{
    iconColour = colour;
    visibleIcon = createPanelEyeIcon (colour);
    hiddenIcon = createPanelHiddenIcon (colour);
}

void SnapshotsPanel::resized()
{
    // The header height is capped at the panel's height, so a very short panel gives the viewport
    // zero height, not a negative one.
    viewport.setBounds (getLocalBounds().withTrimmedTop (juce::jmin (panelHeaderHeight, getHeight())));
    // The full width: the scroll bar lies over the right margin, where no row draws.
    content.setSize (getWidth(), content.getHeight());
    // Rows are wrapped again at the new width, even when setSize left the content's size
    // unchanged.
    content.rebuild();
}

void SnapshotsPanel::paintContent (juce::Graphics& g)
{
    const auto secondary = Theme::getSecondaryTextColour();
    if (secondary != iconColour)
        buildHeaderIcons (secondary);

    // The header eye shows the model's snapshotsVisible flag, not the visibility of any one
    // snapshot.
    paintPanelHeader (
        g, *this, "Snapshots",
        { { (model.snapshotsVisible ? visibleIcon : hiddenIcon).get(), eyeArea(), visibilityIconHovered } });
}

void SnapshotsPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto overEye = eyeArea().contains (e.position.toInt());
    setMouseCursor (overEye ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Repaint only when the hover state over the eye actually changes.
    if (overEye != visibilityIconHovered)
    {
        visibilityIconHovered = overEye;
        repaint();
    }
}

void SnapshotsPanel::mouseExit (const juce::MouseEvent&)
{
    if (visibilityIconHovered)
    {
        visibilityIconHovered = false;
        repaint();
    }
}

void SnapshotsPanel::mouseDown (const juce::MouseEvent& e)
{
    if (eyeArea().contains (e.position.toInt()))
    {
        // The panel passes on the wished value and leaves the model's flag for the host to set.
        if (onSnapshotsVisibilityToggled)
            onSnapshotsVisibilityToggled (!model.snapshotsVisible);
        repaint();
    }
}

void SnapshotsPanel::themeChanged()
{
    repaint();
    // The scroll bar thumb takes the new theme's ink colour at 6% opacity.
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::getInkColour().withAlpha (0.06f));
    content.repaint();
    repaint();
}

void SnapshotsPanel::annotationsChanged()
{
    // Snapshots or their layers may have changed, so rows and their snapshot pointers are built
    // afresh.
    content.rebuild();
    content.repaint();
    repaint();
}
