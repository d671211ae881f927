/*
 * Draws the annotation overlay of a spectrum plot, mapped through ViewportRange with log frequency
 * on x and linear dB on y. It listens to the model, the range and the theme, and repaints when
 * they change. A 30 Hz timer runs while any stroke is visible or the pointer hovers in measure
 * mode; each tick polls the band count and smooths per-stroke live envelopes from the getLevelAt
 * callback. A paint builds the stroke fills first, may start rasterising them in strips on a
 * thread pool, then draws bands and modification arrows, joins the strips, draws snapshot strokes
 * through kept layer images and ends with the pointer readout. When getBandCount changes, strokes
 * placed on band centres are resampled, and recent counts are remembered so that strokes left
 * fitted to an older count can be found.
 */
#include "kit/annotation/AnnotationLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Says, for one drawing mode, which parts a stroke draws: its line, whether the line bends toward
// the live level edge, the range band and the level band; follow scales the bend and jitter scales
// the shake.
struct StrokeStyle
{
    bool line;
    bool following;
    bool rangeBand;
    bool levelBand;
    float follow;
    float jitter;
};

// Indexed by drawing mode 0 to 4. For example, mode 3 draws a following line that overshoots the
// edge (follow 2.2) and shakes, while mode 4 draws only the two bands.
constexpr StrokeStyle strokeStyles[] = {
    { true, false, true, true, 0.0f, 0.0f },  { true, false, false, true, 0.0f, 0.0f },
    { true, true, false, false, 1.0f, 0.0f }, { true, true, false, false, 2.2f, 1.5f },
    { false, false, true, true, 0.0f, 0.0f },
};

const StrokeStyle& styleOf (const AnnotationModel::Stroke& stroke)
{
    // Modes outside 0..4 are clamped into the table rather than read past it.
    return strokeStyles[juce::jlimit (0, 4, (int)stroke.drawingMode)];
}

bool isSingle (const AnnotationModel::Band& band)
{
    // Edges within 0.01 of each other count as one edge, so no fill is drawn and only one line or
    // arrow is drawn.
    return std::abs (band.value1 - band.value2) < 0.01f;
}

/** Shakes a following line around the level edge; the seed changes with the frame. */
float jitterValue (juce::uint32 frame, juce::uint32 index)
{
    // Each point gets its own value, and the value holds for one frame of the 45 ms counter used
    // in prepareStrokeFills.
    juce::uint32 s = frame * 0x27d4eb2fu + index * 0x165667b1u;
    s ^= s >> 13;
    s *= 0x4bf19f61u;
    s ^= s >> 16;
    // The 32-bit result scaled by 2^-31 lies in [0, 2), so the returned value lies in [-1, 1).
    return (float)((double)s * std::ldexp (1.0, -31) - 1.0);
}

juce::String signedText (float value)
{
    // Non-negative values get an explicit plus sign; for example, 3.5 gives "+3.50" and -2 gives
    // "-2.00".
    return (value >= 0.0f ? "+" : "") + juce::String (value, 2);
}

void drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h, juce::Justification j)
{
    // A dark copy offset by one pixel keeps the white text readable over light fills.
    g.setColour (juce::Colour (0xaa000000u));
    g.drawText (text, x + 1, y + 1, w, h, j, false);
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (text, x, y, w, h, j, false);
}

/** The software renderer sizes a shape's edge table to the whole clip, so a plot-sized clip
    costs every path a table of the plot's height. A clip kept near the shape gives the same
    pixels for a fraction of the work. */
template <typename Draw> void drawWithin (juce::Graphics& g, juce::Rectangle<float> area, Draw&& draw)
{
    // Two pixels of slack cover antialiasing. The area is then cut to the current clip, and an
    // empty cut skips the draw entirely.
    area = area.expanded (2.0f).getIntersection (g.getClipBounds().toFloat());
    if (area.isEmpty())
        return;
    // The saved state restores the caller's clip once draw returns.
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (area.getSmallestIntegerContainer()))
        draw();
}

void fillPathWithin (juce::Graphics& g, const juce::Path& path)
{
    drawWithin (g, path.getBounds(), [&] { g.fillPath (path); });
}

void strokePathWithin (juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& type)
{
    // Curved joints and rounded caps stay within half the thickness of the path.
    drawWithin (g, path.getBounds().expanded (type.getStrokeThickness()), [&] { g.strokePath (path, type); });
}

void drawLineWithin (juce::Graphics& g, juce::Line<float> line, float thickness)
{
    // The rectangle spans the two end points, so a horizontal or vertical line gets its missing
    // height or width from the thickness expansion.
    drawWithin (g, juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (thickness),
                [&] { g.drawLine (line, thickness); });
}

bool allFinite (std::initializer_list<float> values)
{
    for (auto v : values)
        if (!std::isfinite (v))
            return false;
    return true;
}
} // namespace

AnnotationLayer::AnnotationLayer (AnnotationModel& m, ViewportRange& r) : model (m), range (r)
{
    // Both registrations are undone in the destructor, which also stops the timer first.
    model.listeners.add (this);
    range.listeners.add (this);
    Theme::addListener (this);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setWantsKeyboardFocus (true);
}

AnnotationLayer::~AnnotationLayer()
{
    stopTimer();
    model.listeners.remove (this);
    range.listeners.remove (this);
    Theme::removeListener (this);
}

//==============================================================================
bool AnnotationLayer::windowIsUsable() const
{
    // A window written directly with a non-positive or empty span would put NaN into paths.
    return std::isfinite (range.freqLo) && std::isfinite (range.freqHi) && range.freqLo > 0.0f && range.freqHi > 0.0f &&
           range.freqLo != range.freqHi && std::isfinite (range.dbLo) && std::isfinite (range.dbHi) &&
           range.dbLo != range.dbHi;
}

// The log mapping puts freqLo at 0 and freqHi at the width; for example, with 20 Hz to 20 kHz on
// 1000 px, 632 Hz lands near 500.
float AnnotationLayer::xForFrequency (float f) const
{
    return std::log (f / range.freqLo) / std::log (range.freqHi / range.freqLo) * (float)getWidth();
}

