/*
 * A scrolling side panel lists the annotation model's measurements and strokes under section
 * headers and turns clicks on a row's eye, delete or check area into model edits. The panel owns a
 * viewport showing a Content component, whose Row array is rebuilt from the model on every resize
 * and every annotationsChanged call and holds raw pointers into the model's records, so a row is
 * only good until the next rebuild. Each edit pushes an undo state before changing the model.
 * While a max-level source is set, a 10 Hz timer repaints the rows so their level readings stay
 * current.
 */
#include "LayersPanel.h"

#include "ListRowPainting.h"
#include "PanelIcons.h"

namespace
{
// Height of a section header row; paint draws the header label in a box of the same 22 px.
constexpr int sectionHeight = 22;
// Left strip of a stroke row where a single click toggles completed and a double click is ignored.
constexpr int checkAreaWidth = 28;
const juce::Colour hotDeleteColour{ 0xffff6b6bu };

// Sixteen pixels per wrapped line plus 14, never under 44: one line gives 30 and so 44, three
// lines give 62; an empty array counts as one line.
int itemRowHeight (const juce::StringArray& lines)
{
    return juce::jmax (44, 16 * juce::jmax (1, lines.size()) + 14);
}

// A stroke with no note is labelled by text derived from its points.
juce::String strokeText (const AnnotationModel::Stroke& stroke)
{
    return stroke.note.isNotEmpty() ? stroke.note : strokeSpanText (stroke.points);
}

// Shared by hover, click and double click so all three agree on which zone x falls in.
int zoneFor (float x, int w)
{
    return ListRowZone::at (x, w, false);
}
} // namespace

//==============================================================================
LayersPanel::Content::Content (LayersPanel& ownerPanel) : owner (ownerPanel)
{
    // Icons take the current secondary text colour; paint rebuilds them when the theme's colour no
    // longer matches.
    buildIcons (Theme::getSecondaryTextColour());
    setInterceptsMouseClicks (true, false);
}

void LayersPanel::Content::buildIcons (juce::Colour colour)
{
    iconColour = colour;
    visibleIcon = createPanelEyeIcon (colour);
    hiddenIcon = createPanelHiddenIcon (colour);
    deleteIcon = createPanelDeleteIcon (colour);
    // The hot delete icon has a fixed colour, so it is built once and survives later theme
    // rebuilds.
    if (deleteIconHot == nullptr)
        deleteIconHot = createPanelDeleteIcon (hotDeleteColour);
}

void LayersPanel::Content::resized()
{
    // Rows depend on the width, because note text is wrapped to it.
    rebuild();
}

void LayersPanel::Content::rebuild()
{
    rows.clearQuick();
    // At least 1 so wrapping has a positive width before the first layout.
    const auto width = juce::jmax (1, getWidth());
    int y = 0;
    auto& model = owner.model;

    // The -1 inset makes wrapNoteText use its default left inset of 28.
    const auto addItem = [&] (const juce::String& text, AnnotationModel::Measurement* m, AnnotationModel::Stroke* s)
    {
        Row row;
        row.y = y;
        row.lines = wrapNoteText (text, width, false, -1);
        row.height = itemRowHeight (row.lines);
        row.measurement = m;
        row.stroke = s;
        rows.add (row);
        y += row.height;
    };
    const auto addHeader = [&] (const juce::String& text)
    {
        Row row;
        row.y = y;
        row.height = sectionHeight;
        row.isHeader = true;
        row.text = text;
        rows.add (row);
        y += row.height;
    };

    // A section and its header appear only when it has records, so an empty model gives no rows
    // and a height of 1.
    if (!model.measurements.isEmpty())
    {
        addHeader ("Measurement");
        for (auto* m : model.measurements)
            addItem (m->note.isNotEmpty() ? m->note : formatFrequency (m->freq), m, nullptr);
    }
    if (!model.strokes.isEmpty())
    {
        addHeader ("Drawing");
        for (auto* s : model.strokes)
            addItem (strokeText (*s), nullptr, s);
    }

    // The content is as tall as all rows together, so the viewport scrolls over them.
    setSize (width, juce::jmax (1, y));

    // Old indices mean nothing after a rebuild; hover is worked out again from the live pointer so
    // it stays on a row under a still mouse.
    hoveredRow = -1;
    if (const auto pointer = pointerOverRows (*this))
        hoveredRow = rowAt (pointer->y);
    if (hoveredRow < 0)
        hoverZone = 0;
}

// Rows are stored in ascending y, so the scan stops once a row starts below y. With a header at 0
// to 22 and an item at 22 to 66, y = 30 gives 1 and y = 10 gives -1.
int LayersPanel::Content::rowAt (float y) const
{
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        if ((float)row.y > y)
            return -1;
        if (y < (float)(row.y + row.height))
            return row.isHeader ? -1 : i;
    }
    return -1;
}

