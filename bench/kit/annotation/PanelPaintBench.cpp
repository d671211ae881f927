// What a layers panel costs on its 10 Hz repaint with live levels, and what a model change
// costs it: the rows are wrapped again on every notification.

#include "kit/annotation/LayersPanel.h"
#include "kit/annotation/SnapshotsPanel.h"

#include <benchmark/benchmark.h>

namespace
{
void fillModel (AnnotationModel& model, int items)
{
    for (int i = 0; i < items; ++i)
    {
        auto* m = model.measurements.add (new AnnotationModel::Measurement());
        m->freq = 20.0f * std::pow (1000.0f, (float)i / (float)items);
        m->note = i % 3 == 0 ? juce::String()
                             : "A note long enough to wrap over a second line of the row " + juce::String (i);
        m->colour = model.nextColour();
        auto* s = model.strokes.add (new AnnotationModel::Stroke());
        s->points = { { m->freq, -20.0f }, { m->freq * 2.0f, -30.0f } };
        s->completed = i % 2 == 0;
    }
    for (int i = 0; i < items / 4; ++i)
    {
        auto* snapshot = model.snapshots.add (new AnnotationModel::Snapshot());
        snapshot->note = "Snapshot " + juce::String (i);
        snapshot->fftMagnitudes.assign (16, -30.0f);
        snapshot->bandCount = 31;
        snapshot->bandMagnitudes.assign (31, -30.0f);
        snapshot->meters.resize (2);
    }
}

/** Paints the visible part of the list, 280 by 600, as the timer's repaint would. */
void BM_LayersListRepaintWithLevels (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AnnotationModel model;
    fillModel (model, 50);
    LayersPanel panel (model);
    panel.setSize (280, 644);
    panel.setMaxLevelSource (
        [] (float, float& level)
        {
            level = -12.5f;
            return true;
        });
    juce::Image image (juce::Image::ARGB, 280, 600, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.getContent().paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_LayersListRepaintWithLevels)->Unit (benchmark::kMicrosecond);

/** One notification: both panels rebuild and wrap every row. */
void BM_PanelsRebuildOnChange (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AnnotationModel model;
    fillModel (model, (int)state.range (0));
    LayersPanel layers (model);
    SnapshotsPanel snapshots (model);
    layers.setSize (280, 400);
    snapshots.setSize (280, 400);
    for (auto _ : state)
        model.notifyListeners();
    state.SetItemsProcessed (state.iterations() * state.range (0) * 2);
}
BENCHMARK (BM_PanelsRebuildOnChange)->Arg (20)->Arg (200)->Unit (benchmark::kMicrosecond);
} // namespace
