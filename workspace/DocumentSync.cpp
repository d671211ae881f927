/*
 * Keeps the workspace view in step with the document and schedules its redraws. documentChanged
 * cancels gestures and travel that a change affects, then syncWithDocument reconciles state per
 * document and per workspace: link mode, the Edge tool's start, a remembered camera for each
 * workspace, the pivot's anchor, hover and status. Scene builds are coalesced: rebuildScene marks
 * the scene out of date and triggers one async update, and buildPendingScene copies the view's
 * state into SceneInputs, builds a Scene and swaps it in under sceneMutex. timerCallback advances
 * travel and hover animations and deletes closed pickers and retired tokens, and
 * updateAnimationTimer stops the timer when none of these remain.
 */
#include "WorkspaceViewImpl.h"

#include <algorithm>

namespace quenbarrow
{

namespace
{
    /** A travel takes this long, whatever its number of legs. */
    constexpr double travelMilliseconds = 500.0;
    /** Points closer than this count as the same place. */
    constexpr double samePlace = 1e-6;

    const char* const edgeOnSliceSentence =
        "Rotate view to move on this edge-on slice; Cmd/Ctrl-drag can still resize.";

    // The gestures that edit an element: both moves and the axis turn; isMove leaves out the turn.
    bool isMoveOrTurn (int dragMode) noexcept
    {
        return dragMode == DragMode::moveAlongAxis || dragMode == DragMode::freeMove || dragMode == DragMode::axisTurn;
    }

    bool isMove (int dragMode) noexcept
    {
        return dragMode == DragMode::moveAlongAxis || dragMode == DragMode::freeMove;
    }

    bool isWorkspaceChild (const Document& document, const juce::String& id)
    {
        auto* node = document.findNode (id);
        // True only for an existing node whose parent is the current workspace, excluding the
        // workspace itself.
        return node != nullptr && node->parent == document.workspaceId() && node->id != document.workspaceId();
    }
} // namespace

void WorkspaceView::Impl::documentChanged()
{
    // A move or turn whose element changed elsewhere is cancelled; the gesture's own edits are not.
    if (isMoveOrTurn (dragMode) && !ownEditGuard)
        resetGesture();
    // Travel is kept while travelEntering is set; any other document change stops it.
    if (!travelEntering)
        stopTravel();
    syncWithDocument();
}

void WorkspaceView::Impl::syncWithDocument()
{
    // The 3-D area leaves out rightInset on the right; both sizes are kept at least 1, even for an
    // unsized component.
    viewWidth = std::max (1, owner.getWidth() - rightInset);
    viewHeight = std::max (1, owner.getHeight());

    syncBreadcrumb();

    if (shownRootId != document.rootId())
    {
        // Another document: nothing remembered of the previous one applies.
        if (linkMode != LinkMode::none)
            endLinkMode();
        cameraMemory.clear();
        shownRootId = document.rootId();
        // With shownWorkspaceId cleared, workspaceChanged is true below and no camera is stored
        // for the old document; the emptied cameraMemory then gives a default CameraState.
        shownWorkspaceId.clear();
    }

    // Link mode also ends when the current workspace is no longer the one it started in, or its
    // child no longer qualifies.
    if (linkMode != LinkMode::none &&
        (linkWorkspaceId != document.workspaceId() || !isLinkEligible (linkMode, linkChildId)))
        endLinkMode();

    // An edge start deleted or undone away would make the next click's refusal name the wrong
    // reason; the Edge tool starts over.
    const bool edgeStartGone = edgeStartId.isNotEmpty() && !isWorkspaceChild (document, edgeStartId);
    if (edgeStartGone)
        edgeStartId.clear();

    const bool workspaceChanged = shownWorkspaceId != document.workspaceId();
    if (workspaceChanged)
    {
        // Hover animations and pointer state refer to the old workspace's children, so they are
        // cleared on entering another one.
        hoverAnimations.clear();
        pointerInside = false;
        // The camera of the workspace being left is stored under its id and restored when that
        // workspace is shown again.
        if (shownWorkspaceId.isNotEmpty())
            cameraMemory[shownWorkspaceId] = camera;
        shownWorkspaceId = document.workspaceId();
        const auto remembered = cameraMemory.find (shownWorkspaceId);
        camera = remembered != cameraMemory.end() ? remembered->second : CameraState();
        resetGesture();
        pointerInView = false;
        lastPlacement = {};
        placementKnown = false;
    }

    {
        const WorkspaceContents contents (document);
        const auto selection = contents.selection;
        // Stays at the origin for a selection that is not an inflexion or whose child is missing;
        // comparing positions within 1e-6 makes a moved selected inflexion count as a changed
        // selection too.
        Vec3 selectedPosition;
        if (selection.kind == SelectionKind::inflexion)
            if (auto* child = contents.findChild (selection.id))
                selectedPosition = child->position;

        const bool selectionChanged = selection.kind != lastSelectionKind || selection.id != lastSelectionId ||
                                      !withinDistance (selectedPosition, lastSelectionPosition, samePlace);
        // Within one workspace a new selection moves the pivot onto it; after a workspace change
        // the restored camera is left as it was.
        if (!workspaceChanged && selectionChanged)
            anchorPivotOnSelection (camera, viewWidth, viewHeight, contents);

        const auto& workspace = contents.workspace;
        // An anchored pivot follows its inflexion: with the anchor gone or the workspace childless
        // the pivot returns to the centre with an empty anchor, and when the anchor has moved the
        // pivot moves with it; keepScreen keeps the picture still in both cases.
        if (camera.anchorId.isNotEmpty())
        {
            auto* anchor = contents.findChild (camera.anchorId);
            if (anchor == nullptr || workspace.children.empty())
                setPivot (camera, viewWidth, viewHeight, workspace, {}, true, {});
            else if (!withinDistance (camera.pivot, anchor->position, samePlace))
                setPivot (camera, viewWidth, viewHeight, workspace, anchor->id, true, anchor->position);
        }

        // An empty workspace always pivots at its centre.
        if (!contents.workspaceHasContent() && !withinDistance (camera.pivot, {}, samePlace))
            setPivot (camera, viewWidth, viewHeight, workspace, {}, true, {});

        // Remembered so that the next sync can tell whether the selection changed.
        lastSelectionKind = selection.kind;
        lastSelectionId = selection.id;
        lastSelectionPosition = selectedPosition;
    }

    if (placementKnown)
        refreshLastPlacement();

    // With the pointer in view, hover is recomputed at its last position without touching the
    // status; otherwise all hover results are cleared.
    if (pointerInView)
    {
        updateHover (lastPointer, false);
    }
    else
    {
        ghost = {};
        hoverInflexionId.clear();
        hoverAxisId.clear();
        hoverEdgeId.clear();
        axisAimValid = false;
    }

    updateHoverCallouts (now());

    // Falls back to the tool hint when nothing is shown, after a workspace change, or when the
    // Edge tool's start was dropped.
    if (statusSentence.isEmpty() || workspaceChanged || edgeStartGone)
        setStatus (toolHint());

    rebuildScene();
}

void WorkspaceView::Impl::setStatus (const juce::String& requested)
{
    // A renderer failure outranks every other sentence; the starting notice does not.
    const bool rendererFailed = rendererStatus.isNotEmpty() && !rendererStatus.startsWith ("Starting");
    const auto shown = rendererFailed ? rendererStatus : requested;
    // An unchanged sentence causes no callback and no rebuild.
    if (shown == statusSentence)
        return;

    statusSentence = shown;
    if (owner.onStatusChanged)
        owner.onStatusChanged (statusSentence);
    rebuildScene();
}

void WorkspaceView::Impl::handleAsyncUpdate()
{
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        // Copied under sceneMutex, the lock the pending status is read with; an empty status then
        // shows the tool hint instead.
        rendererStatus = pendingRendererStatus;
    }
    setStatus (rendererStatus.isNotEmpty() ? rendererStatus : toolHint());
    rebuildScene();
}

