// What one repaint of the annotation layer costs at its 30 Hz rate: a 1200 × 800 layer with 50
// strokes of 32 points in every style and their live envelopes, three bands with modifications,
// a snapshot of 10 frozen strokes and the readout, drawn by the software renderer.
// The layer keeps a snapshot's rendered layer and its plain lines' outlines between paints, so
// a repaint with nothing changed (the pointer moving between timer steps) differs from a repaint
// after a timer step with a moving analyser, which changes every envelope and following line;
// the last argument measures the latter. The live fills are rasterised on several threads, so
// the time is the painter's wait and the CPU column the painting thread's own share.

#include "kit/annotation/AnnotationLayer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
/** A smooth analyser level, moving with the phase. */
float spectrumLevel (float hz, float phase)
{
    return -30.0f + 6.0f * std::sin (std::log (hz) + phase);
}

void fill (AnnotationModel& model)
{
    juce::Random random (7);
    auto makeStroke = [&random] (int index)
    {
        AnnotationModel::Stroke stroke;
        const float start = 20.0f * std::pow (1000.0f, random.nextFloat() * 0.3f);
        for (int i = 0; i < 32; ++i)
        {
            const float f = start * std::pow (1000.0f, (float)i / 31.0f * 0.6f);
            // Drawn along the analyser's level, as users trace it, with the hand's wobble.
            const float level = spectrumLevel (f, 0.0f);
            stroke.points.push_back ({ f, level + (random.nextFloat() - 0.5f) * 4.0f });
            stroke.caps.push_back (level);
        }
        stroke.sourcePoints = stroke.points;
        stroke.sourceCaps = stroke.caps;
        stroke.drawingMode = index % 5;
        stroke.colour = AnnotationModel::paletteColour (index);
        return stroke;
    };
    for (int s = 0; s < 50; ++s)
        model.strokes.add (new AnnotationModel::Stroke (makeStroke (s)));

    const float values[][2] = { { 100.0f, 400.0f }, { 2000.0f, 6000.0f }, { -40.0f, -20.0f } };
    for (int b = 0; b < 3; ++b)
    {
        auto* band = model.bands.add (new AnnotationModel::Band());
        band->type = b == 2 ? AnnotationModel::Band::Type::volume : AnnotationModel::Band::Type::frequency;
        band->value1 = values[b][0];
        band->value2 = values[b][1];
        band->note = "Band " + juce::String (b);
        auto* m = model.modifications.add (new AnnotationModel::Modification());
        m->bandId = band->id;
        m->delta = b == 2 ? -3.0f : 50.0f;
        m->nearText = "+50.00Hz";
        m->farText = "-50.00Hz";
    }

    auto* snapshot = model.snapshots.add (new AnnotationModel::Snapshot());
    for (int s = 0; s < 10; ++s)
    {
        auto stroke = makeStroke (s);
        for (const auto& p : stroke.points)
        {
            stroke.frozenDrUpper.push_back (p.dB + 6.0f);
            stroke.frozenDrLower.push_back (p.dB - 6.0f);
            stroke.frozenLevelEdge.push_back (p.dB + 3.0f);
        }
        snapshot->strokes.push_back (stroke);
    }
}

void BM_AnnotationLayerPaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    AnnotationModel model;
    ViewportRange range;
    fill (model);
    AnnotationLayer layer (model, range);
    layer.setSize (1200, 800);
    // About ±6 dB of live envelope around each stroke.
    float phase = 0.3f;
    layer.getLevelAt = [&phase] (float hz, float& level, float& follow, float& drMin, float& drMax)
    {
        level = spectrumLevel (hz, phase);
        follow = 1.0f;
        drMin = level - 6.0f;
        drMax = level + 6.0f;
        return true;
    };
    for (int i = 0; i < 8; ++i)
        layer.refreshLiveEnvelopes();
    layer.pointer = { 900.0f, 500.0f };
    layer.hovering = true;
    layer.pressed = true;
    // Parts left out, to see where the time goes: 1 without the snapshot, 2 without the strokes;
    // 3 with everything, each paint after a timer step with the analyser moving.
    if (state.range (0) == 1)
        model.snapshots.clear();
    if (state.range (0) == 2)
        model.strokes.clear();

    juce::Image image (juce::Image::ARGB, 1200, 800, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        if (state.range (0) == 3)
        {
            state.PauseTiming();
            phase += 0.05f;
            layer.refreshLiveEnvelopes();
            state.ResumeTiming();
        }
        image.clear (image.getBounds());
        juce::Graphics g (image);
        layer.paint (g);
        benchmark::ClobberMemory();
    }
    layer.stopTimer();
}

BENCHMARK (BM_AnnotationLayerPaint)
    ->Arg (0)
    ->Arg (1)
    ->Arg (2)
    ->Arg (3)
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (5)
    ->ReportAggregatesOnly (true);
} // namespace