float AnnotationLayer::yForLevel (float dB) const
{
    // dbHi maps to the top (y 0) and dbLo to the bottom; for example, -60 to 0 dB on 300 px puts
    // -30 dB at 150.
    return (1.0f - (dB - range.dbLo) / (range.dbHi - range.dbLo)) * (float)getHeight();
}

float AnnotationLayer::frequencyForX (float x) const
{
    // Inverse of xForFrequency: x 0 gives freqLo and the width gives freqHi.
    return range.freqLo * std::pow (range.freqHi / range.freqLo, x / (float)getWidth());
}

float AnnotationLayer::levelForY (float y) const
{
    // Inverse of yForLevel.
    return range.dbLo + (1.0f - y / (float)getHeight()) * (range.dbHi - range.dbLo);
}

bool AnnotationLayer::levelAt (float hz, float& level, float& follow, float& drMin, float& drMax) const
{
    // The outputs are zeroed first, so a missing callback or a refusal leaves defined values. Any
    // non-finite value from the callback counts as no level.
    level = follow = drMin = drMax = 0.0f;
    if (!getLevelAt || !getLevelAt (hz, level, follow, drMin, drMax))
        return false;
    return allFinite ({ level, follow, drMin, drMax });
}

//==============================================================================
void AnnotationLayer::annotationsChanged()
{
    // Keeps a selected id only while a record with that id still exists; an id whose record is
    // gone becomes null, and a null id stays null.
    auto keep = [] (const juce::Uuid& id, auto& list)
    { return id.isNull() || findRecord (list, id) != nullptr ? id : juce::Uuid::null(); };
    setSelection (keep (selectedBandId, model.bands), keep (selectedStrokeId, model.strokes),
                  keep (selectedSnapshotId, model.snapshots), keep (selectedMeasurementId, model.measurements));
    // The band count is synced before stale strokes are refitted, because the refit compares
    // against lastBandCount.
    syncBandCount();
    refitStaleBandCentreStrokes();
    updateTimerState();
    repaint();
}

void AnnotationLayer::viewportRangeChanged()
{
    repaint();
}

void AnnotationLayer::themeChanged()
{
    repaint();
}

void AnnotationLayer::resampleBandCentreStrokes (int bandCount)
{
    // Resamples each band-centre stroke to the new count and repaints only if some points moved.
    // The checked list is then refreshed, so refitStaleBandCentreStrokes skips these strokes until
    // they change.
    bool changed = false;
    for (auto* stroke : model.strokes)
    {
        if (!placesBandCentres (*stroke))
            continue;
        const auto before = stroke->points;
        stroke->resample (bandCount);
        changed = changed || !samePoints (before, stroke->points);
    }
    rememberCheckedStrokes();
    if (changed)
        repaint();
}

void AnnotationLayer::syncBandCount()
{
    if (!getBandCount)
        return;
    const int n = getBandCount();
    // A zero or negative count, or one equal to the last, does nothing.
    if (n <= 0 || n == lastBandCount)
        return;
    lastBandCount = n;
    // The most recent count goes to the back without duplicates, and the oldest is dropped past
    // maximumFittedBandCounts; for example, counts 8, 16, then 8 again leave 16, 8.
    fittedBandCounts.erase (std::remove (fittedBandCounts.begin(), fittedBandCounts.end(), n), fittedBandCounts.end());
    fittedBandCounts.push_back (n);
    if ((int)fittedBandCounts.size() > maximumFittedBandCounts)
        fittedBandCounts.erase (fittedBandCounts.begin());
    resampleBandCentreStrokes (n);
}

bool AnnotationLayer::placesBandCentres (const AnnotationModel::Stroke& stroke)
{
    // A point scale whose factor is zero or less marks a stroke whose points sit on band centres;
    // the scale is clamped to 0..9 before the lookup.
    return AnnotationModel::pointScaleFactor (juce::jlimit (0, 9, (int)stroke.pointScale)) <= 0.0f;
}

bool AnnotationLayer::isFittedToEarlierBandCount (const AnnotationModel::Stroke& stroke) const
{
    // Shown as drawn: never fitted, or no band centre to fit at the count it had.
    if (samePoints (stroke.points, stroke.sourcePoints))
        return false;

    // Refits a copy from the stroke's source points at the current count; if that copy matches the
    // stroke, the stroke is already current.
    AnnotationModel::Stroke fit;
    fit.sourcePoints = stroke.sourcePoints;
    fit.sourceCaps = stroke.sourceCaps;
    fit.pointScale = stroke.pointScale;
    fit.resample (lastBandCount);
    if (samePoints (fit.points, stroke.points))
        return false;
    // Otherwise the stroke is stale only if it matches the fit at one of the other remembered
    // counts. Points that match none of them are left as they are.
    for (const auto count : fittedBandCounts)
    {
        if (count == lastBandCount)
            continue;
        fit.resample (count);
        if (samePoints (fit.points, stroke.points))
            return true;
    }
    return false;
}

void AnnotationLayer::refitStaleBandCentreStrokes()
{
    // Needs a known count and at least two remembered counts, since with only one there is no
    // earlier count to be stale against.
    if (lastBandCount <= 0 || fittedBandCounts.size() < 2)
        return;
    for (auto* stroke : model.strokes)
    {
        if (!placesBandCentres (*stroke))
            continue;
        const auto checked = std::find_if (checkedStrokes.begin(), checkedStrokes.end(),
                                           [stroke] (const CheckedStroke& c) { return c.strokeId == stroke->id; });
        // Strokes whose points are unchanged since the last check are skipped, so each stroke is
        // tested once per change rather than at every model notification.
        if (checked != checkedStrokes.end() && samePoints (checked->points, stroke->points))
            continue;
        if (isFittedToEarlierBandCount (*stroke))
            stroke->resample (lastBandCount);
    }
    rememberCheckedStrokes();
}

