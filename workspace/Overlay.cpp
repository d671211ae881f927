#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The 2-D overlay (callouts, labels, movement guide, renderer notice) arrives with its own
// change; until then the OpenGL frame shows through unpainted.

// Runs on the render thread while the message thread is locked (component painting): it
// may only copy shared pointers under sceneMutex and must never wait for the render thread.
void WorkspaceView::paint (juce::Graphics&) {}

void WorkspaceView::Impl::rebuildOverlays() {}

juce::String WorkspaceView::Impl::pickCallout (juce::Point<float>) const
{
    return {};
}

} // namespace quenbarrow
