/*
 * Builds and lays out the gallery window. The constructor resets the shared viewport range,
 * creates each registered component through its factory and gives both selectors their ticks.
 * resized splits the area into a right-hand column of side panels, a level bar, a frequency bar
 * and the plot, and stacks the over-plot components on the plot's bounds. Scenes then act through
 * showScene, addSceneComponent and dragSelector, which feeds a selector made-up pointer events.
 * Components are destroyed before the model and range they refer to.
 */
#include "GalleryHost.h"

namespace
{
constexpr int captionHeight = 30;
constexpr int margin = 12;
constexpr int levelBarWidth = 40;
constexpr int frequencyBarHeight = 20;
constexpr int gap = 4;

juce::String frequencyText (float frequency)
{
    // At 1000 Hz and above the label is whole kilohertz with a "k": 2000 gives "2k", 500 gives
    // "500".
    return frequency >= 1000.0f ? juce::String (juce::roundToInt (frequency / 1000.0f)) + "k"
                                : juce::String (juce::roundToInt (frequency));
}

juce::MouseEvent pointerEvent (RangeSelector& selector, juce::Point<float> position, juce::Point<float> downAt,
                               bool buttonDown)
{
    const auto now = juce::Time::getCurrentTime();
    // The selector is both the event and the originating component, with one click; the event
    // counts as dragged once the position differs from where the press began.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &selector, &selector, now,
                             downAt, now, 1, position != downAt);
}
} // namespace

GalleryHost::GalleryHost()
{
    setOpaque (true);
    Theme::addListener (this);
    // Set before the components are created, so those made below start from the reset window.
    range.setFrequencyRange (RangeSelector::resetFrequencyLow, RangeSelector::resetFrequencyHigh);
    range.setLevelRange (RangeSelector::resetLevelLow, RangeSelector::resetLevelHigh);

    addAndMakeVisible (plot);
    for (auto& entry : getGalleryComponents())
    {
        auto component = entry.create (*this);
        // A factory may return null; that entry is then never registered, and findComponent cannot
        // find it.
        if (component == nullptr)
            continue;
        addAndMakeVisible (*component);
        // Added in the registry's sorted order, so later components sit above earlier ones.
        registered.push_back ({ std::move (entry), std::move (component) });
    }
    frequencySelector.setTicks (frequencyTicks());
    levelSelector.setTicks (levelTicks());
    // Added after the registered components, so the selectors sit on top of them.
    addAndMakeVisible (frequencySelector);
    addAndMakeVisible (levelSelector);
}

GalleryHost::~GalleryHost()
{
    Theme::removeListener (this);
    // Components go before the model and the range they refer to.
    sceneComponents.clear();
    registered.clear();
}

juce::Component* GalleryHost::findComponent (const juce::String& name) const
{
    for (const auto& r : registered)
        if (r.entry.name == name)
            return r.component.get();
    return nullptr;
}

void GalleryHost::showScene (const GalleryScene& scene)
{
    caption = scene.name + "  " + scene.caption;
    if (scene.setUp)
        scene.setUp (*this);
    repaint();
}

juce::Component& GalleryHost::addSceneComponent (std::unique_ptr<juce::Component> component,
                                                 juce::Rectangle<int> bounds)
{
    addAndMakeVisible (*component);
    component->setBounds (bounds);
    sceneComponents.push_back (std::move (component));
    return *sceneComponents.back();
}

void GalleryHost::dragSelector (RangeSelector& selector, juce::Point<float> from, juce::Point<float> to)
{
    // Press at the start, eight evenly spaced drags ending exactly at the end point, then release;
    // from (0, 10) to (80, 10) drags through x 10, 20, … 80. Each event keeps the press point as
    // its down position.
    selector.mouseDown (pointerEvent (selector, from, from, true));
    constexpr int steps = 8;
    for (int i = 1; i <= steps; ++i)
        selector.mouseDrag (pointerEvent (selector, from + (to - from) * ((float)i / steps), from, true));
    selector.mouseUp (pointerEvent (selector, to, from, false));
}

std::vector<RangeSelector::Tick> GalleryHost::frequencyTicks()
{
    // Most steps of every decade; the bar leaves out the labels that would collide.
    std::vector<RangeSelector::Tick> ticks;
    // The decade 10 gives 20, 30, 40, 50, 60 and 80; the decade 10000 gives only 10000 and 20000.
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
        for (int step = 1; step <= 9; ++step)
        {
            const auto frequency = decade * (float)step;
            if (frequency < 20.0f || frequency > 20000.0f || step == 7 || step == 9)
                continue;
            // Steps 1, 2 and 5 are major ticks.
            const bool major = step == 1 || step == 2 || step == 5;
            ticks.push_back ({ frequency, frequencyText (frequency), major ? 0.9f : 0.55f });
        }
    return ticks;
}

std::vector<RangeSelector::Tick> GalleryHost::levelTicks()
{
    // Upward from the bottom, as the vertical bar draws them.
    std::vector<RangeSelector::Tick> ticks;
    // 55 ticks from -144 to 18 dB; those divisible by 12, such as -144, -12 and 0, are major.
    for (int level = -144; level <= 18; level += 3)
        ticks.push_back ({ (float)level, juce::String (level), level % 12 == 0 ? 0.9f : 0.55f });
    return ticks;
}

void GalleryHost::paint (juce::Graphics& g)
{
    g.fillAll (Theme::getBackgroundColour());
    g.setColour (Theme::getSecondaryTextColour());
    g.setFont (juce::FontOptions (13.0f));
    g.drawText (caption, getLocalBounds().removeFromTop (captionHeight).reduced (margin, 0),
                juce::Justification::centredLeft, true);
}

void GalleryHost::resized()
{
    auto area = getLocalBounds().reduced (margin);
    // With the margin already taken, this leaves exactly captionHeight above the content: 12 + 18
    // = 30.
    area.removeFromTop (captionHeight - margin);

    // Side panels in a column at the right, widest first decides the column.
    int columnWidth = 0;
    // The widest side panel sets the column; with no side panels, or only zero widths, there is no
    // column.
    for (const auto& r : registered)
        if (r.entry.placement == GalleryComponent::sidePanel)
            columnWidth = std::max (columnWidth, r.entry.width);
    if (columnWidth > 0)
    {
        auto column = area.removeFromRight (columnWidth);
        area.removeFromRight (margin);
        for (const auto& r : registered)
            if (r.entry.placement == GalleryComponent::sidePanel)
            {
                // A height of 0 gives the panel the rest of the column.
                r.component->setBounds (r.entry.height > 0 ? column.removeFromTop (r.entry.height) : column);
                column.removeFromTop (margin);
            }
    }

    auto frequencyRow = area.removeFromBottom (frequencyBarHeight);
    area.removeFromBottom (gap);
    auto levelColumn = area.removeFromLeft (levelBarWidth);
    area.removeFromLeft (gap);
    plot.setBounds (area);
    levelSelector.setBounds (levelColumn.withTrimmedBottom (0));
    // The frequency bar starts below the level column, so it is moved and narrowed to span exactly
    // the plot's x range.
    frequencySelector.setBounds (frequencyRow.withX (area.getX()).withWidth (area.getWidth()));

    // Over-plot components get exactly the plot's bounds, so their coordinates match the plot's
    // own.
    for (const auto& r : registered)
        if (r.entry.placement == GalleryComponent::overPlot)
            r.component->setBounds (area);
}