void AnnotationLayer::rememberCheckedStrokes()
{
    // Records the points of every band-centre stroke for the skip test in
    // refitStaleBandCentreStrokes.
    checkedStrokes.clear();
    for (const auto* stroke : model.strokes)
        if (placesBandCentres (*stroke))
            checkedStrokes.push_back ({ stroke->id, stroke->points });
}

void AnnotationLayer::updateTimerState()
{
    // A running timer is left alone rather than started again, so repeated model notifications do
    // not restart its period.
    bool animate = mode == measure && hovering;
    for (auto* stroke : model.strokes)
        animate = animate || stroke->visible;
    if (animate)
    {
        if (!isTimerRunning())
            startTimerHz (30);
    }
    else
    {
        stopTimer();
    }
}

void AnnotationLayer::timerCallback()
{
    // Each tick polls the band count, advances the envelopes and repaints.
    syncBandCount();
    refreshLiveEnvelopes();
    repaint();
}

AnnotationLayer::LiveEnvelope* AnnotationLayer::findLiveEnvelope (const juce::Uuid& strokeId)
{
    for (auto& envelope : liveEnvelopes)
        if (envelope.strokeId == strokeId)
            return &envelope;
    return nullptr;
}

void AnnotationLayer::freezeLiveEnvelope (AnnotationModel::Stroke& stroke)
{
    auto* envelope = findLiveEnvelope (stroke.id);
    if (envelope == nullptr || envelope->upper.empty())
        return;
    stroke.frozenDrUpper = envelope->upper;
    stroke.frozenDrLower = envelope->lower;
    stroke.frozenLevelEdge = envelope->levelEdge;
}

void AnnotationLayer::refreshLiveEnvelopes()
{
    if (!getLevelAt)
    {
        liveEnvelopes.clear();
        return;
    }

    // Drops the envelopes of strokes that are no longer in the model.
    liveEnvelopes.erase (std::remove_if (liveEnvelopes.begin(), liveEnvelopes.end(),
                                         [this] (const LiveEnvelope& e)
                                         {
                                             for (auto* stroke : model.strokes)
                                                 if (stroke->id == e.strokeId)
                                                     return false;
                                             return true;
                                         }),
                         liveEnvelopes.end());

    for (auto* stroke : model.strokes)
    {
        // Hidden strokes and strokes with fewer than two points keep any envelope they had,
        // unchanged.
        if (!stroke->visible || stroke->points.size() < 2)
            continue;
        auto* envelope = findLiveEnvelope (stroke->id);
        if (envelope == nullptr)
        {
            liveEnvelopes.push_back ({ stroke->id, {}, {}, {} });
            envelope = &liveEnvelopes.back();
        }
        const auto& points = stroke->points;
        // Each list is matched to the point count. New entries start at the point's own dB, so a
        // new point does not sweep in from zero.
        for (auto* list : { &envelope->upper, &envelope->lower, &envelope->levelEdge })
        {
            while (list->size() < points.size())
                list->push_back (points[list->size()].dB);
            list->resize (points.size());
        }
        for (size_t i = 0; i < points.size(); ++i)
        {
            const float dB = points[i].dB;
            float level, follow, drMin, drMax;
            if (levelAt (points[i].freq, level, follow, drMin, drMax))
            {
                const float cap = i < stroke->caps.size() ? stroke->caps[i] : dB;
                // One-pole smoothing moves each value 18% of the way to its target per tick, so a
                // step shrinks to about 2% of its size in 20 ticks, under a second at 30 Hz. The
                // upper target is never below the point's dB, and the lower target is never above
                // it.
                envelope->upper[i] += 0.18f * (std::max (drMax, dB) - envelope->upper[i]);
                envelope->lower[i] += 0.18f * (std::min (drMin, dB) - envelope->lower[i]);
                // The level edge targets the point's dB moved by follow times the gap between the
                // live level and the point's cap; for example, dB -20, level -10, cap -15 and
                // follow 0.5 give -17.5. A missing cap falls back to the dB.
                envelope->levelEdge[i] += 0.18f * ((dB + (level - cap) * follow) - envelope->levelEdge[i]);
            }
            else
            {
                // Without a level, all three values snap to the drawn line.
                envelope->upper[i] = envelope->lower[i] = envelope->levelEdge[i] = dB;
            }
        }
    }
}

//==============================================================================
void AnnotationLayer::paint (juce::Graphics& g)
{
    // At zero size the mappings would divide by zero, so nothing is drawn.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    if (windowIsUsable())
    {
        // The strokes go under nothing the bands draw, so their strips are rasterised while
        // the bands are painted.
        prepareStrokeFills (g);
        startStrips (g);
        paintBandsAndModifications (g);
        paintStrokes (g);
        paintSnapshotStrokes (g);
    }
    else if (drawing && livePoints.size() >= 2)
    {
        // When the window is unusable, only the stroke being drawn is shown, since its points are
        // already in pixels. prepareStrokeFills then adds no fills and only clears the outlines'
        // use marks.
        prepareStrokeFills (g);
        paintStrokes (g);
    }
    if (windowIsUsable())
        paintReadout (g);
}