void WorkspaceView::Impl::timerCallback()
{
    ++timerTicks;
    // Closed pickers and retired breadcrumb tokens are deleted here, one tick after they were
    // removed.
    closedDepthPickers.clear();
    retiredBreadcrumbTokens.clear();

    const auto nowMs = now();
    if (travel.has_value())
    {
        // When the travel time is up the travel ends, and a target queued during it, read before
        // stopTravel, starts a new travel.
        if (nowMs >= travel->startMs + travelMilliseconds)
        {
            const auto queued = pendingTravelTarget;
            stopTravel();
            if (queued.isNotEmpty())
                travelTo (queued);
        }
        // The scene is rebuilt each tick during travel, since buildPendingScene takes the
        // interpolated camera from now().
        rebuildScene();
    }
    else
    {
        // Without travel only hovers and overlays advance; requestFrame repaints without
        // rebuilding the scene.
        stepHoverAnimations (nowMs);
        rebuildOverlays();
        requestFrame();
    }

    updateAnimationTimer();
}

void WorkspaceView::Impl::updateAnimationTimer()
{
    // The drag pulse counts only during an active move press once it has a start time (pulseStart
    // not negative); hovers count until every one is shown.
    const bool pulseRunning = press.pressActive && isMove (dragMode) && pulseStart >= 0.0;
    const bool hoverRunning = std::any_of (hoverAnimations.begin(), hoverAnimations.end(),
                                           [] (const HoverAnimation& h) { return h.phase != HoverPhase::shown; });
    // Closed depth pickers and replaced breadcrumb tokens are deleted by the next tick, so they
    // need one even when nothing animates.
    const bool needed = travel.has_value() || pulseRunning || hoverRunning || !closedDepthPickers.empty()
                        || !retiredBreadcrumbTokens.empty();

    // startTimerHz is called only when the timer is stopped, so a running timer is not restarted.
    if (!needed)
        stopTimer();
    else if (!isTimerRunning())
        startTimerHz (60);
}

