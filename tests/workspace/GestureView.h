#pragma once

#include "EventPath.h"

#include "ViewTestSupport.h"
#include "support/document/DocumentFixtures.h"

namespace quenbarrow::test
{

/** The small document in a shown 800 x 600 view that has drawn its first frame, with events
    through its window, the document's changes reported to the view and the view's clock
    stopped, so no hover callout ever appears under a press. */
struct GestureView
{
    GestureView() : shown (fixture.document, 800, 600), events (shown.view)
    {
        fixture.document.onChanged = [this] { shown.view.documentChanged(); };
        shown.view.onLinkModeChanged = [this] { ++linkModeChanges; };
        shown.impl().clock = [this] { return clockMs; };
        drawn = shown.waitUntilDrawn();
    }

    ~GestureView() { fixture.document.onChanged = nullptr; }

    WorkspaceView::Impl& impl() { return shown.impl(); }
    Document& document() { return fixture.document; }
    const InflexionNode& node (const juce::String& id) { return *fixture.document.findNode (id); }
    juce::String status() const { return shown.view.getStatusText(); }

    /** Where a workspace point is on screen now. */
    juce::Point<float> onScreen (Vec3 p) { return impl().cameraView().worldToScreen (p).toFloat(); }
    juce::Point<float> centreOf (const juce::String& id) { return onScreen (node (id).position); }

    /** Where the pointer meets the free-move slice of the entered workspace. */
    Vec3 onMoveSlice (juce::Point<float> p)
    {
        const auto hit =
            impl().cameraView().intersectSlice (frameSlice (document().currentWorkspaceNode()), p.toDouble(), 0.0);
        return hit ? *hit : Vec3{ 1e9, 1e9, 1e9 };
    }

    /** True when nothing can be picked at the point. */
    bool isEmptyAt (juce::Point<float> p)
    {
        const auto view = impl().cameraView();
        const WorkspaceContents contents (document());
        return pickInflexion (view, contents, p.toDouble()).isEmpty() &&
               pickAxis (view, contents.workspace, p.toDouble()).axis == nullptr &&
               pickEdge (view, contents, p.toDouble()) == nullptr;
    }

    SmallDocument fixture;
    ShownView shown;
    EventPath events;
    double clockMs = 1.0e6;
    int linkModeChanges = 0;
    bool drawn = false;
};

} // namespace quenbarrow::test
