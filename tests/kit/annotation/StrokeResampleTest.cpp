/*
 * Checks Stroke::resample, which rebuilds a stroke's shown points and caps from its drawn points
 * for each pointScale mode. resampled sets a scale, runs resample with a band count and returns
 * the result. unitX and unitY repeat the resampler's unit space in double precision so the tests
 * can measure distances along a stroke on their own.
 */
#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using annotationtest::makeStroke;

// Named pointScale values for the modes tested here; 8 is also used directly at the end.
constexpr int scaleSixteenth = 0, scaleDouble = 5, scaleBandCentres = 9;

// Takes the stroke by value, so the caller's stroke is left as drawn.
AnnotationModel::Stroke resampled (AnnotationModel::Stroke stroke, int pointScale, int bandCount = 0)
{
    stroke.pointScale = pointScale;
    stroke.resample (bandCount);
    return stroke;
}

// The unit space of the resampler, in double precision for checking.
double unitX (double f)
{
    // Log frequency between 17 Hz and 24 kHz mapped to 0..1, with anything outside clamped: 17 Hz
    // gives 0 and 24000 Hz gives 1, so everything below 17 Hz lands on 0.
    return std::log (std::clamp (f, 17.0, 24000.0) / 17.0) / std::log (24000.0 / 17.0);
}

double unitY (double dB)
{
    // Level mapped linearly from -125 dB (0) to 20 dB (1).
    return (dB + 125.0) / 145.0;
}

TEST (StrokeResample, AsDrawnCopiesThePointsAndCapsEveryOne)
{
    // Clearing the shown points and caps shows that resample rebuilds both from the drawn points
    // makeStroke kept.
    auto stroke = makeStroke ({ { 100.0f, -10.0f }, { 200.0f, -20.0f }, { 300.0f, -30.0f } }, { -1.0f });
    stroke.points.clear();
    stroke.caps.clear();
    stroke.resample (31);
    EXPECT_EQ (stroke.points.size(), 3u);
    EXPECT_EQ (stroke.points[2].freq, 300.0f);
    // Caps shorter than the points are filled with the drawn levels: the given -1 stays, and the
    // second and third caps take -20 and -30.
    EXPECT_EQ (stroke.caps, (std::vector<float>{ -1.0f, -20.0f, -30.0f }));

    // A longer cap list stays as it is.
    auto longer = makeStroke ({ { 100.0f, -10.0f }, { 200.0f, -20.0f } }, { -1.0f, -2.0f, -3.0f });
    longer.resample (0);
    EXPECT_EQ (longer.caps.size(), 3u);
}

TEST (StrokeResample, EvenSpacing)
{
    std::vector<StrokePoint> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back ({ 100.0f * (float)(i + 1), -10.0f - (float)i });
    // Sixteenth keeps only the two ends of ten drawn points; their caps take the drawn levels -10
    // and -19.
    const auto sparse = resampled (makeStroke (ten), scaleSixteenth);
    ASSERT_EQ (sparse.points.size(), 2u);
    EXPECT_EQ (sparse.points[0].freq, 100.0f);
    EXPECT_EQ (sparse.points[1].freq, 1000.0f);
    EXPECT_EQ (sparse.caps, (std::vector<float>{ -10.0f, -19.0f }));

    const auto drawn = std::vector<StrokePoint>{ { 50.0f, -60.0f }, { 500.0f, -40.0f }, { 5000.0f, -50.0f } };
    // Three drawn points at double scale become six; the ends and their caps match the drawn ends
    // exactly.
    const auto dense = resampled (makeStroke (drawn, { 0.0f, 10.0f, 20.0f }), scaleDouble);
    ASSERT_EQ (dense.points.size(), 6u);
    EXPECT_EQ (dense.points.front().freq, 50.0f);
    EXPECT_EQ (dense.points.front().dB, -60.0f);
    EXPECT_EQ (dense.points.back().freq, 5000.0f);
    EXPECT_EQ (dense.points.back().dB, -50.0f);
    EXPECT_EQ (dense.caps.front(), 0.0f);
    EXPECT_EQ (dense.caps.back(), 20.0f);

    // Length of one step between neighbouring resampled points, measured in unit space.
    const auto step = [&] (size_t i)
    {
        return std::hypot (unitX (dense.points[i + 1].freq) - unitX (dense.points[i].freq),
                           unitY (dense.points[i + 1].dB) - unitY (dense.points[i].dB));
    };
    // The drawn length is the 50 to 500 Hz segment plus the 500 to 5000 Hz one; five steps of
    // total / 5 walk it exactly.
    const auto total = std::hypot (unitX (500) - unitX (50), unitY (-40) - unitY (-60)) +
                       std::hypot (unitX (5000) - unitX (500), unitY (-50) - unitY (-40));
    // The points lie on the drawn line, a fifth of its length apart, except the step that
    // cuts the corner at the middle point.
    EXPECT_NEAR (step (0), total / 5.0, 1e-5);
    EXPECT_NEAR (step (1), total / 5.0, 1e-5);
    EXPECT_NEAR (step (3), total / 5.0, 1e-5);
    EXPECT_NEAR (step (4), total / 5.0, 1e-5);
    // Caps follow the line's length too: the second point is two fifths along the first segment.
    const auto firstSegment = std::hypot (unitX (500) - unitX (50), unitY (-40) - unitY (-60));
    // The expected cap is 10 times the fraction of the first segment covered, e.g. 0.4 of it gives
    // 4.
    EXPECT_NEAR (dense.caps[1], 10.0 * (total / 5.0) / firstSegment, 1e-4);
}

