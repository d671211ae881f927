/*
 * Paints and lays out the small rounded overlay components over the workspace, and animates the
 * sidebar's slide. FloatingBar, DoneBar and HintBar share one pill painter and one inset
 * rectangle, so all three get the same rounded fill and margin. HintBar measures its chips with
 * the same 12-point font it draws them in, so getPreferredWidth matches what paint lays out.
 * SidebarSlide moves one float, fraction, from its current value toward 0 or 1 and calls the
 * caller's frame and done callbacks. The overlay scrim passes a mouse press on to its onClick.
 */
#include "FloatingBars.h"

#include "MainComponentImpl.h"

#include "kit/Theme.h"

#include <array>

namespace quenbarrow
{

namespace
{
    constexpr auto hintSeparator = "  |  ";

    juce::Font hintFont()
    {
        return juce::Font (juce::FontOptions (12.0f));
    }

    // Measures a string's laid-out width in the hint font; paint and getPreferredWidth both use
    // it, so the drawn text and the requested width agree.
    float textWidth (const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (hintFont(), text, 0.0f, 0.0f);
        // The last argument counts whitespace, so the separator's leading and trailing spaces add
        // to the width.
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    void paintPill (juce::Component& c, juce::Graphics& g)
    {
        // Inset by half a pixel on each side; jmax stops a component under one pixel wide or tall
        // from giving a negative size.
        const auto area = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, (float)c.getWidth() - 1.0f),
                                                  juce::jmax (0.0f, (float)c.getHeight() - 1.0f));
        g.setColour (Theme::getFloatingFillColour().withMultipliedAlpha (Theme::getFloatingOpacity()));
        // A corner radius of half the height makes both ends fully round; a 42-pixel bar gets 21.
        g.fillRoundedRectangle (area, (float)c.getHeight() * 0.5f);
    }

    juce::Rectangle<int> innerArea (const juce::Component& c)
    {
        // 8 pixels off left and right and 6 off top and bottom, clamped at 0: a 72 by 42 bar
        // leaves 56 by 30.
        return { 8, 6, juce::jmax (0, c.getWidth() - 16), juce::jmax (0, c.getHeight() - 12) };
    }
} // namespace

FloatingBar::FloatingBar() = default;
FloatingBar::~FloatingBar() = default;

void FloatingBar::paint (juce::Graphics& g)
{
    paintPill (*this, g);
}

void FloatingBar::resized()
{
    auto inner = innerArea (*this);
    // The view set has only two buttons, so its third slot is null and the loop skips it.
    const std::array<LedToolButton*, 3> shown =
        viewButtonsOnly ? std::array<LedToolButton*, 3>{ &focusButton, &resetViewButton, nullptr }
                        : std::array<LedToolButton*, 3>{ &menuButton, &undoButton, &redoButton };
    for (auto* b : shown)
        if (b != nullptr)
            b->setBounds (inner.removeFromLeft (juce::jmin (28, inner.getWidth())));
}

DoneBar::DoneBar() = default;
DoneBar::~DoneBar() = default;

void DoneBar::paint (juce::Graphics& g)
{
    paintPill (*this, g);
}

void DoneBar::resized()
{
    const auto inner = innerArea (*this);
    doneButton.setBounds (inner);
    // The done button fills the inner area and the delete button is a 30-pixel strip centred in
    // it, so the two overlap; for an 84-wide bar the strip starts at 8 + (68 - 30) / 2 = 27.
    deleteButton.setBounds (inner.getX() + (inner.getWidth() - 30) / 2, inner.getY(), 30, inner.getHeight());
}

HintBar::HintBar() = default;
HintBar::~HintBar() = default;

