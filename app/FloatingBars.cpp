#include "FloatingBars.h"

#include "MainComponentImpl.h"

namespace quenbarrow
{

// The bars' painting and layout land with the window layout work.

FloatingBar::FloatingBar() = default;
FloatingBar::~FloatingBar() = default;
void FloatingBar::paint (juce::Graphics&) {}
void FloatingBar::resized() {}

DoneBar::DoneBar() = default;
DoneBar::~DoneBar() = default;
void DoneBar::paint (juce::Graphics&) {}
void DoneBar::resized() {}

HintBar::HintBar() = default;
HintBar::~HintBar() = default;
void HintBar::paint (juce::Graphics&) {}
int HintBar::getPreferredWidth() const
{
    return 0;
}

SidebarSlide::SidebarSlide (juce::Component& owner) : animatorUpdater (&owner) {}

SidebarSlide::~SidebarSlide() = default;

// The animation lands with the window layout work; until then a slide jumps to its end.
void SidebarSlide::slideTo (bool open, std::function<void()> frame, std::function<void()> done)
{
    onFrame = std::move (frame);
    onDone = std::move (done);
    fraction = open ? 1.0f : 0.0f;
    if (onDone)
        onDone();
}

MainComponent::Impl::OverlayScrim::OverlayScrim() = default;
MainComponent::Impl::OverlayScrim::~OverlayScrim() = default;
// The scrim's click and painting land with the window layout work.
void MainComponent::Impl::OverlayScrim::mouseDown (const juce::MouseEvent&) {}
void MainComponent::Impl::OverlayScrim::paint (juce::Graphics&) {}

} // namespace quenbarrow