void AnnotationLayer::paintBandsAndModifications (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    for (auto* band : model.bands)
    {
        const bool selected = band->id == selectedBandId;
        const bool single = isSingle (*band);
        const bool volume = band->type == AnnotationModel::Band::Type::volume;
        // Volume bands span levels on y and are drawn as horizontal strips; the others span
        // frequencies on x.
        const float p1 = volume ? yForLevel (band->value1) : xForFrequency (band->value1);
        const float p2 = volume ? yForLevel (band->value2) : xForFrequency (band->value2);
        // A band the mapping cannot place is skipped; for example, a frequency at or below zero
        // gives a non-finite x.
        if (!std::isfinite (p1) || !std::isfinite (p2))
            continue;
        const float lo = std::min (p1, p2), hi = std::max (p1, p2);
        if (!single)
        {
            // Selection doubles the fill alpha and the edge alpha and thickness below.
            g.setColour (band->colour.withAlpha (selected ? 0.12f : 0.06f));
            if (volume)
                g.fillRect (juce::Rectangle<float> (0.0f, lo, w, hi - lo));
            else
                g.fillRect (juce::Rectangle<float> (lo, 0.0f, hi - lo, h));
        }
        g.setColour (band->colour.withAlpha (selected ? 0.7f : 0.4f));
        const float thickness = selected ? 2.0f : 1.0f;
        for (int edge = 0; edge < (single ? 1 : 2); ++edge)
        {
            const float p = edge == 0 ? p1 : p2;
            if (volume)
                drawLineWithin (g, { 0.0f, p, w, p }, thickness);
            else
                drawLineWithin (g, { p, 0.0f, p, h }, thickness);
        }
        if (band->note.isNotEmpty())
        {
            // Notes longer than 24 characters are cut to 24 and marked with an ellipsis.
            auto text = band->note.substring (0, 24);
            if (band->note.length() > 24)
                text << "...";
            g.setFont (juce::FontOptions (10.0f));
            if (volume)
                drawLabel (g, text, 12, (int)((lo + hi) * 0.5f - 7.0f), 160, 14, juce::Justification::centredLeft);
            else
                drawLabel (g, text, (int)((lo + hi) * 0.5f - 40.0f), 12, 160, 14, juce::Justification::centred);
        }
    }

    const auto arrowColour = juce::Colour (0xffff6b6bu).withAlpha (0.7f);
    for (auto* modification : model.modifications)
    {
        // Modifications whose band no longer exists are skipped.
        const auto* band = findRecord (model.bands, modification->bandId);
        if (band == nullptr)
            continue;
        const bool volume = band->type == AnnotationModel::Band::Type::volume;
        const float nearEdge = modification->nearIsValue1 ? band->value1 : band->value2;
        const float farEdge = modification->nearIsValue1 ? band->value2 : band->value1;
        for (int part = 0; part < (isSingle (*band) ? 1 : 2); ++part)
        {
            const float edge = part == 0 ? nearEdge : farEdge;
            // The near edge's target is the edge plus delta and the far edge's target is the edge
            // minus delta; for example, a 100 to 200 Hz band with nearIsValue1 and delta 20 points
            // to 120 and 180 Hz.
            const float target = part == 0 ? nearEdge + modification->delta : farEdge - modification->delta;
            const auto& text = part == 0 ? modification->nearText : modification->farText;
            const float e = volume ? yForLevel (edge) : xForFrequency (edge);
            // Targets are clamped to -148..20 dB or 17..24000 Hz before mapping, so an extreme
            // delta still maps to a finite place.
            const float t = volume ? yForLevel (juce::jlimit (-148.0f, 20.0f, target))
                                   : xForFrequency (juce::jlimit (17.0f, 24000.0f, target));
            if (!std::isfinite (e) || !std::isfinite (t))
                continue;

            juce::Path targetLine;
            if (volume)
                targetLine.addLineSegment ({ 0.0f, t, w, t }, 0.0f);
            else
                targetLine.addLineSegment ({ t, 0.0f, t, h }, 0.0f);
            juce::Path dashes;
            const float dashLengths[] = { 4.0f, 4.0f };
            // The target line is turned into a filled outline dashed 4 px on and 4 px off.
            juce::PathStrokeType (1.0f).createDashedStroke (dashes, targetLine, dashLengths, 2);
            g.setColour (juce::Colour (0xff00c9dbu).withAlpha (0.25f));
            fillPathWithin (g, dashes);

            const juce::Point<float> from =
                volume ? juce::Point<float> (w * 0.5f, e) : juce::Point<float> (e, h * 0.5f);
            const juce::Point<float> to = volume ? juce::Point<float> (w * 0.5f, t) : juce::Point<float> (t, h * 0.5f);
            g.setColour (arrowColour);
            drawLineWithin (g, { from, to }, 1.5f);
            // The arrowhead points from edge to target along the band's axis. dir is the unit
            // direction and side is dir turned a quarter turn, so the tip sits 6 px past the
            // line's end and the base 3 px behind it.
            const juce::Point<float> dir = volume ? juce::Point<float> (0.0f, t > e ? 1.0f : -1.0f)
                                                  : juce::Point<float> (t > e ? 1.0f : -1.0f, 0.0f);
            const juce::Point<float> side (-dir.y, dir.x);
            juce::Path head;
            head.addTriangle (to + dir * 6.0f, to - dir * 3.0f + side * 5.196152f, to - dir * 3.0f - side * 5.196152f);
            fillPathWithin (g, head);

            if (text.isNotEmpty())
            {
                g.setFont (juce::FontOptions (10.0f));
                if (volume)
                    drawLabel (g, text, (int)(w * 0.5f) + 8, (int)((t + e) * 0.5f - 7.0f), 60, 14,
                               juce::Justification::centredLeft);
                else
                    drawLabel (g, text, (int)((t + e) * 0.5f - 30.0f), (int)(h * 0.5f) - 18, 60, 14,
                               juce::Justification::centred);
            }
        }
    }
}

namespace
{
// Besides visibility and the two-point minimum, every point must have a finite positive frequency
// and a finite level for the log mapping; the negated test also rejects NaN.
bool strokeIsDrawable (const AnnotationModel::Stroke& stroke)
{
    if (!stroke.visible || stroke.points.size() < 2)
        return false;
    for (const auto& p : stroke.points)
        if (!(p.freq > 0.0f) || !std::isfinite (p.freq) || !std::isfinite (p.dB))
            return false;
    return true;
}

// Shared by live lines, snapshot lines and cached outlines, so an outline made with
// createStrokedPath matches what strokePath draws.
const juce::PathStrokeType lineStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
} // namespace

/** One filled or stroked shape, built once and drawn directly or into a kept layer. */
struct AnnotationLayer::Shape
{
    juce::Path path;
    juce::Colour colour;
    // When set, the path is stroked with lineStroke; otherwise it is filled.
    bool stroked = false;
};

