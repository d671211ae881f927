// What the annotation snapshots cost: writing and restoring a model of 10,000 stroke points,
// and the memory that 100 undo states of it hold.

#include "kit/annotation/AnnotationModel.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
constexpr int strokeCount = 50;
constexpr int pointsPerStroke = 200;
constexpr int historyStates = 100;
constexpr int snapshotBins = 16385;

/** 50 strokes of 200 drawn points with caps, shown as drawn, no snapshots. */
void fillStrokes (AnnotationModel& model)
{
    juce::Random random (11);
    for (int s = 0; s < strokeCount; ++s)
    {
        auto* stroke = model.strokes.add (new AnnotationModel::Stroke());
        for (int i = 0; i < pointsPerStroke; ++i)
        {
            const auto freq = 20.0f * std::pow (1000.0f, (float)i / (float)(pointsPerStroke - 1));
            const auto dB = -90.0f + random.nextFloat() * 80.0f;
            stroke->sourcePoints.push_back ({ freq, dB });
            stroke->sourceCaps.push_back (dB + random.nextFloat() * 6.0f);
        }
        stroke->colour = model.nextColour();
        stroke->resample (0);
    }
}

void fillSnapshots (AnnotationModel& model)
{
    juce::Random random (5);
    for (int s = 0; s < 2; ++s)
    {
        auto* snapshot = model.snapshots.add (new AnnotationModel::Snapshot());
        for (int i = 0; i < snapshotBins; ++i)
            snapshot->fftMagnitudes.push_back (-120.0f + random.nextFloat() * 110.0f);
        for (int i = 0; i < 31; ++i)
        {
            snapshot->bandMagnitudes.push_back (-60.0f + random.nextFloat() * 40.0f);
            snapshot->bandDrMin.push_back (-80.0f + random.nextFloat() * 10.0f);
        }
        snapshot->bandCount = 31;
    }
}

void WriteAndRestoreStrokes (benchmark::State& state)
{
    AnnotationModel model, restored;
    fillStrokes (model);
    for (auto _ : state)
    {
        auto tree = model.toXml();
        restored.restoreFromXml (*tree);
        benchmark::DoNotOptimize (restored.strokes.size());
    }
    state.counters["points"] = strokeCount * pointsPerStroke;
}
BENCHMARK (WriteAndRestoreStrokes)->Unit (benchmark::kMillisecond)->Repetitions (10)->ReportAggregatesOnly (true);

void WriteStrokes (benchmark::State& state)
{
    AnnotationModel model;
    fillStrokes (model);
    for (auto _ : state)
        benchmark::DoNotOptimize (model.toXml());
}
BENCHMARK (WriteStrokes)->Unit (benchmark::kMillisecond);

void RestoreStrokes (benchmark::State& state)
{
    AnnotationModel model, restored;
    fillStrokes (model);
    const auto tree = model.toXml();
    for (auto _ : state)
        restored.restoreFromXml (*tree);
}
BENCHMARK (RestoreStrokes)->Unit (benchmark::kMillisecond);

/** The same points as JUCE's own setAttribute (double) writes them, for comparison. */
void WriteStrokesThroughJuce (benchmark::State& state)
{
    AnnotationModel model;
    fillStrokes (model);
    for (auto _ : state)
    {
        juce::XmlElement root ("Annotations");
        for (const auto* stroke : model.strokes)
        {
            auto* e = root.createNewChildElement ("Stroke");
            for (size_t i = 0; i < stroke->points.size(); ++i)
            {
                auto* p = e->createNewChildElement ("SP");
                p->setAttribute ("freq", stroke->points[i].freq);
                p->setAttribute ("dB", stroke->points[i].dB);
                p->setAttribute ("cap", stroke->caps[i]);
            }
        }
        benchmark::DoNotOptimize (root.getNumChildElements());
    }
}
BENCHMARK (WriteStrokesThroughJuce)->Unit (benchmark::kMillisecond);

/** Bytes the allocator has handed out and not had back. The benchmark runs on one thread, so
    the main arena and the mapped blocks hold everything; no counting operator new slows the
    timings down.
*/
double heapInUse()
{
    const auto info = mallinfo2();
    return (double)(info.uordblks + info.hblkhd);
}

/** Heap bytes that 100 pushed states hold, in all and per stroke point and state. */
void reportHistory (benchmark::State& state, AnnotationModel& model, double points)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        model.history.clear();
        model.historyIndex = 0;
        const auto before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < historyStates; ++i)
            model.pushUndoState();
        state.PauseTiming();
        const auto held = heapInUse() - before;
        state.counters["historyMB"] = held / 1.0e6;
        if (points > 0)
            state.counters["bytesPerPointState"] = held / (points * historyStates);
        state.ResumeTiming();
    }
}

void HistoryOfStrokes (benchmark::State& state)
{
    AnnotationModel model;
    fillStrokes (model);
    reportHistory (state, model, strokeCount * pointsPerStroke);
}
BENCHMARK (HistoryOfStrokes)->Unit (benchmark::kMillisecond)->Iterations (3);

void HistoryOfTwoSnapshots (benchmark::State& state)
{
    AnnotationModel model;
    fillSnapshots (model);
    reportHistory (state, model, 0);
}
BENCHMARK (HistoryOfTwoSnapshots)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

BENCHMARK_MAIN();
