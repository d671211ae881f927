/*
 * The pointer and keyboard side of the annotation layer: hit tests map a plot position back to the
 * model's measurements, bands, modifications, strokes and snapshots, and edits place measurements,
 * add modifications and turn a captured drag into a stroke. The mouse handlers branch on mode. In
 * measure mode a press places a measurement. In draw mode the drag collects points and the release
 * hands them to finishStroke. In select mode a press picks a measurement before a stroke. Every
 * selection change goes through setSelection, which repaints and calls onSelectionChanged only
 * when one of the four ids really changes.
 */
#include "kit/annotation/AnnotationLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The natural log of 1000, so that the band index k of f = 20·1000^(k/n) can be recovered as
// ln(f/20)/ln 1000·n.
constexpr float lnThousand = 6.9077554f;

// Two values within 0.01 of each other count as one line rather than a span. Hit tests then
// measure to that line, and a modification of it gets no far-edge text.
bool isSingle (const AnnotationModel::Band& band)
{
    return std::abs (band.value1 - band.value2) < 0.01f;
}

// Works in doubles. When the projection t falls inside [0, 1] it returns the perpendicular
// distance, otherwise the nearer endpoint; a zero-length segment also falls to the endpoints. With
// a=(0,0) and b=(10,0), p=(5,3) gives t=0.5 and 3, while p=(15,0) gives t=1.5 and min(15, 5)=5.
double segmentDistance (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double pax = (double)p.x - a.x, pay = (double)p.y - a.y;
    if (lengthSquared > 0.0)
    {
        const double t = (pax * dx + pay * dy) / lengthSquared;
        if (t >= 0.0 && t <= 1.0)
            return std::hypot (pax - t * dx, pay - t * dy);
    }
    return std::min (std::hypot (pax, pay), std::hypot ((double)p.x - b.x, (double)p.y - b.y));
}

// Negative values bring their own minus from the String conversion, so only the plus is added. For
// example, 3.456 with "Hz" gives "+3.46Hz".
juce::String signedValue (float value, bool positive, const char* unit)
{
    return (positive ? "+" : "") + juce::String (value, 2) + unit;
}

/** Keeps the points of a captured line that matter at the tolerance, iteratively so a long
    drag cannot exhaust the stack.
*/
std::vector<juce::Point<float>> simplify (const std::vector<juce::Point<float>>& points, double tolerance)
{
    const int n = (int)points.size();
    if (n <= 2)
        return points;
    // The two endpoints are always kept; each interior point is kept only if some split finds it
    // farthest beyond the tolerance.
    std::vector<bool> keep ((size_t)n, false);
    keep.front() = keep.back() = true;
    // An explicit stack of index ranges takes the place of recursion.
    std::vector<std::pair<int, int>> ranges{ { 0, n - 1 } };
    while (!ranges.empty())
    {
        const auto [a, b] = ranges.back();
        ranges.pop_back();
        if (b <= a + 1)
            continue;
        int farthest = -1;
        double farthestDistance = -1.0;
        for (int i = a + 1; i < b; ++i)
        {
            const double d = segmentDistance (points[(size_t)i], points[(size_t)a], points[(size_t)b]);
            if (d > farthestDistance)
            {
                farthestDistance = d;
                farthest = i;
            }
        }
        // When no interior point of a range exceeds the tolerance, all of them are dropped. For
        // example, (0,0), (1,0.5), (2,0) at tolerance 2 keeps only the endpoints, since 0.5 is
        // under 2.
        if (farthestDistance > tolerance)
        {
            keep[(size_t)farthest] = true;
            if (farthest - a > 1)
                ranges.push_back ({ a, farthest });
            if (b - farthest > 1)
                ranges.push_back ({ farthest, b });
        }
    }
    std::vector<juce::Point<float>> result;
    for (int i = 0; i < n; ++i)
        if (keep[(size_t)i])
            result.push_back (points[(size_t)i]);
    return result;
}
} // namespace