void LayersPanel::Content::mouseMove (const juce::MouseEvent& e)
{
    const auto row = rowAt (e.position.y);
    // A zone is only worked out over an item row; headers and empty space report none.
    const auto zone = row >= 0 ? zoneFor (e.position.x, getWidth()) : ListRowZone::none;
    moveRowHover (*this, hoveredRow, hoverZone, row, zone);
}

void LayersPanel::Content::mouseExit (const juce::MouseEvent&)
{
    moveRowHover (*this, hoveredRow, hoverZone, -1, ListRowZone::none);
}

void LayersPanel::Content::mouseDown (const juce::MouseEvent& e)
{
    // The second click of a double click must not toggle again; mouseDoubleClick handles it.
    if (e.getNumberOfClicks() > 1)
        return;
    const auto index = rowAt (e.position.y);
    if (index < 0)
        return;

    // The notification rebuilds the rows, so nothing of the row is used after it.
    auto& panel = owner;
    auto& model = panel.model;
    // A copy, so the row's pointers are read before the notification rebuilds the array.
    const auto row = rows[index];
    const auto zone = zoneFor (e.position.x, getWidth());

    if (auto* m = row.measurement)
    {
        if (zone == ListRowZone::visibility)
        {
            model.pushUndoState();
            m->visible = !m->visible;
            model.notifyListeners();
        }
        else if (zone == ListRowZone::remove)
        {
            // The id is taken before removal, since m points into the record being removed.
            const auto id = m->id;
            model.pushUndoState();
            removeRecord (model.measurements, id);
            model.notifyListeners();
            // Called after the notification, when the rows already reflect the deletion.
            if (panel.onItemDeleted)
                panel.onItemDeleted();
        }
        else if (panel.onMeasurementClicked)
        {
            panel.onMeasurementClicked (*m);
        }
    }
    else if (auto* s = row.stroke)
    {
        // The eye is tested first and the check area before the delete zone, so a click in the
        // left 28 px toggles completed unless it is on the eye.
        if (zone == ListRowZone::visibility)
        {
            model.pushUndoState();
            s->visible = !s->visible;
            model.notifyListeners();
        }
        else if (e.position.x < (float)checkAreaWidth)
        {
            // Other views learn of it at their next change.
            model.pushUndoState();
            s->completed = !s->completed;
            if (panel.onStrokeCompletedToggled)
                panel.onStrokeCompletedToggled();
            // No notification was sent, so the rows are not rebuilt and only this component is
            // redrawn.
            repaint();
        }
        else if (zone == ListRowZone::remove)
        {
            const auto id = s->id;
            model.pushUndoState();
            removeRecord (model.strokes, id);
            model.notifyListeners();
            if (panel.onItemDeleted)
                panel.onItemDeleted();
        }
        else if (panel.onStrokeClicked)
        {
            panel.onStrokeClicked (*s);
        }
    }
}

void LayersPanel::Content::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto index = rowAt (e.position.y);
    if (index < 0)
        return;
    const auto row = rows[index];
    // A double click on any icon zone opens nothing, so double clicking the eye only toggles
    // visibility.
    if (zoneFor (e.position.x, getWidth()) != ListRowZone::none)
        return;
    // For strokes the check area is also excluded, matching the single-click toggle there.
    if (row.measurement != nullptr)
    {
        if (owner.onMeasurementDoubleClicked)
            owner.onMeasurementDoubleClicked (*row.measurement);
    }
    else if (row.stroke != nullptr && e.position.x >= (float)checkAreaWidth)
    {
        if (owner.onStrokeDoubleClicked)
            owner.onStrokeDoubleClicked (*row.stroke);
    }
}

void LayersPanel::Content::paint (juce::Graphics& g)
{
    const auto secondary = Theme::getSecondaryTextColour();
    // Theme changes are caught lazily here rather than by a separate callback.
    if (secondary != iconColour)
        buildIcons (secondary);

    const auto width = getWidth();
    const auto clip = g.getClipBounds();
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows.getReference (i);
        // Rows wholly outside the clip are skipped.
        if (row.y + row.height <= clip.getY() || row.y >= clip.getBottom())
            continue;

        if (row.isHeader)
        {
            g.setFont (juce::Font (juce::FontOptions (9.0f, juce::Font::bold)));
            g.setColour (Theme::getInkColour().withAlpha (0.45f));
            g.drawText (row.text.toUpperCase(), 10, row.y, width - 20, 22, juce::Justification::centredLeft, true);
            continue;
        }

        ListRowSpec rowLook;
        rowLook.y = row.y;
        rowLook.height = row.height;
        rowLook.width = width;
        rowLook.indent = 0;
        // Stroke rows show completion by the done look, tint and strike line, not by a checkbox.
        rowLook.showCheckbox = false;
        rowLook.drawCard = true;
        rowLook.highlightOnHover = true;
        rowLook.hovered = i == hoveredRow;
        rowLook.hoverZone = i == hoveredRow ? hoverZone : 0;
        rowLook.lines = &row.lines;
        // The red delete icon is swapped in only while the pointer is over this row's delete zone.
        rowLook.deleteIcon = (rowLook.hoverZone == ListRowZone::remove ? deleteIconHot : deleteIcon).get();

        if (auto* m = row.measurement)
        {
            rowLook.done = false;
            rowLook.visible = m->visible;
            rowLook.colour = m->colour;
            // A source that returns false leaves value empty, so no reading is drawn; a level of
            // -3.2 reads "max -3.20 dB".
            if (owner.maxLevelSource)
            {
                float level = 0.0f;
                if (owner.maxLevelSource (m->freq, level))
                    rowLook.value = "max " + juce::String (level, 2) + " dB";
            }
        }
        else if (auto* s = row.stroke)
        {
            rowLook.done = s->completed;
            rowLook.visible = s->visible;
            rowLook.colour = s->colour;
        }
        rowLook.visibilityIcon = (rowLook.visible ? visibleIcon : hiddenIcon).get();
        paintListRow (g, rowLook);
    }
}

