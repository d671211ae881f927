#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The breadcrumb row arrives with its own change; until then it stays empty.

WorkspaceView::Impl::BreadcrumbToken::BreadcrumbToken (const juce::String& name, bool current, bool ellipsis)
    : juce::Button (name), isCurrent (current), isEllipsis (ellipsis)
{
}

void WorkspaceView::Impl::BreadcrumbToken::paintButton (juce::Graphics&, bool, bool) {}

void WorkspaceView::Impl::syncBreadcrumb() {}

void WorkspaceView::Impl::makeBreadcrumbToken (const juce::String&, int, bool, bool, const juce::String&) {}

} // namespace quenbarrow