void AnnotationLayer::drawShapes (juce::Graphics& g, const std::vector<Shape>& shapes)
{
    for (const auto& shape : shapes)
    {
        g.setColour (shape.colour);
        if (shape.stroked)
            strokePathWithin (g, shape.path, lineStroke);
        else
            fillPathWithin (g, shape.path);
    }
}

bool AnnotationLayer::buildEnvelopeBand (const AnnotationModel::Stroke& stroke, const std::vector<float>& a,
                                         const std::vector<float>& b, juce::Path& band) const
{
    // Builds a closed band that runs left to right along the higher of a and b, then back along
    // the lower, so the order of a and b does not matter. Fails unless both lists have one value
    // per point.
    const auto n = stroke.points.size();
    if (n < 2 || a.size() != n || b.size() != n)
        return false;
    const float h = (float)getHeight();
    for (size_t i = 0; i < n; ++i)
    {
        // y is clamped to the component, so a wild envelope value cannot send the band far off the
        // plot.
        const juce::Point<float> p (xForFrequency (stroke.points[i].freq),
                                    juce::jlimit (0.0f, h, yForLevel (std::max (a[i], b[i]))));
        if (i == 0)
            band.startNewSubPath (p);
        else
            band.lineTo (p);
    }
    // Counts down from n-1 to 0; the unsigned index stops before it wraps.
    for (size_t i = n; i-- > 0;)
        band.lineTo (xForFrequency (stroke.points[i].freq), juce::jlimit (0.0f, h, yForLevel (std::min (a[i], b[i]))));
    band.closeSubPath();
    return true;
}

void AnnotationLayer::fillEnvelopeBand (juce::Graphics& g, const AnnotationModel::Stroke& stroke,
                                        const std::vector<float>& a, const std::vector<float>& b, float alpha)
{
    juce::Path band;
    if (!buildEnvelopeBand (stroke, a, b, band))
        return;
    g.setColour (stroke.colour.withAlpha (alpha));
    fillPathWithin (g, band);
}

const juce::Path& AnnotationLayer::outlineOf (const juce::Uuid& strokeId, juce::Path&& line, float scale)
{
    // Outlining a line with curved joints is work worth sparing at 30 Hz, and a plain line stays
    // the same from one paint to the next; a line that changed gets a new outline.
    auto kept = std::find_if (strokeOutlines.begin(), strokeOutlines.end(),
                              [&] (const StrokeOutline& o) { return o.strokeId == strokeId; });
    if (kept == strokeOutlines.end())
    {
        // The returned reference points into strokeOutlines, so this push must not reallocate
        // while fills hold addresses; prepareStrokeFills reserves room for it.
        strokeOutlines.push_back ({});
        kept = std::prev (strokeOutlines.end());
        kept->strokeId = strokeId;
    }
    // The outline is rebuilt only when the line or the pixel scale changed; otherwise the one from
    // the last paint is returned.
    if (kept->scale != scale || kept->line != line)
    {
        kept->line = std::move (line);
        kept->scale = scale;
        kept->outline.clear();
        lineStroke.createStrokedPath (kept->outline, kept->line, {}, scale);
    }
    // Marks the outline as drawn in this paint; paintStrokes drops outlines left unmarked, so a
    // stroke that vanished frees its entry.
    kept->used = true;
    return kept->outline;
}

void AnnotationLayer::drawFills (juce::Graphics& g, const std::vector<Fill>& fills)
{
    for (const auto& fill : fills)
    {
        g.setColour (fill.colour);
        fillPathWithin (g, *fill.path);
    }
}

void AnnotationLayer::startStrips (juce::Graphics& g)
{
    // The fills of fifty live strokes are most of a paint at 30 Hz. They are rasterised in
    // horizontal strips on several threads, each strip into an image of its own (an image's
    // pixel data is not safe to share between threads), as drawing them in order on a clear
    // image would give; the strips are then laid over the paint. Needs whole device pixels,
    // as the kept snapshot layers do.
    stripRun.count = 0;
    // With fewer than eight fills, or a paint that does not map onto whole device pixels, the
    // fills are drawn in order on the paint thread instead. A count of 0 tells paintStrokes which
    // path to take.
    if (strokeFills.size() < 8 || !mapsOntoWholePixels (g))
        return;
    juce::Rectangle<float> covered;
    for (const auto& fill : strokeFills)
        covered = covered.isEmpty() ? fill.path->getBounds() : covered.getUnion (fill.path->getBounds());
    // Strips cover only the union of the fills' bounds, with antialiasing slack, inside the clip.
    const auto area = covered.expanded (2.0f).getSmallestIntegerContainer().getIntersection (g.getClipBounds());
    if (area.getHeight() < 2)
        return;

    // The pool is made on first use with one thread fewer than the CPUs, between 1 and 4; for
    // example, 8 CPUs give 4 threads and 2 CPUs give 1.
    if (stripWorkers == nullptr)
        stripWorkers = std::make_unique<juce::ThreadPool> (
            juce::ThreadPoolOptions{}
                .withThreadName ("Annotation strips")
                .withNumberOfThreads (juce::jlimit (1, 4, juce::SystemStats::getNumCpus() - 1)));
    // About one strip per 40 rows, between 2 and 12; for example, 300 rows give 7 strips. Integer
    // division makes each strip's bottom the next one's top, so the strips tile the area exactly.
    stripRun.count = juce::jlimit (2, 12, area.getHeight() / 40);
    stripRun.next = 0;
    strips.resize ((size_t)stripRun.count);
    for (int i = 0; i < stripRun.count; ++i)
    {
        const int top = area.getY() + area.getHeight() * i / stripRun.count;
        const int bottom = area.getY() + area.getHeight() * (i + 1) / stripRun.count;
        strips[(size_t)i].area = { area.getX(), top, area.getWidth(), bottom - top };
    }
    // Queues at most one job per thread and never more jobs than strips; each job keeps claiming
    // strips until none are left.
    for (int i = std::min (stripWorkers->getNumThreads(), stripRun.count); --i >= 0;)
        stripWorkers->addJob ([this] { rasteriseStrips(); });
}