TEST (StrokeResample, DegenerateStrokesShowTheirDrawnPoints)
{
    // All in one place of the unit space: both below 17 Hz at one level.
    const auto coincident = resampled (makeStroke ({ { 5.0f, -10.0f }, { 10.0f, -10.0f } }), scaleDouble);
    ASSERT_EQ (coincident.points.size(), 2u);
    EXPECT_EQ (coincident.points[0].freq, 5.0f);
    EXPECT_EQ (coincident.caps, (std::vector<float>{ -10.0f, -10.0f }));

    // One drawn point: whatever was shown stays.
    auto single = makeStroke ({ { 100.0f, -10.0f } });
    // The shown points are replaced by hand; with a single drawn point, resample leaves them as
    // they are.
    single.points = { { 1.0f, 2.0f }, { 3.0f, 4.0f } };
    const auto kept = resampled (single, scaleDouble);
    EXPECT_EQ (kept.points.size(), 2u);
    EXPECT_EQ (kept.points[1].freq, 3.0f);

    // Band centres without bands: unchanged.
    auto noBands = makeStroke ({ { 100.0f, -10.0f }, { 1000.0f, -20.0f } });
    noBands.points = { { 1.0f, 2.0f }, { 3.0f, 4.0f }, { 5.0f, 6.0f } };
    EXPECT_EQ (resampled (noBands, scaleBandCentres, 0).points.size(), 3u);

    // Between two band centres: nothing to place, so the drawn points.
    const auto between = resampled (makeStroke ({ { 120.0f, -10.0f }, { 200.0f, -20.0f } }), scaleBandCentres, 10);
    ASSERT_EQ (between.points.size(), 2u);
    EXPECT_EQ (between.points[1].freq, 200.0f);
}

TEST (StrokeResample, BandCentresFollowTheDrawingDirection)
{
    // Centre of band i on a log scale from 20 Hz over a factor of 1000 in 10 bands: band 2 is near
    // 112 Hz, band 5 near 893 Hz.
    const auto centre = [] (int i) { return 20.0 * std::pow (1000.0, (i + 0.5) / 10.0); };

    const auto upward =
        resampled (makeStroke ({ { 100.0f, -20.0f }, { 1000.0f, -40.0f } }, { 0.0f, -10.0f }), scaleBandCentres, 10);
    // The drawn start, the centres of bands 2 to 5, the drawn end.
    ASSERT_EQ (upward.points.size(), 6u);
    EXPECT_EQ (upward.points[0].freq, 100.0f);
    for (int i = 0; i < 4; ++i)
    {
        const auto c = centre (i + 2);
        // Position of the centre in log frequency between the drawn ends 100 and 1000 Hz; level
        // and cap are interpolated by it, e.g. the 224 Hz centre gives about 0.35, -27 dB and a
        // cap of -3.5.
        const auto fraction = std::log (c / 100.0) / std::log (10.0);
        EXPECT_NEAR (upward.points[(size_t)i + 1].freq, c, c * 1e-5);
        EXPECT_NEAR (upward.points[(size_t)i + 1].dB, -20.0 - 20.0 * fraction, 1e-3);
        EXPECT_NEAR (upward.caps[(size_t)i + 1], -10.0 * fraction, 1e-3);
    }
    EXPECT_EQ (upward.points[5].freq, 1000.0f);

    // Drawn from high to low, the centres come out in descending order, band 5 first.
    const auto downward = resampled (makeStroke ({ { 1000.0f, -40.0f }, { 100.0f, -20.0f } }), scaleBandCentres, 10);
    ASSERT_EQ (downward.points.size(), 6u);
    EXPECT_EQ (downward.points[0].freq, 1000.0f);
    EXPECT_NEAR (downward.points[1].freq, centre (5), 0.01);
    EXPECT_NEAR (downward.points[4].freq, centre (2), 0.01);
    EXPECT_EQ (downward.points[5].freq, 100.0f);
}

TEST (StrokeResample, OnlyDrawnEndsGoBelowTheDisplaysLowestFrequency)
{
    // Only the first drawn point lies below 17 Hz; scale 8 adds points between the ends, and none
    // of them goes under 17 Hz.
    const auto stroke = resampled (makeStroke ({ { 5.0f, -10.0f }, { 18.0f, -20.0f }, { 1000.0f, -30.0f } }), 8);
    EXPECT_EQ (stroke.points.front().freq, 5.0f);
    EXPECT_EQ (stroke.points.back().freq, 1000.0f);
    for (size_t i = 1; i + 1 < stroke.points.size(); ++i)
        EXPECT_GE (stroke.points[i].freq, 17.0f) << i;
}
} // namespace
