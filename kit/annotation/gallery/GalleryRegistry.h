#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class GalleryHost;

/*  How to add to the gallery. The build takes every .cpp file below kit/annotation/gallery/,
    so each addition is one file of its own, registered by a static in it:

    A scene, in scenes/<Name>Scene.cpp: a state of the model, the window and the components,
    run once the window is laid out. Its name is what --scene takes.

        static const bool added = addGalleryScene ({ "narrowed", "What the screenshot shows",
                                                     [] (GalleryHost& host) { host.range.setFrequencyRange (...); } });

    A component, in components/<Name>.cpp: made once for the window and shown in every scene,
    either over the plot (laid to the plot's bounds, stacked by order, lowest first, below the
    selectors) or as a panel in the column right of the plot (top to bottom by order, with its
    width and height). Scenes find it by name with GalleryHost::findComponent.

        static const bool added = addGalleryComponent ({ "layer", GalleryComponent::overPlot, 10, 0, 0,
            [] (GalleryHost& host) { return std::make_unique<AnnotationLayer> (host.model, host.range); } });
*/

struct GalleryScene
{
    juce::String name;
    juce::String caption; ///< shown at the top of the window
    std::function<void (GalleryHost&)> setUp;
};

struct GalleryComponent
{
    enum Placement
    {
        overPlot,
        sidePanel,
    };

    juce::String name;
    Placement placement = overPlot;
    int order = 0;
    int width = 0;  ///< side panels only
    int height = 0; ///< side panels only; 0 takes the rest of the column
    std::function<std::unique_ptr<juce::Component> (GalleryHost&)> create;
};

bool addGalleryScene (GalleryScene scene);
bool addGalleryComponent (GalleryComponent component);

/** In the order the names sort, so the list reads the same from build to build. */
std::vector<GalleryScene> getGalleryScenes();
std::vector<GalleryComponent> getGalleryComponents();
