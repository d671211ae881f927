/*
 * Draws each visible measurement of the model as a pill at its frequency's place on a logarithmic
 * axis between the viewport's low and high frequencies, and turns presses on those pills into
 * edits of the model. Any change to the model or the range, and any resize, rebuilds the bubble
 * list from scratch; hit testing, painting and the mouse handlers all read that list. A drag keeps
 * the measurement's id rather than the bubble's index, because each frequency change notifies the
 * model and so rebuilds the list mid-drag.
 */
#include "kit/annotation/MeasurementBubbleLayer.h"

#include "kit/Theme.h"

#include <cmath>

namespace
{
// Space kept free at either side of the axis; a measurement at the window's low frequency has its
// bubble centred this far from the left edge.
constexpr float edgeMargin = 42.0f;
// Natural log of 1000, the ratio of 20000 Hz to 20 Hz, used to find a frequency's band when
// snapping.
constexpr float lnThousand = 6.9077554f;
} // namespace

MeasurementBubbleLayer::MeasurementBubbleLayer (AnnotationModel& m, ViewportRange& r) : model (m), range (r)
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    model.listeners.add (this);
    range.listeners.add (this);
}

MeasurementBubbleLayer::~MeasurementBubbleLayer()
{
    model.listeners.remove (this);
    range.listeners.remove (this);
}

void MeasurementBubbleLayer::resized()
{
    rebuildShadow();
    rebuildBubbles();
}

void MeasurementBubbleLayer::annotationsChanged()
{
    rebuildBubbles();
}

void MeasurementBubbleLayer::viewportRangeChanged()
{
    rebuildBubbles();
}

void MeasurementBubbleLayer::rebuildBubbles()
{
    bubbles.clear();
    // Axis length between the margins, kept at 1 or more so a layer narrower than both margins
    // still divides safely. Example: width 1084 gives a track of 1000, so with 20 to 20000 Hz a
    // 632.5 Hz measurement is centred at 42 + 1000 × 0.5 = 542, its bubble's left edge at 503.5.
    const float track = std::max ((float)getWidth() - 2.0f * edgeMargin, 1.0f);
    const float span = std::log (range.freqHi / range.freqLo);
    const float cy = (float)getHeight() * 0.5f;
    for (auto* measurement : model.measurements)
    {
        if (!measurement->visible)
            continue;
        const float cx = edgeMargin + track * std::log (measurement->freq / range.freqLo) / span;
        // A broken window or a record at 0 Hz has no place on the row.
        if (!std::isfinite (cx))
            continue;
        bubbles.push_back (
            { measurement->id, { cx - bubbleWidth * 0.5f, cy - bubbleHeight * 0.5f, bubbleWidth, bubbleHeight } });
    }
    repaint();
}

void MeasurementBubbleLayer::rebuildShadow()
{
    // 85 by 41 is the 77 by 33 pill drawn 4 pixels in, plus 4 pixels beyond it, leaving the blur
    // room on every side; paint draws the image 4 pixels up and left of the bubble, so the
    // shadow's pill lands exactly under it.
    juce::Image source (juce::Image::ARGB, 85, 41, true);
    {
        juce::Graphics g (source);
        g.setColour (juce::Colours::black.withAlpha (0.15f));
        g.fillRoundedRectangle (4.0f, 4.0f, bubbleWidth, bubbleHeight, bubbleHeight * 0.5f);
    }
    juce::Image blurred (juce::Image::ARGB, 85, 41, true);
    juce::ImageConvolutionKernel kernel (9);
    kernel.createGaussianBlur (2.5f);
    kernel.applyToImage (blurred, source, blurred.getBounds());
    shadow = blurred;
}

AnnotationModel::Measurement* MeasurementBubbleLayer::findMeasurement (const juce::Uuid& id) const
{
    return findRecord (model.measurements, id);
}

int MeasurementBubbleLayer::bubbleAt (juce::Point<float> p) const
{
    // With the layers hidden no bubble is found, so hitTest fails everywhere and every click
    // passes through.
    if (!model.layersVisible)
        return -1;
    for (size_t i = 0; i < bubbles.size(); ++i)
    {
        const auto& b = bubbles[i].bounds;
        // A half-open test: a point on a bubble's right or bottom edge is outside it. Where
        // bubbles overlap, the first in list order wins.
        if (p.x >= b.getX() && p.y >= b.getY() && p.x < b.getRight() && p.y < b.getBottom())
            return (int)i;
    }
    return -1;
}

bool MeasurementBubbleLayer::hitTest (int x, int y)
{
    return bubbleAt ({ (float)x, (float)y }) >= 0;
}

juce::MouseCursor MeasurementBubbleLayer::getMouseCursor()
{
    return juce::MouseCursor::DraggingHandCursor;
}

float MeasurementBubbleLayer::snapFrequency (float f) const
{
    // Without a band count callback there are no bands, and the frequency is only clamped.
    const int n = getBandCount ? getBandCount() : 0;
    if (getSnapToBands && getSnapToBands() && n > 0)
    {
        const float clamped = juce::jlimit (20.0f, 20000.0f, f);
        // Bands split 20 to 20000 Hz evenly on a log scale. Example with 10 bands and 100 Hz: ln 5
        // / ln 1000 × 10 = 2.33, so k = 2, lower ≈ 79.6, upper ≈ 158.9, and their geometric mean,
        // about 112.5 Hz, is returned. 20000 Hz gives k = 10, clamped to the last band, 9.
        const int k = juce::jlimit (0, n - 1, (int)(std::log (clamped / 20.0f) / lnThousand * (float)n));
        const float lower = 20.0f * std::pow (1000.0f, (float)k / (float)n);
        const float upper = 20.0f * std::pow (1000.0f, (float)(k + 1) / (float)n);
        return std::sqrt (lower * upper);
    }
    return juce::jlimit (20.0f, 20000.0f, f);
}