void AnnotationLayer::rasteriseStrips()
{
    // fetch_add hands each strip index to exactly one caller, so the workers and the paint thread
    // split the strips without a lock.
    for (int i; (i = stripRun.next.fetch_add (1)) < stripRun.count;)
    {
        auto& strip = strips[(size_t)i];
        // The strips' sizes follow the envelopes from paint to paint; their images only grow,
        // so a moving analyser does not allocate and fault in new ones at every paint.
        const juce::Rectangle<int> used (strip.area.getWidth(), strip.area.getHeight());
        if (!strip.image.getBounds().contains (used))
            strip.image =
                juce::Image (juce::Image::ARGB, std::max (used.getWidth(), strip.image.getWidth()),
                             std::max (used.getHeight(), strip.image.getHeight()), true, juce::SoftwareImageType());
        else
            strip.image.clear (used);
        {
            juce::Graphics sg (strip.image);
            // The clip keeps drawing inside the used corner of a possibly larger image, and the
            // origin shift puts the strip's top-left corner at the image's 0,0.
            sg.reduceClipRegion (used);
            sg.setOrigin (-strip.area.getPosition());
            drawFills (sg, strokeFills);
        }
    }
}

void AnnotationLayer::finishStrips (juce::Graphics& g)
{
    // The paint thread takes whatever strips are still unclaimed before waiting on the pool.
    rasteriseStrips();
    // Every strip is taken now; a helper still at work finishes its strip before it leaves, and
    // one that never started is dropped, so no job outlives this paint's fills.
    stripWorkers->removeAllJobs (false, -1);
    // Only the used part of each image is drawn, at the strip's position on the component.
    for (const auto& strip : strips)
        g.drawImageAt (strip.image.getClippedImage (strip.area.withZeroOrigin()), strip.area.getX(), strip.area.getY());
    stripRun.count = 0;
}

void AnnotationLayer::prepareStrokeFills (juce::Graphics& g)
{
    // Every outline starts unmarked; those not reached in this paint are dropped in paintStrokes.
    for (auto& kept : strokeOutlines)
        kept.used = false;
    size_t usedBands = 0;
    strokeFills.clear();

    if (model.layersVisible && windowIsUsable())
    {
        // The frame number advances every 45 ms and seeds the jitter.
        const auto frame = juce::Time::getMillisecondCounter() / 45u;
        // The outline is what strokePath would fill, made at the same accuracy.
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        auto addBand = [&] (const AnnotationModel::Stroke& stroke, const std::vector<float>& a,
                            const std::vector<float>& b, float alpha)
        {
            // bandPaths is reused between paints; paths past usedBands keep their memory for later
            // paints.
            if (usedBands == bandPaths.size())
                bandPaths.emplace_back();
            auto& band = bandPaths[usedBands];
            band.clear();
            // A failed build does not take the slot, so the next band reuses it.
            if (!buildEnvelopeBand (stroke, a, b, band))
                return;
            ++usedBands;
            strokeFills.push_back ({ &band, stroke.colour.withAlpha (alpha) });
        };
        // Paths are kept by address until drawn, so neither list may move while it fills.
        bandPaths.reserve (2 * (size_t)model.strokes.size());
        // Each stroke adds at most one outline and two bands, which is what these reservations
        // cover.
        strokeOutlines.reserve (strokeOutlines.size() + (size_t)model.strokes.size());
        for (auto* stroke : model.strokes)
        {
            if (!strokeIsDrawable (*stroke))
                continue;
            const auto& style = styleOf (*stroke);
            const auto* env = findLiveEnvelope (stroke->id);
            if (env != nullptr && style.rangeBand)
                addBand (*stroke, env->upper, env->lower, 0.18f);
            if (env != nullptr && style.levelBand)
            {
                levelScratch.clear();
                for (const auto& p : stroke->points)
                    levelScratch.push_back (p.dB);
                addBand (*stroke, env->levelEdge, levelScratch, 0.12f);
            }
            // Mode 4 has no line. A stroke whose label is hidden also draws no line, but keeps its
            // bands.
            if (!style.line || !stroke->labelVisible)
                continue;
            // Follows only when the envelope has one edge value per point.
            const bool follow = style.following && env != nullptr && env->levelEdge.size() == stroke->points.size();
            juce::Path line;
            for (size_t i = 0; i < stroke->points.size(); ++i)
            {
                float v = stroke->points[i].dB;
                if (follow)
                {
                    const float edge = env->levelEdge[i];
                    // follow 1 puts the line on the edge and 2.2 overshoots it; jitter then scales
                    // the remaining gap by a factor in [-1, 1). For example, dB -20, edge -10 and
                    // follow 2.2 give 2, and jitter 1.5 with a factor of 0.5 adds (-10 - 2) * 0.75
                    // = -9, giving -7.
                    v = v + (edge - v) * style.follow;
                    if (style.jitter > 0.0f)
                        v += (edge - v) * style.jitter * jitterValue (frame, (juce::uint32)i);
                }
                const juce::Point<float> p (xForFrequency (stroke->points[i].freq), yForLevel (v));
                if (i == 0)
                    line.startNewSubPath (p);
                else
                    line.lineTo (p);
            }
            // The line goes in as its filled outline, so it can be rasterised in a strip like the
            // bands.
            strokeFills.push_back (
                { &outlineOf (stroke->id, std::move (line), scale), stroke->colour.withAlpha (0.85f) });
        }
    }
}