void WorkspaceView::Impl::applyResizeModifier (const juce::ModifierKeys& modifiers)
{
    // Acts only during a press on a target, while it is pending or moving; Ctrl sets resizing, and
    // nothing happens when resizing already matches.
    if (!press.pressActive || press.dragTargetId.isEmpty() || !(dragMode == DragMode::pending || isMove (dragMode)))
        return;

    const bool control = modifiers.isCtrlDown();
    if (control == press.resizing)
        return;

    const WorkspaceContents contents (document);
    auto* target = contents.findChild (press.dragTargetId);
    if (target == nullptr)
        return;

    // Re-based on the current state, so that switching never makes the inflexion jump.
    press.resizing = control;
    press.startRadius = target->radius;
    press.startPosition = target->position;
    press.startAxisPosition = target->axisPosition;
    press.referencePosition = press.lastDragPosition;
    // The grab point is taken again where the last drag position meets the gesture's slice; on an
    // edge-on slice the old grab point stays.
    if (const auto hit = cameraView().intersectSlice (press.slice, press.lastDragPosition.toDouble(), 0.0))
        press.grabPoint = *hit;

    // Axis-bound targets move along their axis, others freely; without Ctrl and with moves not
    // allowed the mode falls back to pending, and the edge-on sentence becomes the gesture
    // message.
    dragMode = target->axisId.isNotEmpty() ? DragMode::moveAlongAxis : DragMode::freeMove;
    if (!control && !press.moveAllowed)
        dragMode = DragMode::pending;
    press.gestureMessage.clear();

    if (isMove (dragMode))
    {
        // The pulse starts once the target's fading callout has gone.
        pulseStart = now();
        // Matches the drawing-off rate of a whole ring per 500 ms: head 1 and tailFrom 0.4 at
        // phaseStart t put the pulse start at t + 300 ms.
        for (auto& hover : hoverAnimations)
            if (hover.id == target->id && hover.phase == HoverPhase::drawingOff)
                pulseStart = std::max (pulseStart, hover.phaseStart + (hover.head - hover.tailFrom) * 500.0);
        updateAnimationTimer();
    }

    if (!press.resizing && !press.moveAllowed)
        press.gestureMessage = edgeOnSliceSentence;

    setStatus (toolHint());
}

void WorkspaceView::Impl::rebuildScene()
{
    // Every request is counted, but only the first since the last build triggers an async update;
    // later ones are served by that same build.
    ++sceneRequests;
    if (sceneOutOfDate)
        return;
    sceneOutOfDate = true;
    pendingSceneBuild.triggerAsyncUpdate();
}

void WorkspaceView::Impl::PendingSceneBuild::handleAsyncUpdate()
{
    impl.buildPendingScene();
}

std::shared_ptr<const Scene> WorkspaceView::Impl::currentScene()
{
    // Any pending build runs first, so the caller gets the Scene for the current state.
    buildPendingScene();
    const std::lock_guard<std::mutex> lock (sceneMutex);
    return scene;
}

void WorkspaceView::Impl::requestFrame()
{
    // While a build is pending, that build repaints when done.
    if (sceneOutOfDate)
        return;
    owner.repaint();
    context.triggerRepaint();
}

void WorkspaceView::Impl::buildPendingScene()
{
    if (!sceneOutOfDate)
        return;
    // Clearing the flag and cancelling the async update stops a build done directly, as from
    // currentScene, from running again.
    sceneOutOfDate = false;
    pendingSceneBuild.cancelPendingUpdate();

    SceneInputs inputs;
    inputs.viewWidth = viewWidth;
    inputs.viewHeight = viewHeight;
    inputs.camera = camera;
    // During travel the scene uses the interpolated camera and the travel's own selection and
    // hover.
    if (travel.has_value())
        inputs.travel = SceneTravel{ interpolateTravelCamera (now()),
                                     travel->selection, travel->hoverInflexionId };
    inputs.colours = SceneColours::fromTheme();
    inputs.rendererStatus = rendererStatus;
    inputs.tool = tool;
    inputs.linkMode = linkMode;
    inputs.pointerInView = pointerInView;
    inputs.hoverInflexionId = hoverInflexionId;
    inputs.hoverAxisId = hoverAxisId;
    inputs.hoverEdgeId = hoverEdgeId;
    inputs.ghost = ghost;
    inputs.axisAim = axisAim;
    inputs.axisAimValid = axisAimValid;
    inputs.edgeStartId = edgeStartId;
    inputs.dragMode = dragMode;
    inputs.axisLock = press.axisLock;
    inputs.moved = press.moved;
    inputs.editedInGesture = press.editedInGesture;
    inputs.resizing = press.resizing;
    inputs.gestureSlice = press.slice;
    inputs.axisLabels = axisLabels;
    inputs.edgeLabels = edgeLabels;

    // The Scene is built outside the lock; only the swap holds sceneMutex.
    auto built = buildScene (WorkspaceContents (document), inputs);
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        scene.swap (built);
    }
    // The previous Scene goes outside the lock; the render thread may still hold it.
    built.reset();
    ++scenesBuilt;

    rebuildOverlays();
    owner.repaint();
    context.triggerRepaint();
    sceneReadyMs = juce::Time::getMillisecondCounterHiRes();
}

} // namespace quenbarrow
