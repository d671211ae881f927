/*
 * Routes the view's wheel, trackpad magnify and key events to its implementation. There, wheel and
 * magnify act as instant camera gestures, and keys handle Escape, focus and axis locks. Each
 * camera gesture first runs cancelForCameraGesture, which stops a travel and any press, then
 * changes the camera, then runs finishCameraGesture to bring placement, hover and the scene up to
 * date with the new view. During a free move the lock key being held is remembered, so that key
 * repeat does not toggle the lock, and keyWentUp forgets it.
 */
#include "WorkspaceViewImpl.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    /** The wheel orbits as a drag of this many pixels per unit, and pans this many. */
    constexpr float orbitPixelsPerWheelUnit = 100.0f;
    constexpr double panPixelsPerWheelUnit = 180.0;
    /** A vertical wheel delta this small counts as none, so a sideways wheel still zooms. */
    constexpr float negligibleWheel = 1e-4f;
    // A projection closer than this to the current position counts as no move, so no document edit
    // is made.
    constexpr double samePoint = 1e-10;

    /** The frame direction a key locks to, or -1. */
    int lockIndexForKey (int upperCaseKey) noexcept
    {
        // The indices 0, 1 and 2 are the frame directions that frameDirection takes and the
        // letters that toolHint shows.
        switch (upperCaseKey)
        {
            case 'X':
                return 0;
            case 'Y':
                return 1;
            case 'Z':
                return 2;
            default:
                return -1;
        }
    }
} // namespace

void WorkspaceView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    impl->wheelMove (e.mods, wheel.deltaX, wheel.deltaY);
}

void WorkspaceView::mouseMagnify (const juce::MouseEvent&, float scaleFactor)
{
    impl->magnify (scaleFactor);
}

bool WorkspaceView::keyPressed (const juce::KeyPress& key)
{
    return impl->handleKey (key);
}

bool WorkspaceView::keyStateChanged (bool isKeyDown)
{
    // Any key release clears the held lock key; returning false leaves the event to other
    // listeners.
    if (!isKeyDown)
        impl->keyWentUp();
    return false;
}

void WorkspaceView::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Cmd/Ctrl switches a move in progress between moving and resizing.
    impl->applyResizeModifier (modifiers);
    impl->rebuildScene();
}

//==============================================================================
void WorkspaceView::Impl::cancelForCameraGesture()
{
    // Stopping the travel first means the camera changed next is the live one.
    stopTravel();
    fadeAllHovers();
    resetGesture();
}

void WorkspaceView::Impl::finishCameraGesture()
{
    // A known placement is recomputed after the camera change.
    if (placementKnown)
        refreshLastPlacement();
    // The hover is tested again at the last pointer position, because other geometry may now lie
    // under it.
    if (pointerInView)
        updateHover (lastPointer, true);
    rebuildScene();
}

void WorkspaceView::Impl::wheelMove (const juce::ModifierKeys& mods, float deltaX, float deltaY)
{
    cancelForCameraGesture();

    if (mods.isCommandDown())
    {
        // The vertical delta is preferred, but a sideways-only wheel (|deltaY| at most 1e-4) zooms
        // by deltaX. The factor is e^(2d) clamped to e^±2, so d = 0.5 zooms by about 2.72.
        const double d = std::abs (deltaY) > negligibleWheel ? deltaY : deltaX;
        // At most e^2 per event, however fast the wheel turns.
        zoomBy (2.0 * d < -2.0 ? std::exp (-2.0) : std::exp (std::min (2.0 * d, 2.0)));
    }
    else if (mods.isShiftDown())
    {
        // Shift pans 180 pixels per wheel unit on each axis, so a delta of 0.1 moves the view 18
        // pixels.
        camera.panX += panPixelsPerWheelUnit * deltaX;
        camera.panY += panPixelsPerWheelUnit * deltaY;
    }
    else
    {
        // An unmodified wheel orbits as a drag of 100 pixels per unit would.
        const float orbitX = orbitPixelsPerWheelUnit * deltaX;
        const float orbitY = orbitPixelsPerWheelUnit * deltaY;
        orbitBy (orbitX, orbitY);
    }

    finishCameraGesture();
}

void WorkspaceView::Impl::magnify (float scaleFactor)
{
    cancelForCameraGesture();
    zoomBy (scaleFactor);
    finishCameraGesture();
}

//==============================================================================
bool WorkspaceView::Impl::handleKey (const juce::KeyPress& key)
{
    // Hovers fade and a frame is requested for every key, even one that is then returned as
    // unhandled.
    fadeAllHovers();
    rebuildOverlays();
    requestFrame();

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Each Escape undoes one level: the link mode, the edge start or the brush, then the tool.
        if (linkMode != LinkMode::none)
        {
            // Beginning the "none" link mode ends the current one.
            beginLink (LinkMode::none, {});
        }
        else if (tool == Tool::edge && edgeStartId.isNotEmpty())
        {
            edgeStartId.clear();
            // The status is refreshed so the "second inflexion" sentence goes away.
            syncWithDocument();
            setStatus (toolHint());
        }
        else if (tool == Tool::stylePainter && brush.loaded)
        {
            brush.loaded = false;
            syncWithDocument();
            setStatus (toolHint());
        }
        else
        {
            // When no earlier level is left, Escape returns to Interact.
            setTool (Tool::interact);
        }
        return true;
    }

    const auto mods = key.getModifiers();
    // With Shift or Alt held, no key is handled here, not even F or a lock key.
    if (mods.isShiftDown() || mods.isAltDown())
        return false;

    const auto letter = (int)juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)key.getKeyCode());
    // F works with or without Cmd/Ctrl; the lock keys below need Cmd/Ctrl up.
    if (letter == 'F')
    {
        focusSelection();
        return true;
    }

    if (mods.isCommandDown())
        return false;

    const auto lock = lockIndexForKey (letter);
    // A lock key acts only during an active free move that is not a resize.
    if (lock < 0 || !press.pressActive || dragMode != DragMode::freeMove || press.resizing)
        return false;

    // A held key repeats; only a fresh press toggles.
    if (press.heldLockKey == letter)
        return true;
    press.heldLockKey = letter;

    {
        // The guard is set only for the edits below and goes back to its earlier value when this
        // scope ends.
        const juce::ScopedValueSetter<bool> guard (ownEditGuard, true);
        // Pressing the locked axis again releases the lock and leaves the inflexion where it is.
        if (press.axisLock == lock)
        {
            press.axisLock = -1;
        }
        else
        {
            press.axisLock = lock;
            const auto a = frameDirection (document.currentWorkspaceNode(), lock);
            const auto p0 = press.startPosition;
            if (auto* node = document.findNode (press.dragTargetId))
            {
                // Projects the position onto the line through the drag start: with the start at
                // (0,0,0), the node at (1,2,0) and the X lock taken as (1,0,0), the target is
                // (1,0,0).
                const auto projected = p0 + dot (node->position - p0, a) * a;
                if (!withinDistance (projected, node->position, samePoint) &&
                    document.moveInflexion (press.dragTargetId, projected))
                {
                    press.editedInGesture = true;
                    document.pullEdgePartners (false);
                }
            }
        }
    }

    // The scene, the overlays and the status are all refreshed, so the "Locked to" hint appears or
    // goes away.
    syncWithDocument();
    rebuildOverlays();
    requestFrame();
    setStatus (toolHint());
    rebuildScene();
    return true;
}

void WorkspaceView::Impl::keyWentUp()
{
    press.heldLockKey = 0;
}

} // namespace quenbarrow