void MeasurementBubbleLayer::mouseDown (const juce::MouseEvent& e)
{
    const int index = bubbleAt (e.position);
    if (index < 0)
        return;
    const auto id = bubbles[(size_t)index].measurementId;
    // A right press deletes the measurement as one undoable step, and no drag starts.
    if (e.mods.isRightButtonDown())
    {
        model.pushUndoState();
        removeRecord (model.measurements, id);
        model.notifyListeners();
        return;
    }
    if (onBubblePressed)
        onBubblePressed (id);
    draggedId = id;
    dragging = false;
}

void MeasurementBubbleLayer::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedId.isNull())
        return;
    auto* measurement = findMeasurement (draggedId);
    if (measurement == nullptr)
    {
        draggedId = juce::Uuid::null();
        return;
    }
    // The undo state is pushed on the first movement only, so a plain click adds no undo step and
    // a whole drag undoes at once.
    if (!dragging)
    {
        model.pushUndoState();
        dragging = true;
    }
    const float track = std::max ((float)getWidth() - 2.0f * edgeMargin, 1.0f);
    // Inverse of the placement in rebuildBubbles: the clamped x becomes a fraction t of the track
    // and then freqLo × (freqHi / freqLo)^t, so a pointer past either margin pins the frequency to
    // that end of the window.
    const float t = juce::jlimit (0.0f, track, e.position.x - edgeMargin) / track;
    const float f = snapFrequency (range.freqLo * std::pow (range.freqHi / range.freqLo, t));
    // Tiny changes are dropped, so a drag that stays inside one snapped band does not notify
    // listeners on each movement.
    if (std::abs (f - measurement->freq) > 0.001f)
    {
        measurement->freq = f;
        model.notifyListeners();
    }
}

void MeasurementBubbleLayer::mouseUp (const juce::MouseEvent&)
{
    draggedId = juce::Uuid::null();
    dragging = false;
}

void MeasurementBubbleLayer::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int index = bubbleAt (e.position);
    if (index < 0)
        return;
    // The lookup guards against a bubble whose record has gone since the list was built.
    if (auto* measurement = findMeasurement (bubbles[(size_t)index].measurementId))
        if (onBubbleDoubleClicked)
            onBubbleDoubleClicked (measurement, e.position.toInt());
}

void MeasurementBubbleLayer::paint (juce::Graphics& g)
{
    if (bubbles.empty() || !model.layersVisible)
        return;
    const bool dark = Theme::isDark();
    const auto top = dark ? juce::Colour (0xff1a5c52u).withAlpha (0.82f) : juce::Colour (0x59ffffffu);
    const auto bottom = dark ? juce::Colours::black.withAlpha (0.72f) : juce::Colour (0x33ffffffu);
    const auto divider = dark ? juce::Colour (0xff2f8f7du).withAlpha (0.2f) : juce::Colour (0x22000000u);
    const auto labelFont =
        juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain));

    for (const auto& bubble : bubbles)
    {
        const auto* measurement = findMeasurement (bubble.measurementId);
        if (measurement == nullptr || !measurement->visible)
            continue;
        const auto c = measurement->colour;
        const auto [x, y, w, h] = std::tuple (bubble.bounds.getX(), bubble.bounds.getY(), bubble.bounds.getWidth(),
                                              bubble.bounds.getHeight());
        juce::Path pill;
        pill.addRoundedRectangle (x, y, w, h, h * 0.5f);

        if (shadow.isValid())
            g.drawImageAt (shadow, juce::roundToInt (x - 4.0f), juce::roundToInt (y - 4.0f));

        g.setGradientFill (juce::ColourGradient (bottom, x, y + h, top, x, y, false));
        g.fillPath (pill);

        // The glow ends at the bubble's bottom edge, so it stays inside the pill.
        g.setGradientFill (juce::ColourGradient (c.withAlpha (0.25f), x + w * 0.5f, y + h + 12.0f, c.withAlpha (0.0f),
                                                 x + w, y + h - 12.0f, true));
        g.fillRoundedRectangle (x + 0.08f * w, y + 0.168f * h, 0.84f * w, 0.832f * h, 0.84f * h);

        g.setColour (divider);
        g.drawVerticalLine ((int)(x + w * 0.5f), y + 3.0f, y + h - 3.0f);

        g.setGradientFill (
            juce::ColourGradient (c.withAlpha (0.45f), x, y + h - 16.0f, c.withAlpha (0.65f), x, y, false));
        g.strokePath (pill, juce::PathStrokeType (1.45f));

        const float freq = measurement->freq;
        // Example: 1234.5 Hz reads 1.23k, 632.5 Hz reads 632.5.
        const auto text = freq >= 1000.0f ? juce::String (freq / 1000.0f, 2) + "k" : juce::String (freq, 1);
        g.setColour (c.withAlpha (0.95f));
        g.setFont (labelFont);
        g.drawText (text, juce::Rectangle<float> (x + 4.0f, y, std::max (w - 8.0f, 0.0f), std::max (h, 0.0f)),
                    juce::Justification::centred, false);

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), x, y + h - 16.0f,
                                                 juce::Colours::white.withAlpha (0.7f), x, y, false));
        g.fillRoundedRectangle (x + 0.08f * w, y + 2.5f, 0.84f * w, 0.378f * h, 0.42f * h);
    }
}