void HintBar::paint (juce::Graphics& g)
{
    paintPill (*this, g);
    g.setFont (hintFont());
    // With no chips only the empty pill is drawn.
    if (chips.isEmpty())
        return;

    const auto text = Theme::getPrimaryTextColour();
    // Text starts 14 pixels in, half of the 28 that getPreferredWidth adds.
    float x = 14.0f;
    auto draw = [&] (const juce::String& s, float alpha)
    {
        const int left = juce::roundToInt (x);
        g.setColour (text.withMultipliedAlpha (alpha));
        // The box runs to the bar's right edge, at least one pixel wide, and text that overflows
        // it is cut with an ellipsis.
        g.drawText (s, juce::Rectangle<int> (left, 0, juce::jmax (1, getWidth() - left), getHeight()),
                    juce::Justification::centredLeft, true);
        // Advances x by the measured width so the next chip or separator starts where this one
        // ends.
        x += textWidth (s);
    };
    for (int i = 0; i < chips.size(); ++i)
    {
        // Chips are drawn at 0.8 alpha and the separators between them, never after the last, at
        // 0.3.
        draw (chips[i], 0.8f);
        if (i + 1 < chips.size())
            draw (hintSeparator, 0.3f);
    }
}

int HintBar::getPreferredWidth() const
{
    if (chips.isEmpty())
        return 0;
    // n chips need n - 1 separators: chips 40, 50 and 60 wide with a 20-wide separator give 40 +
    // 150 = 190, and 218 after the padding.
    float width = (float)(chips.size() - 1) * textWidth (hintSeparator);
    for (const auto& chip : chips)
        width += textWidth (chip);
    return juce::jmax (0, juce::roundToInt (width) + 28);
}

SidebarSlide::SidebarSlide (juce::Component& owner) : animatorUpdater (&owner) {}

SidebarSlide::~SidebarSlide() = default;

// The callbacks are replaced on every call, so a new slide takes over the frame and done callbacks
// of one still running.
void SidebarSlide::slideTo (bool open, std::function<void()> frame, std::function<void()> done)
{
    onFrame = std::move (frame);
    onDone = std::move (done);
    const float target = open ? 1.0f : 0.0f;

    // Already at the target: no animator is built and done runs at once.
    if (juce::approximatelyEqual (fraction, target))
    {
        fraction = target;
        if (onDone)
            onDone();
        return;
    }

    // A running animator is detached first; fraction stays wherever it had reached, and the new
    // slide starts from there.
    if (animator.has_value())
    {
        animatorUpdater.removeAnimator (*animator);
        animator.reset();
    }

    animator = juce::ValueAnimatorBuilder{}
                   .withDurationMs ((double)durationMs)
                   .withEasing (juce::Easings::createCubicBezier (0.16f, 1.0f, 0.3f, 1.0f))
                   .withOnStartReturningValueChangedCallback (
                       [this, target]
                       {
                           // The start is read when the animator starts, not when it is built.
                           const float start = fraction;
                           return [this, start, target] (float v)
                           {
                               // Linear blend between start and target by the eased progress v:
                               // from 0.25 toward 1 at v = 0.5 gives 0.625.
                               fraction = start + (target - start) * v;
                               if (onFrame)
                                   onFrame();
                           };
                       })
                   .build();

    animatorUpdater.addAnimator (*animator,
                                 [this, target]
                                 {
                                     // On completion fraction snaps exactly to the target before
                                     // done runs.
                                     fraction = target;
                                     if (onDone)
                                         onDone();
                                 });
    animator->start();
}

MainComponent::Impl::OverlayScrim::OverlayScrim() = default;
MainComponent::Impl::OverlayScrim::~OverlayScrim() = default;

void MainComponent::Impl::OverlayScrim::mouseDown (const juce::MouseEvent&)
{
    // Any press calls onClick if it is set; nothing else is done with the event.
    if (onClick)
        onClick();
}

void MainComponent::Impl::OverlayScrim::paint (juce::Graphics& g)
{
    // Covers its whole bounds with the theme's shadow colour, dimming what lies behind.
    g.fillAll (Theme::getShadowColour (2.0f));
}

} // namespace quenbarrow
