/*
 * Builds the status-line sentence and the short key chips that tell the user what a click, drag or
 * key does next in the workspace view, from the link mode, the tool, the press in progress and the
 * selection. Both methods check the link mode first, then the tools whose text is fixed. After
 * that, toolHint lets a gesture's own message, a resize or an axis lock replace the sentences of
 * the interact, inflexion, axis and edge tools, and hintChips chooses chips by the selection kind.
 * Neither method changes state, so callers can ask again after every change.
 */
#include "WorkspaceViewImpl.h"

#include <cmath>
#include <cstdio>

namespace quenbarrow
{

namespace
{
    /** Fixed decimals; a value that rounds to zero is shown as zero, never with a minus sign. */
    juce::String fixed (double value, int decimals)
    {
        // The threshold is half a unit in the last shown place: with 2 decimals, -0.004 is below
        // 0.005, becomes 0.0 and prints "0.00" rather than "-0.00".
        if (std::abs (value) < 0.5 * std::pow (10.0, -decimals))
            value = 0.0;
        char text[64];
        // "%.*f" takes the decimal count from the argument list, and the buffer size bounds the
        // write.
        std::snprintf (text, sizeof (text), "%.*f", decimals, value);
        return text;
    }

    // These are the tools whose hint a press in progress may replace; the camera tools and the
    // style painter have already returned.
    bool usesGestureSentences (int tool) noexcept
    {
        return tool == Tool::interact || tool == Tool::inflexion || tool == Tool::axis || tool == Tool::edge;
    }
} // namespace

juce::String WorkspaceView::Impl::toolHint() const
{
    // A link mode outranks every tool, because the next click picks a partner instead of using the
    // tool.
    if (linkMode == LinkMode::linkAxis)
        return "Link Axis: click an axis to project the inspected inflexion onto it. Esc cancels.";
    if (linkMode == LinkMode::linkChiralMirror)
        return "Link Chiral Mirror: click an unpaired sibling to place it at the inverse axis position. Esc cancels.";

    // The tools with fixed sentences return here; every other tool falls through to the press
    // checks.
    switch (tool)
    {
        case Tool::rotate:
            return "Rotate: left-drag to orbit around the selected inflexion or grid pivot.";
        case Tool::pan:
            return "Pan: left-drag to move the view without changing its pivot.";
        case Tool::zoom:
            return "Zoom: left-drag upward to zoom in, downward to zoom out.";
        case Tool::stylePainter:
            // Whether the brush is loaded picks the sentence, and it names the two Escape steps
            // that the key handler takes in that order.
            return brush.loaded ? "Style Paint: click an axis, edge or inflexion to paint the loaded style. Esc drops "
                                  "the brush; Esc again returns to Interact."
                                : "Style Paint: click an axis, edge or inflexion to pick up its colour and line style.";
        default:
            break;
    }

    if (usesGestureSentences (tool))
    {
        // A message set by the running gesture wins over the generic sentences below.
        if (press.gestureMessage.isNotEmpty())
            return press.gestureMessage;
        if (press.resizing)
            return "Resize: drag right/up to enlarge, left/down to shrink. Release Cmd/Ctrl to move; the inner "
                   "workspace stays unchanged.";
        // axisLock is checked to lie in 0..2 before it indexes "XYZ", so a lock of 1 reads "Locked
        // to Y"; -1 means no lock.
        if (dragMode == DragMode::freeMove && press.axisLock >= 0 && press.axisLock <= 2)
            return juce::String ("Locked to ") + "XYZ"[press.axisLock] +
                   ": press it again to release, or another axis key to switch.";
    }

    switch (tool)
    {
        case Tool::edge:
            return edgeStartId.isNotEmpty()
                       ? "Edge: click a second inflexion to complete the connection. Esc or empty space cancels."
                       : "Edge: click an inflexion to start a connection, then click a second to join them.";
        case Tool::axis:
            return "Axis: click or drag away from the origin to choose a direction on the highlighted ring; the "
                   "marked end is positive. Near-right-angle aims snap square to existing axes.";
        case Tool::inflexion:
        {
            // Without a valid ghost there is nothing to insert, so the placement rule is shown
            // instead.
            if (!ghost.valid)
                return "Inflexion: choose an unoccupied point at least 0.45 inside the boundary on the "
                       "origin-centred slice.";
            // Example: a ghost on an axis at 0.25 reads "Axis position 0.250", and its coordinates
            // follow with 2 decimals each.
            const auto where =
                ghost.axisId.isNotEmpty() ? "Axis position " + fixed (ghost.axisPosition, 3) : "Free placement";
            return "Inflexion: click the ghost to insert. " + where + "  (" + fixed (ghost.position.x, 2) + ", " +
                   fixed (ghost.position.y, 2) + ", " + fixed (ghost.position.z, 2) + ")";
        }
        // Reached by interact and by any tool number not handled above.
        default:
            return "Interact: drag to move; Cmd/Ctrl-drag to resize; drag an axis to turn it. Drag empty space to "
                   "rotate the view; Cmd/Ctrl-drag zooms, Shift-drag pans. X/Y/Z locks a free move to X, Y or Z. "
                   "Double-click a child to enter. A click on empty space sets the orbit pivot.";
    }
}

juce::StringArray WorkspaceView::Impl::hintChips() const
{
    // Both link modes show the same chips.
    if (linkMode != LinkMode::none)
        return { "Click: Pick", "Esc: Cancel" };

    switch (tool)
    {
        case Tool::inflexion:
            return { "Click: Place" };
        case Tool::axis:
            return { "Drag: Draw" };
        case Tool::edge:
            return edgeStartId.isNotEmpty() ? juce::StringArray{ "Click: Join", "Esc: Cancel" }
                                            : juce::StringArray{ "Click: Start" };
        case Tool::stylePainter:
            return brush.loaded ? juce::StringArray{ "Click: Apply", "Esc: Drop brush" }
                                : juce::StringArray{ "Click: Pick up" };
        case Tool::pan:
            return { "Drag: Pan", "Shift-wheel: Pan" };
        case Tool::zoom:
            return { "Drag: Zoom", "Cmd/Ctrl-wheel: Zoom" };
        case Tool::rotate:
            return { "Drag: Rotate", "Wheel: Rotate" };
        default:
            break;
    }

    // Only interact, or an unlisted tool number, gets here, so the chips follow what is selected.
    const auto& selection = document.selection();
    if (selection.kind == SelectionKind::axis)
        return { "Drag: Turn", "Empty drag: Rotate" };
    // A selected inflexion can be moved only when it is not the entered workspace itself;
    // selecting that node leaves only the camera chips.
    if (selection.kind == SelectionKind::inflexion && selection.id != document.workspaceId())
        return { "Drag: Move",  "Cmd/Ctrl: Resize",    "Shift: Gather",
                 "X Y Z: Lock", "Double-click: Enter", "Empty drag: Rotate" };
    if (selection.kind == SelectionKind::inflexion)
        return { "Drag: Rotate", "Cmd/Ctrl: Zoom", "Shift: Pan" };
    return { "Click: Select", "Drag: Rotate", "Cmd/Ctrl: Zoom", "Shift: Pan" };
}

} // namespace quenbarrow
