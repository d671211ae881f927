#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The depth picker's rows, keys and painting arrive with its own change. Closing one is here
// already: a closed picker is never deleted inside its own handlers, but detached and deleted
// by the next timer tick, which updateAnimationTimer guarantees.

void WorkspaceView::Impl::DepthPicker::mouseMove (const juce::MouseEvent&) {}
void WorkspaceView::Impl::DepthPicker::mouseExit (const juce::MouseEvent&) {}
void WorkspaceView::Impl::DepthPicker::mouseUp (const juce::MouseEvent&) {}
void WorkspaceView::Impl::DepthPicker::paint (juce::Graphics&) {}
bool WorkspaceView::Impl::DepthPicker::keyPressed (const juce::KeyPress&)
{
    return false;
}
void WorkspaceView::Impl::DepthPicker::focusLost (FocusChangeType) {}

void WorkspaceView::Impl::showDepthPicker() {}

void WorkspaceView::Impl::dismissDepthPicker()
{
    if (openDepthPicker == nullptr)
        return;

    owner.removeChildComponent (openDepthPicker.get());
    closedDepthPickers.push_back (std::move (openDepthPicker));
    updateAnimationTimer();
}

} // namespace quenbarrow