//==============================================================================
void AnnotationLayer::setMode (int newMode)
{
    // Switching mode drops the selection and any stroke being drawn, without adding it to the
    // model, and resets the press and hover state.
    if (newMode == mode)
        return;
    mode = newMode;
    clearSelection();
    drawing = false;
    livePoints.clear();
    pressed = false;
    hovering = false;
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    updateTimerState();
    repaint();
}

void AnnotationLayer::setSelection (const juce::Uuid& band, const juce::Uuid& stroke, const juce::Uuid& snapshot,
                                    const juce::Uuid& measurement)
{
    // An unchanged selection returns early, so callers may call this freely without firing
    // onSelectionChanged or repainting.
    if (band == selectedBandId && stroke == selectedStrokeId && snapshot == selectedSnapshotId &&
        measurement == selectedMeasurementId)
        return;
    selectedBandId = band;
    selectedStrokeId = stroke;
    selectedSnapshotId = snapshot;
    selectedMeasurementId = measurement;
    if (onSelectionChanged)
        onSelectionChanged();
    repaint();
}

void AnnotationLayer::selectBand (const juce::Uuid& id)
{
    setSelection (id, juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null());
}

void AnnotationLayer::selectStroke (const juce::Uuid& id)
{
    setSelection (juce::Uuid::null(), id, juce::Uuid::null(), juce::Uuid::null());
}

void AnnotationLayer::selectSnapshot (const juce::Uuid& id)
{
    setSelection (juce::Uuid::null(), juce::Uuid::null(), id, juce::Uuid::null());
}

void AnnotationLayer::selectMeasurement (const juce::Uuid& id)
{
    setSelection (juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null(), id);
}

void AnnotationLayer::clearSelection()
{
    setSelection (juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null(), juce::Uuid::null());
}

bool AnnotationLayer::hasSelection() const
{
    return !selectedBandId.isNull() || !selectedStrokeId.isNull() || !selectedSnapshotId.isNull() ||
           !selectedMeasurementId.isNull();
}