void AnnotationLayer::paintStrokes (juce::Graphics& g)
{
    // Strips started in startStrips are joined here; otherwise the fills are drawn directly on
    // this thread.
    if (stripRun.count > 0)
        finishStrips (g);
    else
        drawFills (g, strokeFills);
    // strokeFills points into strokeOutlines, so it is emptied before that list is compacted.
    strokeFills.clear();

    strokeOutlines.erase (
        std::remove_if (strokeOutlines.begin(), strokeOutlines.end(), [] (const StrokeOutline& o) { return !o.used; }),
        strokeOutlines.end());

    // The stroke being drawn is kept in pixels and drawn on top in a fixed colour.
    if (drawing && livePoints.size() >= 2)
    {
        juce::Path live;
        live.startNewSubPath (livePoints.front());
        for (size_t i = 1; i < livePoints.size(); ++i)
            live.lineTo (livePoints[i]);
        g.setColour (juce::Colour (0x99ff6b6bu));
        strokePathWithin (g, live, lineStroke);
    }
}

namespace
{
void addBits (std::vector<juce::uint32>& key, float value)
{
    juce::uint32 bits;
    // Keys hold the raw bits of each float, so even a last-bit change gives a different key, and a
    // NaN compares equal to its own bits.
    std::memcpy (&bits, &value, sizeof (bits));
    key.push_back (bits);
}

void addBits (std::vector<juce::uint32>& key, const std::vector<float>& values)
{
    // The length prefix keeps lists of different lengths from running into each other in the key.
    key.push_back ((juce::uint32)values.size());
    for (auto v : values)
        addBits (key, v);
}
} // namespace

void AnnotationLayer::makeSnapshotLayerKey (const AnnotationModel::Snapshot& snapshot,
                                            std::vector<juce::uint32>& key) const
{
    // Everything the snapshot's layer is drawn from, so a layer kept from an earlier paint is
    // only reused for exactly the same picture, whoever changed the model and however.
    key.clear();
    // Size and window come first, since they move every shape.
    key.push_back ((juce::uint32)getWidth());
    key.push_back ((juce::uint32)getHeight());
    for (auto v : { range.freqLo, range.freqHi, range.dbLo, range.dbHi })
        addBits (key, v);
    for (const auto& stroke : snapshot.strokes)
    {
        if (!strokeIsDrawable (stroke))
            continue;
        // The mode is clamped as in styleOf, so modes that draw alike key alike.
        key.push_back ((juce::uint32)juce::jlimit (0, 4, (int)stroke.drawingMode));
        key.push_back (stroke.colour.getARGB());
        key.push_back ((juce::uint32)stroke.points.size());
        for (const auto& point : stroke.points)
        {
            addBits (key, point.freq);
            addBits (key, point.dB);
        }
        addBits (key, stroke.frozenDrUpper);
        addBits (key, stroke.frozenDrLower);
        addBits (key, stroke.frozenLevelEdge);
    }
}

juce::Rectangle<int> AnnotationLayer::buildSnapshotShapes (const AnnotationModel::Snapshot& snapshot,
                                                           std::vector<Shape>& shapes) const
{
    juce::Rectangle<float> covered;
    // Each shape's bounds, widened by the line thickness for stroked shapes, grow the covered
    // area.
    auto add = [&] (juce::Path&& path, juce::Colour colour, bool stroked)
    {
        const auto bounds = path.getBounds().expanded (stroked ? lineStroke.getStrokeThickness() : 0.0f);
        covered = shapes.empty() ? bounds : covered.getUnion (bounds);
        shapes.push_back ({ std::move (path), colour, stroked });
    };
    for (const auto& stroke : snapshot.strokes)
    {
        if (!strokeIsDrawable (stroke))
            continue;
        const auto& style = styleOf (stroke);
        // Bands are drawn only once the stroke has frozen envelopes; without them the stroke shows
        // its line alone.
        if (!stroke.frozenDrUpper.empty())
        {
            juce::Path band;
            if (style.rangeBand && buildEnvelopeBand (stroke, stroke.frozenDrUpper, stroke.frozenDrLower, band))
                add (std::move (band), stroke.colour.withAlpha (0.18f), false);
            if (style.levelBand)
            {
                std::vector<float> levels;
                levels.reserve (stroke.points.size());
                for (const auto& p : stroke.points)
                    levels.push_back (p.dB);
                juce::Path levelBand;
                if (buildEnvelopeBand (stroke, stroke.frozenLevelEdge, levels, levelBand))
                    add (std::move (levelBand), stroke.colour.withAlpha (0.12f), false);
            }
        }
        if (!style.line)
            continue;
        juce::Path line;
        for (size_t i = 0; i < stroke.points.size(); ++i)
        {
            const juce::Point<float> p (xForFrequency (stroke.points[i].freq), yForLevel (stroke.points[i].dB));
            if (i == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);
        }
        add (std::move (line), stroke.colour.withAlpha (0.6f), true);
    }
    // The layer's pixels are transparent outside what its shapes touch, so the layer need not
    // be larger than that.
    return shapes.empty() ? juce::Rectangle<int>() : covered.expanded (2.0f).getSmallestIntegerContainer();
}

bool AnnotationLayer::mapsOntoWholePixels (juce::Graphics& g) const
{
    // A kept layer is drawn back pixel for pixel only where the paint maps the layer onto
    // whole device pixels, as the framework does for an unscaled, untransformed component.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
        return false;
    // Any transformed ancestor rules out reuse, and so does a clip that reaches outside the
    // component.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
            return false;
    return getLocalBounds().contains (g.getClipBounds());
}

