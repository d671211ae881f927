#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The pointer gestures of the tools arrive with their own change; until then the view takes
// no pointer input.
void WorkspaceView::mouseMove (const juce::MouseEvent&) {}
void WorkspaceView::mouseEnter (const juce::MouseEvent&) {}
void WorkspaceView::mouseExit (const juce::MouseEvent&) {}
void WorkspaceView::mouseDown (const juce::MouseEvent&) {}
void WorkspaceView::mouseDrag (const juce::MouseEvent&) {}
void WorkspaceView::mouseUp (const juce::MouseEvent&) {}
void WorkspaceView::mouseDoubleClick (const juce::MouseEvent&) {}

void WorkspaceView::Impl::resetGesture()
{
    pulseStart = -1.0;
    document.cancelCoalescing();
    press.dragTargetId.clear();
    press.gestureMessage.clear();
    press.pressedCalloutId.clear();
    dragMode = DragMode::none;
    press.resizing = false;
    press.moveAllowed = false;
    press.axisLock = -1;
    press.heldLockKey = 0;
    press.editedInGesture = false;
    press.pressActive = false;
}

} // namespace quenbarrow
