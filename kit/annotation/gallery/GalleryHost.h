#pragma once

#include "GalleryRegistry.h"
#include "SpectrumPlot.h"
#include "SyntheticSpectrum.h"
#include "kit/annotation/AnnotationModel.h"
#include "kit/annotation/RangeSelector.h"

/** The gallery's window content: one model and one viewport range over the synthetic
    spectrum, a frequency selector under the plot and a level selector beside it, and every
    registered component. Scenes change it through its public members.
*/
class GalleryHost : public juce::Component, public Theme::Listener
{
public:
    GalleryHost();
    ~GalleryHost() override;

    // Before everything that refers to them, so they outlive it.
    AnnotationModel model;
    ViewportRange range;
    const SyntheticSpectrum spectrum;

    SpectrumPlot& getPlot() noexcept { return plot; }
    RangeSelector& getFrequencySelector() noexcept { return frequencySelector; }
    RangeSelector& getLevelSelector() noexcept { return levelSelector; }
    juce::Rectangle<int> getPlotBounds() const { return plot.getBounds(); }

    /** A registered component by its name; null when there is none. */
    juce::Component* findComponent (const juce::String& name) const;

    void showScene (const GalleryScene& scene);

    /** A component only this scene shows, on top of everything, at bounds in the window. */
    juce::Component& addSceneComponent (std::unique_ptr<juce::Component> component, juce::Rectangle<int> bounds);

    /** Drags a selector as a pointer would, from one point to another in its own coordinates. */
    static void dragSelector (RangeSelector& selector, juce::Point<float> from, juce::Point<float> to);

    static std::vector<RangeSelector::Tick> frequencyTicks();
    static std::vector<RangeSelector::Tick> levelTicks();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override { repaint(); }

private:
    struct Registered
    {
        GalleryComponent entry;
        std::unique_ptr<juce::Component> component;
    };

    SpectrumPlot plot{ spectrum, range };
    RangeSelector frequencySelector{ 0, range, true, ViewportRange::lowestFrequency, ViewportRange::highestFrequency };
    RangeSelector levelSelector{ 1, range, false, ViewportRange::lowestLevel, ViewportRange::highestLevel };
    std::vector<Registered> registered;
    std::vector<std::unique_ptr<juce::Component>> sceneComponents;
    juce::String caption;
};