void AnnotationLayer::paintSnapshotStrokes (juce::Graphics& g)
{
    if (!model.snapshotsVisible)
    {
        // Hiding snapshots drops every kept layer; the layers are rebuilt when snapshots are shown
        // again.
        snapshotLayers.clear();
        return;
    }
    const bool reuse = mapsOntoWholePixels (g);
    size_t kept = 0;
    for (auto* snapshot : model.snapshots)
    {
        if (!snapshot->visible)
            continue;
        // Every preset dims, so the strokes always go through a transparency layer.
        const float alpha = AnnotationModel::opacityPreset (juce::jlimit (0, 5, (int)snapshot->opacity)).alpha;

        if (!reuse)
        {
            // Without whole-pixel mapping, the shapes are rebuilt at every paint and drawn through
            // a transparency layer clipped to their area.
            std::vector<Shape> shapes;
            const auto area = buildSnapshotShapes (*snapshot, shapes);
            if (shapes.empty())
                continue;
            juce::Graphics::ScopedSaveState saved (g);
            if (!g.reduceClipRegion (area))
                continue;
            g.beginTransparencyLayer (alpha);
            drawShapes (g, shapes);
            g.endTransparencyLayer();
            continue;
        }

        // The layer image is what beginTransparencyLayer would have drawn into; keeping it saves
        // rasterising the frozen strokes at every 30 Hz repaint.
        makeSnapshotLayerKey (*snapshot, snapshotKeyScratch);
        // Slots follow the visible snapshots by position: the n-th visible snapshot uses slot n,
        // so hiding or reordering snapshots rebuilds only the slots whose keys changed.
        if (kept == snapshotLayers.size())
            snapshotLayers.emplace_back();
        auto& layer = snapshotLayers[kept++];
        if (layer.key != snapshotKeyScratch)
        {
            // The swap moves the new key into the layer without copying; the scratch then holds
            // the old key, which the next makeSnapshotLayerKey clears.
            std::swap (layer.key, snapshotKeyScratch);
            std::vector<Shape> shapes;
            layer.area = buildSnapshotShapes (*snapshot, shapes).getIntersection (getLocalBounds());
            // An empty area leaves an invalid image, which is then not drawn.
            layer.image = {};
            if (!layer.area.isEmpty())
            {
                layer.image = juce::Image (juce::Image::ARGB, layer.area.getWidth(), layer.area.getHeight(), true,
                                           juce::SoftwareImageType());
                juce::Graphics layerGraphics (layer.image);
                layerGraphics.setOrigin (-layer.area.getPosition());
                drawShapes (layerGraphics, shapes);
            }
        }
        if (layer.image.isValid())
        {
            juce::Graphics::ScopedSaveState saved (g);
            // Opacity is applied when drawing rather than baked into the image, so it stays out of
            // the key and changing it needs no rebuild.
            g.setOpacity (alpha);
            g.drawImageAt (layer.image, layer.area.getX(), layer.area.getY());
        }
    }
    // Slots beyond the visible snapshots are dropped.
    snapshotLayers.resize (kept);
}

void AnnotationLayer::paintReadout (juce::Graphics& g)
{
    const float w = (float)getWidth(), h = (float)getHeight();
    // The readout shows only while hovering or pressed, with the pointer inside the component.
    if (!(hovering || pressed) || pointer.x < 0.0f || pointer.x > w || pointer.y < 0.0f || pointer.y > h)
        return;

    const auto crossColour = pressed ? Theme::getMutedTextColour() : Theme::getFaintTextColour();
    g.setColour (crossColour);
    g.drawVerticalLine ((int)pointer.x, 0.0f, h);
    g.drawHorizontalLine ((int)pointer.y, 0.0f, w);
    if (pressed)
    {
        g.setColour (Theme::getPalette().accent.withAlpha (0.7f));
        const juce::Rectangle<float> ring (pointer.x - 4.0f, pointer.y - 4.0f, 8.0f, 8.0f);
        drawWithin (g, ring, [&] { g.drawEllipse (ring, 1.0f); });
    }

    const float f = frequencyForX (pointer.x);
    const float v = levelForY (pointer.y);
    juce::StringArray lines;
    float level = 0.0f, drFrom = 0.0f, drTo = 0.0f;
    // The measured line appears only in measure mode when the callback answers with finite values;
    // the pointer's own frequency and level line is always shown, last.
    if (mode == measure && getReadoutLevels && getReadoutLevels (f, level, drFrom, drTo) &&
        allFinite ({ level, drFrom, drTo }))
    {
        // Frequencies from 1 kHz up are shown in kHz; for example, 2500 gives "2.50 kHz".
        const auto frequencyText = f >= 1000.0f ? juce::String (f / 1000.0f, 2) + " kHz" : juce::String (f, 2) + " Hz";
        lines.add (frequencyText + "   Lvl " + signedText (level) + " dB   DR " + signedText (drFrom) + " to " +
                   signedText (drTo) + " dB");
    }
    lines.add (juce::String (f, 2) + " Hz   " + signedText (v) + " dB");

    const juce::Font font (juce::FontOptions (11.0f));
    float widest = 0.0f;
    for (const auto& line : lines)
        widest = std::max (widest, juce::GlyphArrangement::getStringWidth (font, line));
    const int boxWidth = 12 + (int)widest;
    // Each line gets 18 px, and the width adds 12 px of padding to the widest line.
    const int boxHeight = 18 * lines.size();
    const int px = (int)pointer.x, py = (int)pointer.y, W = getWidth(), H = getHeight();
    // The box sits 12 px right of and below the pointer unless that would bring it within 3 px of
    // the far edge, in which case it flips to the other side, 8 px away. It is then kept at least
    // 4 px from the left and top.
    int left = px + 12 + boxWidth < W - 3 ? px + 12 : px - boxWidth - 8;
    int top = py + 12 + boxHeight < H - 3 ? py + 12 : py - boxHeight - 8;
    left = std::max (left, 4);
    top = std::max (top, 4);

    const auto box = juce::Rectangle<int> (left, top, boxWidth, boxHeight).toFloat();
    drawWithin (g, box,
                [&]
                {
                    g.setColour (Theme::getSurfaceColour (1.0f).withAlpha ((juce::uint8)0xdd));
                    g.fillRoundedRectangle (box, 3.0f);
                    g.setColour (crossColour);
                    g.drawRoundedRectangle (box, 3.0f, 0.5f);
                });
    g.setFont (font);
    g.setColour (pressed ? Theme::getPrimaryTextColour() : Theme::getSecondaryTextColour());
    for (int i = 0; i < lines.size(); ++i)
        g.drawText (lines[i], left, top + 18 * i, boxWidth, 18, juce::Justification::centred, false);
}
