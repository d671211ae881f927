/*
 * Resamples a stroke's drawn points into the points it shows, in one of three ways chosen by
 * Stroke::resample from the point scale factor. A factor close to one copies the drawn points; a
 * positive factor spaces points evenly along the curve; otherwise one point is placed at each
 * analyser band centre the stroke covers. Lengths and interpolation use a unit space where log
 * frequency and level each run over 0 to 1, so both axes weigh alike. Each point carries a cap
 * interpolated with it, and a drawn point with no cap uses its own level. assignShownPoints keeps
 * the drawn points whenever a result has fewer than two points.
 */
#include "AnnotationModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <math.h>

namespace
{
// The unit space maps the display's full range, 17 Hz to 24 kHz and -125 to 20 dB, onto 0..1.
constexpr float lowestFrequency = 17.0f;
constexpr float highestFrequency = 24000.0f;
constexpr float frequencyRatio = 1411.7646f; // 24000 / 17
// The natural log of frequencyRatio, so unitX gives 0 at 17 Hz and 1 at 24 kHz.
constexpr float logFrequencyRatio = 7.252596f;
// Level maps as (dB + 125) / 145: -125 dB is 0, 20 dB is 1 and -52.5 dB is 0.5.
constexpr float levelOffset = 125.0f;
constexpr float levelSpan = 145.0f;
// Lengths and spans at or below this count as zero, so no step divides by a vanishing length.
constexpr float tinyLength = 0.000001f;

// The analyser bands span 20 Hz to 20 kHz.
constexpr float bandLowest = 20.0f;
constexpr float bandHighest = 20000.0f;
// The natural log of 1000, the ratio of bandHighest to bandLowest.
constexpr float logThousand = 6.9077554f;

struct UnitPoint
{
    // x is log frequency and y is level, both in unit space; z is the cap carried along with them.
    float x, y, z;
};

float clampFloat (float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float unitX (float frequency)
{
    // Frequencies are clamped to the display range first, so x stays within 0 to 1.
    return ::logf (clampFloat (frequency, lowestFrequency, highestFrequency) / lowestFrequency) / logFrequencyRatio;
}

float frequencyOfUnitX (float x)
{
    // The inverse of unitX: x of 0.5 gives 17 times the square root of the ratio, about 639 Hz.
    return lowestFrequency * ::powf (frequencyRatio, x);
}

float levelOfUnitY (float y)
{
    return y * levelSpan - levelOffset;
}

bool nearlyOne (float t)
{
    const auto difference = std::abs (t - 1.0f);
    // The tolerance grows with the size of t above one; the min test also passes an exact match.
    return difference <= std::numeric_limits<float>::min() ||
           difference <= std::numeric_limits<float>::epsilon() * std::max (1.0f, std::abs (t));
}

float bandCentre (int band, int bandCount)
{
    // Each centre is the geometric middle of an equal log slice of 20 Hz to 20 kHz; with 31 bands,
    // band 0 is about 22.4 Hz and band 30 about 17.9 kHz.
    return bandLowest * ::powf (1000.0f, ((float)band + 0.5f) / (float)bandCount);
}

int bandOf (float frequency, int bandCount)
{
    // With 31 bands, 1 kHz gives ln 50 / ln 1000 × 31, about 17.6, which falls in band 17.
    const auto position =
        ::logf (clampFloat (frequency, bandLowest, bandHighest) / bandLowest) / logThousand * (float)bandCount;
    // Compared before converting, so NaN and the top edge cannot leave the whole numbers.
    if (!(position > 0.0f))
        return 0;
    if (position >= (float)bandCount)
        return bandCount - 1;
    return juce::jlimit (0, bandCount - 1, (int)position);
}

float lerp (float a, float b, float w)
{
    return a + (b - a) * w;
}

/** Builds the lists of shown points for one resampling. */
class Output
{
public:
    explicit Output (const AnnotationModel::Stroke& s) : stroke (s) {}

    void addDrawnPoint (size_t index)
    {
        points.push_back (stroke.sourcePoints[index]);
        caps.push_back (capOf (index));
    }

    void addUnitPoint (float frequency, float y, float z)
    {
        points.push_back ({ frequency, levelOfUnitY (y) });
        caps.push_back (z);
    }

    float capOf (size_t index) const
    {
        // A drawn point past the end of sourceCaps uses its own level as its cap.
        return index < stroke.sourceCaps.size() ? stroke.sourceCaps[index] : stroke.sourcePoints[index].dB;
    }

    const AnnotationModel::Stroke& stroke;
    std::vector<StrokePoint> points;
    std::vector<float> caps;
};

std::vector<UnitPoint> unitPoints (const Output& output)
{
    const auto& drawn = output.stroke.sourcePoints;
    std::vector<UnitPoint> unit (drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i)
        unit[i] = { unitX (drawn[i].freq), (drawn[i].dB + levelOffset) / levelSpan, output.capOf (i) };
    return unit;
}

void spaceEvenly (AnnotationModel::Stroke& stroke, float factor)
{
    Output output (stroke);
    const auto unit = unitPoints (output);
    const auto n = unit.size();
    // At least two points are kept: 10 drawn points with a factor of 0.5 give 5.
    const auto count = std::max (2, (int)::roundf ((float)n * factor));

    // lengths[k] is the cumulative unit-space length up to drawn point k, starting at 0.
    std::vector<float> lengths (n, 0.0f);
    for (size_t k = 1; k < n; ++k)
    {
        const auto dx = unit[k].x - unit[k - 1].x;
        const auto dy = unit[k].y - unit[k - 1].y;
        lengths[k] = lengths[k - 1] + ::sqrtf (dx * dx + dy * dy);
    }
    const auto total = lengths.back();
    // An empty result falls back to the drawn points in assignShownPoints.
    if (total <= tinyLength)
    {
        stroke.assignShownPoints ({}, {});
        return;
    }

    output.points.reserve ((size_t)count);
    output.caps.reserve ((size_t)count);
    output.addDrawnPoint (0);
    size_t k = 0;
    // Only interior points are made here, since the drawn ends are kept exactly; with a count of 5
    // the targets lie at a quarter, half and three quarters of the total.
    for (int j = 1; j <= count - 2; ++j)
    {
        const auto target = (float)j * total / (float)(count - 1);
        // Targets only grow, so k only moves forward, and k + 2 < n keeps k + 1 on the last drawn
        // point at most.
        while (k + 2 < n && target > lengths[k + 1])
            ++k;
        const auto d = lengths[k + 1] - lengths[k];
        const auto w = d > tinyLength ? clampFloat ((target - lengths[k]) / d, 0.0f, 1.0f) : 0.0f;
        const auto& a = unit[k];
        const auto& b = unit[k + 1];
        // x is interpolated in log space and turned back into Hz, so points are evenly spaced on
        // the log axis.
        output.addUnitPoint (frequencyOfUnitX (lerp (a.x, b.x, w)), lerp (a.y, b.y, w), lerp (a.z, b.z, w));
    }
    output.addDrawnPoint (n - 1);
    stroke.assignShownPoints (std::move (output.points), std::move (output.caps));
}

void placeBandCentres (AnnotationModel::Stroke& stroke, int bandCount)
{
    Output output (stroke);
    const auto unit = unitPoints (output);
    const auto& drawn = stroke.sourcePoints;
    const auto n = drawn.size();

    const auto first = drawn.front().freq;
    const auto last = drawn.back().freq;
    auto lo = first, hi = first;
    for (const auto& p : drawn)
    {
        lo = std::min (lo, p.freq);
        hi = std::max (hi, p.freq);
    }
    // Equal ends count as upward, and so does a NaN, since the test fails.
    const bool upward = !(first > last);
    const int step = upward ? 1 : -1;
    const auto within = [lo, hi] (float f) { return f >= lo && f <= hi; };
    const auto centre = [bandCount] (int band) { return bandCentre (band, bandCount); };

    // The bands of the extreme frequencies are walked inward until their centres lie inside the
    // drawn span, so no point lands beyond the stroke.
    auto start = bandOf (upward ? lo : hi, bandCount);
    auto end = bandOf (upward ? hi : lo, bandCount);
    while (start != end && !within (centre (start)))
        start += step;
    while (end != start && !within (centre (end)))
        end -= step;

    // When no centre lies inside the span, these equal the drawn ends, and neither drawn end is
    // added by the tests below.
    const auto firstCentre = within (centre (start)) ? centre (start) : first;
    const auto lastCentre = within (centre (end)) ? centre (end) : last;

    if (upward ? first < firstCentre : first > firstCentre)
        output.addDrawnPoint (0);

    for (int band = start;; band += step)
    {
        const auto c = centre (band);
        const auto x = unitX (c);
        // The first segment whose x span covers the centre, within tinyLength, gives the point; a
        // centre no segment covers adds nothing.
        for (size_t k = 0; k + 1 < n; ++k)
        {
            const auto& a = unit[k];
            const auto& b = unit[k + 1];
            if (x < std::min (a.x, b.x) - tinyLength || x > std::max (a.x, b.x) + tinyLength)
                continue;
            const auto dx = b.x - a.x;
            // A segment with no width in x takes its start point's level and cap.
            const auto w = std::abs (dx) > tinyLength ? clampFloat ((x - a.x) / dx, 0.0f, 1.0f) : 0.0f;
            output.addUnitPoint (c, lerp (a.y, b.y, w), lerp (a.z, b.z, w));
            break;
        }
        // The test comes after the body, so the end band is included and start equal to end still
        // runs once.
        if (band == end)
            break;
    }

    if (upward ? last > lastCentre : last < lastCentre)
        output.addDrawnPoint (n - 1);
    stroke.assignShownPoints (std::move (output.points), std::move (output.caps));
}
} // namespace

void AnnotationModel::Stroke::resample (int bandCount)
{
    // With fewer than two drawn points, the shown points are left as they are.
    if (sourcePoints.size() < 2)
        return;

    const auto factor = pointScaleFactor (pointScale);
    if (nearlyOne (factor))
    {
        points = sourcePoints;
        caps = sourceCaps;
        // Caps are padded with the points' levels, so there is one cap for each point.
        for (auto k = caps.size(); k < points.size(); ++k)
            caps.push_back (points[k].dB);
        return;
    }
    if (factor > 0.0f)
    {
        spaceEvenly (*this, factor);
        return;
    }
    // A factor of zero or below with no band count leaves the shown points unchanged.
    if (bandCount > 0)
        placeBandCentres (*this, bandCount);
}

void AnnotationModel::Stroke::assignShownPoints (std::vector<StrokePoint> outputPoints, std::vector<float> outputCaps)
{
    // A result with fewer than two points is replaced by a copy of the drawn points.
    if (outputPoints.size() >= 2)
    {
        points = std::move (outputPoints);
        caps = std::move (outputCaps);
        return;
    }

    points = sourcePoints;
    caps.resize (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        caps[i] = i < sourceCaps.size() ? sourceCaps[i] : points[i].dB;
}
