#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// Hover picking, the placement ghost, the axis aim and the callout animations arrive with
// their own change. Until then nothing is hovered, no ghost is valid and no callout runs;
// these keep only what the rest of the view relies on.

void WorkspaceView::Impl::updateHover (juce::Point<float> point, bool)
{
    lastPointer = point;
}

GhostPlacement WorkspaceView::Impl::updateGhost (juce::Point<float>)
{
    return {};
}

void WorkspaceView::Impl::stepHoverAnimations (double) {}

void WorkspaceView::Impl::fadeAllHovers()
{
    pointerInside = false;
    updateAnimationTimer();
}

void WorkspaceView::Impl::updateHoverCallouts (double)
{
    updateAnimationTimer();
}

void WorkspaceView::Impl::pinNearestCallout() {}

} // namespace quenbarrow