//==============================================================================
AnnotationModel::Measurement* AnnotationLayer::measurementAt (float px)
{
    // Only horizontal distance counts. The nearest visible measurement strictly within 8 px wins,
    // and starting bestDistance at 8 is what sets that cutoff.
    if (!model.layersVisible || !windowIsUsable())
        return nullptr;
    AnnotationModel::Measurement* best = nullptr;
    float bestDistance = 8.0f;
    for (auto* m : model.measurements)
    {
        if (!m->visible)
            continue;
        const float d = std::abs (px - xForFrequency (m->freq));
        if (d < bestDistance) // NaN never passes
        {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

AnnotationModel::Band* AnnotationLayer::bandAt (juce::Point<float> p)
{
    if (!windowIsUsable())
        return nullptr;
    AnnotationModel::Band* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto* band : model.bands)
    {
        // Volume bands lie along the level axis and are compared on y; all other types are
        // compared on x.
        const bool volume = band->type == AnnotationModel::Band::Type::volume;
        const float c = volume ? p.y : p.x;
        const float p1 = volume ? yForLevel (band->value1) : xForFrequency (band->value1);
        const float p2 = volume ? yForLevel (band->value2) : xForFrequency (band->value2);
        float score;
        // A single line hits within 6 px and is scored by its distance. A span hits anywhere
        // inside or within 6 px of an edge, scoring 0 inside, so a pointer inside a span beats a
        // nearby line. The negated comparisons also reject NaN.
        if (isSingle (*band))
        {
            score = std::abs (c - p1);
            if (!(score < 6.0f))
                continue;
        }
        else
        {
            const float lo = std::min (p1, p2), hi = std::max (p1, p2);
            if (!(c >= lo - 6.0f && c <= hi + 6.0f))
                continue;
            score = c < lo ? lo - c : (c > hi ? c - hi : 0.0f);
        }
        if (score < bestScore)
        {
            bestScore = score;
            best = band;
        }
    }
    return best;
}

// Returns 1 or 2 for whichever edge lies within 8 px, 1 when both are equally near, and 0 when
// neither is.
int AnnotationLayer::bandEdgeAt (const AnnotationModel::Band& band, juce::Point<float> p)
{
    if (!windowIsUsable())
        return 0;
    const bool volume = band.type == AnnotationModel::Band::Type::volume;
    const float c = volume ? p.y : p.x;
    const float d1 = std::abs (c - (volume ? yForLevel (band.value1) : xForFrequency (band.value1)));
    const float d2 = std::abs (c - (volume ? yForLevel (band.value2) : xForFrequency (band.value2)));
    if (d1 < 8.0f && d1 <= d2)
        return 1;
    if (d2 < 8.0f)
        return 2;
    return 0;
}

// Each modification has a handle at its near edge shifted by delta and, for a span, a mirrored one
// at the far edge shifted by −delta. The first match in model order wins. Modifications whose band
// is gone are skipped. Frequencies are floored at 17 Hz before mapping, as in addModification.
AnnotationModel::Modification* AnnotationLayer::modificationAt (juce::Point<float> p, int& handle)
{
    handle = 0;
    if (!windowIsUsable())
        return nullptr;
    for (auto* modification : model.modifications)
    {
        const auto* band = findRecord (model.bands, modification->bandId);
        if (band == nullptr)
            continue;
        const bool volume = band->type == AnnotationModel::Band::Type::volume;
        const float nearEdge = modification->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = modification->nearIsValue1 ? band->value2 : band->value1;
        auto distanceTo = [&] (float value) {
            return volume ? std::abs (p.y - yForLevel (value))
                          : std::abs (p.x - xForFrequency (std::max (17.0f, value)));
        };
        if (distanceTo (nearEdge + modification->delta) < 8.0f)
        {
            handle = 1;
            return modification;
        }
        if (!isSingle (*band) && distanceTo (farEdge - modification->delta) < 8.0f)
        {
            handle = 2;
            return modification;
        }
    }
    return nullptr;
}

AnnotationModel::Stroke* AnnotationLayer::strokeAt (juce::Point<float> p)
{
    if (!model.layersVisible || !windowIsUsable())
        return nullptr;
    for (auto* stroke : model.strokes)
    {
        // A stroke with fewer than two points, or with any frequency that is not positive (NaN
        // included), is skipped as a whole. Otherwise the first stroke in model order with a
        // segment within 6 px wins.
        if (!stroke->visible || stroke->points.size() < 2 ||
            std::any_of (stroke->points.begin(), stroke->points.end(),
                         [] (const StrokePoint& sp) { return !(sp.freq > 0.0f); }))
            continue;
        for (size_t i = 0; i + 1 < stroke->points.size(); ++i)
        {
            const juce::Point<float> a (xForFrequency (stroke->points[i].freq), yForLevel (stroke->points[i].dB));
            const juce::Point<float> b (xForFrequency (stroke->points[i + 1].freq),
                                        yForLevel (stroke->points[i + 1].dB));
            if (segmentDistance (p, a, b) <= 6.0)
                return stroke;
        }
    }
    return nullptr;
}

AnnotationModel::Snapshot* AnnotationLayer::snapshotAt (juce::Point<float> p)
{
    if (!model.snapshotsVisible || !windowIsUsable())
        return nullptr;
    const float h = (float)getHeight();
    for (auto* snapshot : model.snapshots)
    {
        if (!snapshot->visible)
            continue;

        // The column is x's integer part, so -0.5 still lies in column 0; checked as a float
        // first, since a position far outside cannot be cast.
        const auto& m = snapshot->fftMagnitudes;
        // The FFT line is tested per column. The column's two edge frequencies become fractional
        // bins, bin = f·fftSize/sampleRate. At fftSize 4096 and 48 kHz, a column from 1000 to 1005
        // Hz spans bins 85.33 to 85.76.
        const float column = std::trunc (p.x);
        if (!m.empty() && snapshot->fftLayerVisible && column >= 0.0f && column <= (float)(getWidth() - 1))
        {
            const int c = (int)column;
            const int n = (int)m.size();
            const float bLo = (float)((double)frequencyForX ((float)c) * snapshot->fftSize / snapshot->sampleRate);
            const float bHi =
                (float)((double)frequencyForX ((float)(c + 1)) * snapshot->fftSize / snapshot->sampleRate);
            // A bin that cannot be an int (sample rate or FFT size 0 in a restored tree) hits nothing.
            const auto intRange = (float)std::numeric_limits<int>::max();
            if (std::isfinite (bLo) && std::isfinite (bHi) && std::abs (bLo) < intRange && std::abs (bHi) < intRange)
            {
                float level;
                // A column covering at least one bin takes the loudest of those bins, floored at
                // −140. A narrower one interpolates between neighbouring bins at bLo: in the
                // example above, a third of the way from m[85] to m[86].
                if (bHi - bLo >= 1.0f)
                {
                    level = -140.0f;
                    // Bins past the data are ignored, so a column wholly above it keeps −140.
                    const int end = std::min (n, (int)std::ceil (bHi));
                    for (int i = std::max (0, (int)bLo); i < end; ++i)
                        level = std::max (level, m[(size_t)i]);
                }
                else if (n == 1)
                {
                    level = m[0];
                }
                else
                {
                    int k = (int)bLo;
                    if (k < 0)
                        level = m[0];
                    else
                    {
                        // Capping k at n−2 keeps k+1 inside the data, and a negative bin reads the
                        // first value.
                        k = std::min (k, n - 2);
                        level = m[(size_t)k] +
                                (m[(size_t)k + 1] - m[(size_t)k]) * juce::jlimit (0.0f, 1.0f, bLo - (float)k);
                    }
                }
                // The level is clamped to the plot before the 8 px test, so a line drawn pinned at
                // an edge can still be hit there.
                if (std::abs (p.y - juce::jlimit (0.0f, h, yForLevel (level))) <= 8.0f)
                    return snapshot;
            }
        }

        const int bandCount = snapshot->bandCount;
        if (bandCount > 0 && !snapshot->bandMagnitudes.empty() && snapshot->rtaLayerVisible)
        {
            for (int i = 0; i < bandCount && i < (int)snapshot->bandMagnitudes.size(); ++i)
            {
                // Band i spans 20·1000^(i/n) to 20·1000^((i+1)/n) Hz; with 30 bands, band 0 runs
                // from 20 to about 25.2 Hz.
                const float x1 = xForFrequency (20.0f * std::pow (1000.0f, (float)i / (float)bandCount));
                const float x2 = xForFrequency (20.0f * std::pow (1000.0f, (float)(i + 1) / (float)bandCount));
                if (!(p.x >= x1 && p.x <= x2))
                    continue;
                const float top = juce::jlimit (0.0f, h, yForLevel (snapshot->bandMagnitudes[(size_t)i]));
                // Without a dynamic-range minimum for every band, only the bar's top hits. With
                // one, the whole bar down to that minimum hits, with an 8 px margin.
                if ((int)snapshot->bandDrMin.size() < bandCount)
                {
                    if (std::abs (p.y - top) <= 8.0f)
                        return snapshot;
                }
                else
                {
                    const float bottom = juce::jlimit (0.0f, h, yForLevel (snapshot->bandDrMin[(size_t)i]));
                    if (top - 8.0f <= p.y && p.y <= bottom + 8.0f)
                        return snapshot;
                }
            }
        }
    }
    return nullptr;
}

//==============================================================================
AnnotationModel::Measurement* AnnotationLayer::placeMeasurement (float px)
{
    if (!windowIsUsable() || getWidth() < 1)
        return nullptr;
    // With a snap count the frequency is moved to the geometric centre of its band, with half the
    // band's width as tolerance. For n=30 and 1000 Hz, k=16, the band is 796.2 to 1002.4 Hz, so
    // the centre is 893.4 Hz and the tolerance 103.1 Hz.
    const float f = frequencyForX (juce::jlimit (0.0f, (float)getWidth(), px));
    const float c = std::min (f, 20000.0f);
    float centre, tolerance;
    const int n = getSnapBandCount ? getSnapBandCount() : 0;
    if (n > 0)
    {
        const float clamped = juce::jlimit (20.0f, 20000.0f, f);
        const int k = juce::jlimit (0, n - 1, (int)(std::log (clamped / 20.0f) / lnThousand * (float)n));
        const float lower = 20.0f * std::pow (1000.0f, (float)k / (float)n);
        const float upper = 20.0f * std::pow (1000.0f, (float)(k + 1) / (float)n);
        centre = std::sqrt (lower * upper);
        tolerance = (upper - lower) / 2.0f;
    }
    else if (f < 20.0f)
    {
        centre = 20.0f;
        tolerance = 2.4f;
    }
    else
    {
        centre = c;
        tolerance = 0.12f * c;
    }
    // An existing measurement within the tolerance, hidden or not, refuses the new one before the
    // history is touched.
    for (auto* m : model.measurements)
        if (std::abs (m->freq - centre) <= tolerance)
            return nullptr;

    model.pushUndoState();
    auto* measurement = model.measurements.add (new AnnotationModel::Measurement());
    measurement->freq = centre;
    measurement->colour = model.nextColour();
    model.notifyListeners();
    if (getTimeline)
        measurement->timeline = getTimeline();
    return measurement;
}

void AnnotationLayer::addModification (const AnnotationModel::Band& band, juce::Point<float> p)
{
    const bool volume = band.type == AnnotationModel::Band::Type::volume;
    // The value is clamped to −148…20 dB or 17…24000 Hz, and a non-finite one, as an unusable
    // mapping may give, adds nothing.
    const float v =
        volume ? juce::jlimit (-148.0f, 20.0f, levelForY (p.y)) : juce::jlimit (17.0f, 24000.0f, frequencyForX (p.x));
    if (!std::isfinite (v))
        return;
    const char* unit = volume ? "dB" : "Hz";
    const float d1 = v - band.value1, d2 = v - band.value2;
    auto* modification = new AnnotationModel::Modification();
    modification->bandId = band.id;
    // The nearer edge becomes the near one, with ties going to value1. For a band of 100 to 200 Hz
    // and a click at 120, delta is +20: the near text reads "+20.00Hz" and the far text
    // "-20.00Hz".
    modification->nearIsValue1 = std::abs (d2) >= std::abs (d1);
    modification->delta = modification->nearIsValue1 ? d1 : d2;
    modification->nearText = signedValue (modification->delta, modification->delta >= 0.0f, unit);
    if (!isSingle (band))
        modification->farText = signedValue (-modification->delta, modification->delta <= 0.0f, unit);
    model.modifications.add (modification);
    model.notifyListeners();
}

//==============================================================================
void AnnotationLayer::cancelDrawing()
{
    // Nothing of the abandoned line reaches the model.
    drawing = false;
    livePoints.clear();
    repaint();
}

void AnnotationLayer::finishStroke()
{
    drawing = false;
    // A press without a drag leaves a single point and so makes no stroke.
    if (livePoints.size() >= 2 && windowIsUsable())
    {
        // The line is simplified at 2 px before its points are converted, with each point clamped
        // to the same ranges as modifications.
        const auto kept = simplify (livePoints, 2.0);
        std::vector<StrokePoint> points;
        for (const auto& p : kept)
            points.push_back ({ juce::jlimit (17.0f, 24000.0f, frequencyForX (p.x)),
                                juce::jlimit (-148.0f, 20.0f, levelForY (p.y)) });

        auto* stroke = model.strokes.add (new AnnotationModel::Stroke());
        stroke->points = points;
        stroke->sourcePoints = points;
        stroke->colour = model.nextColour();
        stroke->completed = false;
        stroke->visible = true;
        stroke->labelVisible = true;
        stroke->pointScale = AnnotationModel::pointScaleAsDrawn;
        // The id is taken before notifying, because afterwards the pointer can only be found again
        // by id.
        const auto id = stroke->id;
        model.notifyListeners();

        // A listener may have removed the stroke meanwhile.
        stroke = findRecord (model.strokes, id);
        if (stroke != nullptr)
        {
            stroke->drawingMode = newStrokeDrawingMode;
            stroke->caps.clear();
            for (const auto& p : stroke->points)
            {
                float level, follow, drMin, drMax;
                // Each point's cap is the host's level at that frequency when levelAt answers, and
                // otherwise the point's own level.
                stroke->caps.push_back (levelAt (p.freq, level, follow, drMin, drMax) ? level : p.dB);
            }
            stroke->sourceCaps = stroke->caps;
            if (getTimeline)
                stroke->timeline = getTimeline();
            selectStroke (id);
        }
    }
    livePoints.clear();
    repaint();
}

void AnnotationLayer::mouseMove (const juce::MouseEvent& e)
{
    // While a button is held, the pointer follows mouseDrag instead.
    if (!pressed)
    {
        pointer = e.position;
        hovering = true;
    }
    updateTimerState();
    repaint();
}

void AnnotationLayer::mouseExit (const juce::MouseEvent&)
{
    // During a press, leaving the layer keeps the hover state, so a drag that wanders outside
    // keeps its readout.
    if (!pressed)
    {
        hovering = false;
        repaint();
    }
    updateTimerState();
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

void AnnotationLayer::mouseDown (const juce::MouseEvent& e)
{
    // The host hears every press first, right clicks included.
    if (onMouseDown)
        onMouseDown (e);

    // A right click only cancels a stroke in progress; in every mode it does nothing else.
    if (e.mods.isRightButtonDown())
    {
        if (drawing)
            cancelDrawing();
        return;
    }

    if (mode == measure)
    {
        // The second press of a double click places nothing; mouseDoubleClick handles it.
        if (e.getNumberOfClicks() > 1)
            return;
        pointer = e.position;
        pressed = hovering = true;
        if (auto* measurement = placeMeasurement (e.position.x))
            selectMeasurement (measurement->id);
        repaint();
    }
    else if (mode == draw)
    {
        // The history is saved at the press, so one undo removes whatever stroke finishStroke adds
        // on release.
        model.pushUndoState();
        drawing = true;
        livePoints.assign (1, e.position);
        pointer = e.position;
        pressed = hovering = true;
        repaint();
    }
    else if (mode == select)
    {
        if (e.getNumberOfClicks() > 1)
            return;
        if (auto* measurement = measurementAt (e.position.x))
            selectMeasurement (measurement->id);
        else if (auto* stroke = strokeAt (e.position))
            selectStroke (stroke->id);
        else
            clearSelection();
    }
}

void AnnotationLayer::mouseDrag (const juce::MouseEvent& e)
{
    if (mode == measure)
    {
        pointer = e.position;
        hovering = true;
        repaint();
    }
    else if (mode == draw && drawing)
    {
        // Drag points closer than 2 px to the last kept one are dropped before simplification.
        if (livePoints.empty() || livePoints.back().getDistanceFrom (e.position) >= 2.0f)
            livePoints.push_back (e.position);
        pointer = e.position;
        repaint();
    }
}

void AnnotationLayer::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    if (mode == draw && drawing)
        finishStroke();
}

void AnnotationLayer::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The order of these tests makes snapshots win over strokes and strokes over measurements.
    // Snapshots and strokes answer in every mode, measurements only in measure and select modes.
    const auto q = e.position.toInt();
    if (auto* snapshot = snapshotAt (e.position))
    {
        selectSnapshot (snapshot->id);
        if (onSnapshotDoubleClicked)
            onSnapshotDoubleClicked (snapshot, q);
        return;
    }
    if (auto* stroke = strokeAt (e.position))
    {
        selectStroke (stroke->id);
        if (onStrokeDoubleClicked)
            onStrokeDoubleClicked (stroke, q);
        return;
    }
    if (mode == measure || mode == select)
        if (auto* measurement = measurementAt (e.position.x))
        {
            selectMeasurement (measurement->id);
            if (onMeasurementDoubleClicked)
                onMeasurementDoubleClicked (measurement, q);
        }
}

bool AnnotationLayer::keyPressed (const juce::KeyPress& key)
{
    // The two shortcuts are told apart by their modifiers, so Ctrl+Shift+Z does not match this
    // first test. Both return true so the key goes no further.
    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0))
    {
        model.undo();
        return true;
    }
    if (key == juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0))
    {
        model.redo();
        return true;
    }
    return false;
}
