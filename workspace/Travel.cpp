#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// Travel between depths arrives with its own change. Until then no travel starts; stopping
// one is here already, as most operations of the view begin with it.

bool WorkspaceView::Impl::travelTo (const juce::String&)
{
    return false;
}

void WorkspaceView::Impl::stopTravel()
{
    // The live camera already holds the target workspace's camera: the view jumps to the end.
    travel.reset();
    pendingTravelTarget.clear();
    updateAnimationTimer();
}

FrameCamera WorkspaceView::Impl::interpolateTravelCamera (double) const
{
    return FrameCamera::still (camera, document.workspaceId());
}

CameraState WorkspaceView::Impl::makeTravelKeyframe (const juce::String& workspaceId) const
{
    const auto remembered = cameraMemory.find (workspaceId);
    return remembered != cameraMemory.end() ? remembered->second : CameraState();
}

} // namespace quenbarrow
