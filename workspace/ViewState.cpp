#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The camera keeps its pan in pixels, a saved view in workspace units, so that a document
// reopened in a window of another size shows the same part of its workspace.

ViewState WorkspaceView::Impl::captureView() const
{
    ViewState view;
    view.workspace = document.workspaceId();
    view.selection = document.selection();
    view.yaw = camera.yaw;
    view.pitch = camera.pitch;
    view.zoom = camera.zoom;
    view.pivot = camera.pivot;
    view.anchor = camera.anchorId;
    const auto scale = cameraScale (camera.zoom, viewWidth, viewHeight);
    view.panX = camera.panX / scale;
    view.panY = camera.panY / scale;
    return view;
}

void WorkspaceView::Impl::applyDocumentView()
{
    stopTravel();
    resetGesture();
    if (linkMode != LinkMode::none)
        endLinkMode();
    edgeStartId.clear();
    brush.loaded = false;

    // Whatever was remembered belongs to the document shown before.
    cameraMemory.clear();
    camera = CameraState();

    // The opened document has entered its workspace and selected its selection already: the
    // synchronisation below must neither restore a camera nor re-anchor on the selection.
    shownWorkspaceId = document.workspaceId();
    shownRootId = document.rootId();
    pointerInView = false;
    lastPlacement = {};
    placementKnown = false;

    const WorkspaceContents contents (document);
    lastSelectionKind = contents.selection.kind;
    lastSelectionId = contents.selection.id;
    lastSelectionPosition = {};
    if (contents.selection.kind == SelectionKind::inflexion)
        if (auto* child = contents.findChild (contents.selection.id))
            lastSelectionPosition = child->position;

    if (const auto& saved = document.savedView())
    {
        camera.yaw = saved->yaw;
        camera.pitch = saved->pitch;
        camera.zoom = saved->zoom;
        camera.pivot = saved->pivot;
        camera.anchorId = saved->anchor;
        const auto scale = cameraScale (camera.zoom, viewWidth, viewHeight);
        camera.panX = saved->panX * scale;
        camera.panY = saved->panY * scale;
    }

    syncWithDocument();
    pinNearestCallout();
}

void WorkspaceView::Impl::focusSelection()
{
    stopTravel();
    fadeAllHovers();
    resetGesture();
    anchorPivotOnSelection (camera, viewWidth, viewHeight, WorkspaceContents (document));
    camera.panX = 0.0;
    camera.panY = 0.0;
    syncWithDocument();
}

void WorkspaceView::Impl::resetView()
{
    stopTravel();
    fadeAllHovers();
    resetGesture();
    camera = CameraState();
    syncWithDocument();
}

} // namespace quenbarrow