//==============================================================================
LayersPanel::LayersPanel (AnnotationModel& m) : ChromePanel (1), model (m), content (*this)
{
    buildHeaderIcons (Theme::getSecondaryTextColour());
    // False: the viewport does not own the content, which is a member of this panel.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::getDividerColour());
    addAndMakeVisible (viewport);
    // Removed again in the destructor, after the timer is stopped.
    model.listeners.add (this);
}

LayersPanel::~LayersPanel()
{
    stopTimer();
    model.listeners.remove (this);
}

void LayersPanel::buildHeaderIcons (juce::Colour colour)
{
    iconColour = colour;
    visibleIcon = createPanelEyeIcon (colour);
    hiddenIcon = createPanelHiddenIcon (colour);
    refreshIcon = createPanelRefreshIcon (colour);
}

void LayersPanel::setMaxLevelSource (MaxLevelSource source)
{
    maxLevelSource = std::move (source);
    // The timer runs only while a source exists, since readings are only drawn with one.
    if (maxLevelSource)
        startTimerHz (10);
    else
    {
        stopTimer();
        // The refresh icon is not drawn without a source, so its hover flag is cleared.
        refreshIconHovered = false;
    }
    content.repaint();
    repaint();
}

void LayersPanel::timerCallback()
{
    // Only the rows repaint; levels are queried from the source during paint.
    content.repaint();
}

void LayersPanel::resized()
{
    // The viewport sits below the header; jmin keeps its height from going negative on a very
    // short panel.
    viewport.setBounds (getLocalBounds().withTrimmedTop (juce::jmin (panelHeaderHeight, getHeight())));
    // The full width: the scroll bar lies over the right margin, where no row draws.
    content.setSize (getWidth(), content.getHeight());
    // setSize calls resized only when the size changes, so the rebuild is forced here for an
    // unchanged width.
    content.rebuild();
}

void LayersPanel::paintContent (juce::Graphics& g)
{
    const auto secondary = Theme::getSecondaryTextColour();
    if (secondary != iconColour)
        buildHeaderIcons (secondary);

    // Without a source the refresh slot gets a null icon, which paintPanelHeader skips.
    paintPanelHeader (g, *this, "Layers",
                      { { (model.layersVisible ? visibleIcon : hiddenIcon).get(), eyeArea(), visibilityIconHovered },
                        { maxLevelSource ? refreshIcon.get() : nullptr, refreshArea(), refreshIconHovered } });
}

void LayersPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position.toInt();
    const auto overEye = eyeArea().contains (p);
    const auto overRefresh = maxLevelSource && refreshArea().contains (p);
    setMouseCursor (overEye || overRefresh ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // Repaints only when a hover state actually changes.
    if (overEye != visibilityIconHovered || overRefresh != refreshIconHovered)
    {
        visibilityIconHovered = overEye;
        refreshIconHovered = overRefresh;
        repaint();
    }
}

void LayersPanel::mouseExit (const juce::MouseEvent&)
{
    if (visibilityIconHovered || refreshIconHovered)
    {
        visibilityIconHovered = refreshIconHovered = false;
        repaint();
    }
}

void LayersPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position.toInt();
    if (eyeArea().contains (p))
    {
        if (onLayersVisibilityToggled)
            onLayersVisibilityToggled (!model.layersVisible);
        repaint();
    }
    else if (maxLevelSource && refreshArea().contains (p))
    {
        if (onRefreshClicked)
            onRefreshClicked();
        repaint();
    }
}

void LayersPanel::themeChanged()
{
    repaint();
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Theme::getInkColour().withAlpha (0.06f));
    content.repaint();
    repaint();
}

void LayersPanel::annotationsChanged()
{
    // The model changed, so rows and their pointers are rebuilt before repainting.
    content.rebuild();
    content.repaint();
    repaint();
}
