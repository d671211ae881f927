/*
 * Checks the triangles MeshBuilder makes for lines, glow strips, rings, spheres and axes, mostly
 * by counting them against piece and segment counts worked out in pixels. Each test builds a
 * MeshBuilder from a FrameCamera and a square view size, adds shapes, then reads getTriangles and,
 * where needed, getDepths, getScale or getView. The counts rest on three rules. Each plain line
 * piece or dot is two triangles. Pieces are at most 16 px long after clipping to the view grown by
 * 2 px on each side. A sphere of L longitudes and B bands gives L × (2B − 2) triangles.
 */
#include "workspace/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenbarrow
{
namespace
{
    const juce::Colour ink{ 0xff336699 };
    // Undefined and infinite inputs must give no triangles, and must never put non-finite values
    // into vertices.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    /** Looking down -Z with view space equal to world space, in a square view. */
    FrameCamera straightOn (double zoom = 1.0)
    {
        // Only yaw, pitch and zoom are set; pivot and pan keep the FrameCamera defaults unless a
        // test changes them.
        FrameCamera camera;
        camera.yaw = 0.0;
        camera.pitch = 0.0;
        camera.zoom = zoom;
        return camera;
    }

    /** 900 x 900 pixels at zoom 1: 33 pixels per unit, the view reaching 13.7 units from the centre. */
    MeshBuilder squareBuilder (const FrameCamera& camera = straightOn(), int size = 900)
    {
        return MeshBuilder (camera, size, size);
    }

    // Starts inverted so the first vertex sets every bound; with no triangles the extent stays
    // inverted.
    struct Extent
    {
        double minX = infinity, maxX = -infinity, minY = infinity, maxY = -infinity;
    };

    // Bounds of vertex x and y in view units; multiplying by the builder's scale, 33 here, gives
    // pixels.
    Extent extentOf (const MeshBuilder& builder)
    {
        Extent e;
        for (auto& triangle : builder.getTriangles())
            for (auto& vertex : triangle.vertices)
            {
                e.minX = std::min (e.minX, (double)vertex.position[0]);
                e.maxX = std::max (e.maxX, (double)vertex.position[0]);
                e.minY = std::min (e.minY, (double)vertex.position[1]);
                e.maxY = std::max (e.maxY, (double)vertex.position[1]);
            }
        return e;
    }

    // Checks vertex positions only, not normals or colours.
    bool allFinite (const MeshBuilder& builder)
    {
        for (auto& triangle : builder.getTriangles())
            for (auto& vertex : triangle.vertices)
                for (float f : { vertex.position[0], vertex.position[1], vertex.position[2] })
                    if (!std::isfinite (f))
                        return false;
        return true;
    }

    //==============================================================================
    TEST (MeshLines, AreCutIntoPiecesOfAtMostSixteenPixelsAfterClipping)
    {
        // Pixels per unit at zoom 1 in the 900 px view, so the lengths below are written in pixels
        // divided by s.
        const double s = 33.0;
        struct Case
        {
            const char* name;
            Vec3 from, to;
            std::size_t triangles;
        };
        // Two triangles per piece. 100 px needs ceil(100 / 16) = 7 pieces, 14 triangles. The long
        // line keeps 904 px, so ceil(904 / 16) = 57 pieces, 114 triangles. y = 14 lies past the
        // 13.7-unit reach, so the parallel line is dropped.
        const Case cases[] = {
            { "100 px: 7 pieces", { 0, 0, 0 }, { 100.0 / s, 0, 0 }, 14 },
            { "15 px: 1 piece", { 1, 1, 0 }, { 1, 1 + 15.0 / s, 0 }, 2 },
            { "10 000 px clipped to the 904 px across the grown view",
              { -5000.0 / s, 0, 0 },
              { 5000.0 / s, 0, 0 },
              114 },
            { "entirely outside", { 20, 0, 0 }, { 30, 0, 0 }, 0 },
            { "outside above, parallel to the edge", { -5, 14, 0 }, { 5, 14, 0 }, 0 },
            { "coincident ends: one dot", { 2, 2, 3 }, { 2, 2, 3 }, 2 },
            { "an undefined end", { 0, 0, 0 }, { nan, 0, 0 }, 0 },
            { "an infinite end", { 0, 0, 0 }, { infinity, 0, 0 }, 0 },
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto builder = squareBuilder();
            builder.addLineSegment (ink, 1.0, c.from, c.to);
            EXPECT_EQ (builder.getTriangles().size(), c.triangles);
        }

        // Whatever its length, a visible line never gives more than 96 pieces.
        auto big = squareBuilder (straightOn(), 3000);
        // Clipped to the grown 3004 px view, this diagonal is about 3004 × √2 ≈ 4248 px, which
        // would need 266 pieces, so 192 triangles shows the cap of 96 pieces.
        big.addLineSegment (ink, 1.0, { -100, -100, 0 }, { 100, 100, 0 });
        EXPECT_EQ (big.getTriangles().size(), 192u);
    }

    TEST (MeshLines, KeepTheirPixelWidthAndStopAtTheGrownEdge)
    {
        auto builder = squareBuilder();
        // A 3 px line from x = 0 to 20 units; 20 units is past the right edge, so it is cut at 450
        // + 2 px from the centre, which is 452 / 33 units.
        builder.addLineSegment (ink, 3.0, { 0, 1, 0 }, { 20, 1, 0 });
        const auto e = extentOf (builder);
        EXPECT_NEAR (e.maxX, 452.0 / 33.0, 1e-5) << "cut 2 px beyond the view's edge";
        EXPECT_NEAR (e.minX, 0.0, 1e-6);
        EXPECT_NEAR ((e.maxY - e.minY) * 33.0, 3.0, 1e-4);
        // Plain lines carry material plain, a normal x of 0, the colour's red channel and an
        // opaque alpha on every vertex.
        for (auto& triangle : builder.getTriangles())
            for (auto& vertex : triangle.vertices)
            {
                EXPECT_EQ (vertex.material, SceneMaterial::plain);
                EXPECT_EQ (vertex.normal[0], 0.0f);
                EXPECT_EQ (vertex.colour[0], ink.getFloatRed());
                EXPECT_EQ (vertex.colour[3], 1.0f);
            }
    }

    TEST (MeshLines, ShowAPointAsASquareStandingOnIt)
    {
        auto builder = squareBuilder();
        // Equal ends of a 2 px line give one square: 1 px either side of the point across, and
        // rising 2 px up from it rather than centred vertically.
        builder.addLineSegment (ink, 2.0, { 3, -1, 0 }, { 3, -1, 0 });
        ASSERT_EQ (builder.getTriangles().size(), 2u);
        const auto e = extentOf (builder);
        EXPECT_NEAR (e.minX * 33.0, 3 * 33.0 - 1.0, 1e-4);
        EXPECT_NEAR (e.maxX * 33.0, 3 * 33.0 + 1.0, 1e-4);
        EXPECT_NEAR (e.minY * 33.0, -33.0, 1e-4);
        EXPECT_NEAR (e.maxY * 33.0, -33.0 + 2.0, 1e-4);
    }

    TEST (MeshLines, GlowStripsCarryTheirFalloffAcrossTheWidth)
    {
        auto builder = squareBuilder();
        // A 6 px glow from −2 to 2 along x, straight through the centre, so vertices above and
        // below y = 0 are the two sides of the strip.
        builder.addGlowSegment (ink, 6.0, { -2, 0, 0 }, { 2, 0, 0 });
        ASSERT_FALSE (builder.getTriangles().empty());
        for (auto& triangle : builder.getTriangles())
            for (auto& vertex : triangle.vertices)
            {
                EXPECT_EQ (vertex.material, SceneMaterial::glowLine);
                // Normal x is ±1 on each vertex and marks which edge of the strip it lies on,
                // giving the falloff a coordinate across the width.
                EXPECT_EQ (std::abs (vertex.normal[0]), 1.0f);
                // The minus side lies below this left-to-right line.
                EXPECT_EQ (vertex.normal[0] < 0, vertex.position[1] < 0);
            }
    }

    TEST (MeshLines, KeepDeepZoomPreciseAwayFromTheOrigin)
    {
        // At zoom e^20 the scale is so large that world coordinates times the scale reach far
        // beyond what a float holds to a pixel. The pivot sits off the origin and is panned 120 px
        // right, so the segment from the pivot must still show from 120 to 170 px with its 1 px
        // width, to within 0.01 px.
        auto camera = straightOn (std::exp (20.0));
        camera.pivot = { 7.123456789, 3.3, -2.1 };
        camera.panX = 120.0;
        auto builder = squareBuilder (camera);
        const auto s = builder.getScale();
        builder.addLineSegment (ink, 1.0, camera.pivot, camera.pivot + Vec3{ 50.0 / s, 0, 0 });
        const auto e = extentOf (builder);
        EXPECT_NEAR (e.minX * s, 120.0, 0.01);
        EXPECT_NEAR (e.maxX * s, 170.0, 0.01);
        EXPECT_NEAR ((e.maxY - e.minY) * s, 1.0, 0.01);
    }

    TEST (MeshTriangles, SortByTheMeanOfTheirStoredDepths)
    {
        // A turned camera gives vertices a spread of depths; the sphere and the slanted line add
        // triangles across many of them.
        auto camera = straightOn();
        camera.yaw = 0.7;
        camera.pitch = -0.4;
        auto builder = squareBuilder (camera);
        builder.addSphere (ink, 1.3, SceneMaterial::glass, { 0.1, 0.2, 0.3 });
        builder.addLineSegment (ink, 1.0, { -3, 1, 2 }, { 4, -2, -5 });
        ASSERT_EQ (builder.getDepths().size(), builder.getTriangles().size());
        // Each triangle's depth, and the depths array at the same index, must equal exactly the
        // mean of its three stored z values summed in double; a depth taken from unrounded
        // positions would not match.
        for (std::size_t i = 0; i < builder.getTriangles().size(); ++i)
        {
            const auto& v = builder.getTriangles()[i].vertices;
            const auto mean = ((double)v[0].position[2] + (double)v[1].position[2] + (double)v[2].position[2]) / 3.0;
            EXPECT_EQ (builder.getTriangles()[i].depth, mean);
            EXPECT_EQ (builder.getDepths()[i], mean);
        }
    }

    //==============================================================================
    TEST (MeshRings, GrowFromThirtyTwoToAHundredAndNinetyTwoSegments)
    {
        struct Case
        {
            const char* name;
            double screenRadius;
            int view;
            std::size_t triangles;
        };
        // Two triangles per segment piece or dot. Radius 0 and 1 px give the minimum of 32. 1000
        // px in a 3000 px view gives the maximum of 192 segments, each 2π × 1000 / 192 ≈ 32.7 px,
        // so three pieces: 192 × 3 × 2 = 1152.
        const Case cases[] = {
            { "radius 0: 32 dots", 0.0, 900, 64 },
            { "1 px: 32 segments", 1.0, 900, 64 },
            { "100 px: 90 segments of one piece", 100.0, 900, 180 },
            { "1000 px: 192 segments of three pieces", 1000.0, 3000, 1152 },
            { "negative", -1.0, 900, 0 },
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto builder = squareBuilder (straightOn(), c.view);
            // The radius is written in pixels and turned into units by the builder's scale.
            builder.addRing (ink, c.screenRadius / builder.getScale(), 1.0, {}, { 1, 0, 0 }, { 0, 1, 0 });
            EXPECT_EQ (builder.getTriangles().size(), c.triangles);
        }

        // Undefined and infinite radii give no triangles at all, not even the 32 dots of radius 0.
        auto builder = squareBuilder();
        builder.addRing (ink, nan, 1.0, {}, { 1, 0, 0 }, { 0, 1, 0 });
        builder.addRing (ink, infinity, 1.0, {}, { 1, 0, 0 }, { 0, 1, 0 });
        EXPECT_TRUE (builder.getTriangles().empty());
    }

    TEST (MeshSpheres, GrowFromTwelveToSixtyFourLongitudes)
    {
        struct Case
        {
            const char* name;
            double screenRadius;
            std::size_t triangles;
        };
        // With the pole bands giving one triangle per longitude: 12 × 10 = 120, 50 × 48 = 2400, 64
        // × 62 = 3968. Radius 0 still builds the smallest sphere, with finite vertices.
        const Case cases[] = {
            { "1 px: 12 longitudes, 6 bands", 1.0, 120 },
            { "radius 0", 0.0, 120 },
            { "100 px: 50 longitudes, 25 bands", 100.0, 2400 },
            { "200 px: 64 longitudes, 32 bands", 200.0, 3968 },
            { "2000 px: still 64", 2000.0, 3968 },
            { "negative", -1.0, 0 },
            { "undefined", nan, 0 },
            { "infinite", infinity, 0 },
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto builder = squareBuilder();
            builder.addSphere (ink, c.screenRadius / builder.getScale(), SceneMaterial::glass, { 1, 0, 0 });
            EXPECT_EQ (builder.getTriangles().size(), c.triangles);
            EXPECT_TRUE (allFinite (builder));
        }
    }

    TEST (MeshSpheres, RotateTheirNormalsExceptForTheGlowMaterial)
    {
        auto camera = straightOn();
        camera.yaw = 1.1;
        camera.pitch = 0.5;
        for (float material : { SceneMaterial::glass, SceneMaterial::glowLine })
        {
            auto builder = squareBuilder (camera);
            const Vec3 centre{ 1, 2, 3 };
            const double radius = 2.0;
            builder.addSphere (ink, radius, material, centre);
            // The centre in view space. The test relies on the view transform keeping lengths at
            // zoom 1, so that vertex minus centre, divided by the world radius, is the outward
            // unit vector.
            const auto c = builder.getView().toView (centre);
            for (auto& triangle : builder.getTriangles())
                for (auto& vertex : triangle.vertices)
                {
                    const Vec3 outward{ (vertex.position[0] - c.x) / radius, (vertex.position[1] - c.y) / radius,
                                        (vertex.position[2] - c.z) / radius };
                    const Vec3 normal{ vertex.normal[0], vertex.normal[1], vertex.normal[2] };
                    EXPECT_NEAR (length (normal), 1.0, 1e-5);
                    // Glow spheres keep their world normals; the others turn them into view space.
                    const auto inView =
                        material == SceneMaterial::glowLine ? builder.getView().rotateToView (normal) : normal;
                    // With both vectors of unit length, a dot of 1 means the normal points
                    // straight outward.
                    EXPECT_NEAR (dot (inView, outward), 1.0, 1e-4);
                    EXPECT_EQ (vertex.material, material);
                }
        }
    }

    //==============================================================================
    TEST (MeshAxes, DrawEachLineStyleWithRimDashesArrowheadsAndBiasDot)
    {
        // At 33 px per unit an axis of radius 12 has halves of 396 px (25 pieces each), arrow
        // strokes of 17 px (2 pieces), dashes of 9.9 px, rim dashes of 8.25 px, and a bias dot
        // of 5.5 px (12 longitudes, 120 triangles).
        struct Case
        {
            const char* name;
            int style;
            double gamut, warp, bias;
            std::size_t triangles;
        };
        // A hairline half is 25 pieces, 50 triangles. Glow halves take 100 each. Dashed sides give
        // 48 dashes of two triangles. Gamut 0 drops the halves and the arrow strokes. Warp 1 drops
        // the negative half and two of the four strokes, leaving 50 + 48 + 8 + 120.
        const Case cases[] = {
            { "hairline: two halves, four strokes, dot", 0, 1.0, 0.0, 0.0, 100 + 16 + 120 },
            { "dashed: 24 dashes each side", 1, 1.0, 0.0, 0.0, 96 + 16 + 120 },
            { "glow: two full strips", 2, 1.0, 0.0, 0.0, 200 + 16 + 120 },
            { "an unknown style is a hairline", 7, 1.0, 0.0, 0.0, 100 + 16 + 120 },
            { "gamut 0: only rim dashes and the dot", 0, 0.0, 0.0, 0.0, 96 + 120 },
            { "warp 1: no negative half; its rim dashes start at the centre", 0, 1.0, 1.0, 0.0, 50 + 48 + 8 + 120 },
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            auto builder = squareBuilder();
            builder.addAxis (ink, c.style, 12.0, 0.0, c.gamut, c.warp, c.bias, {}, { 1, 0, 0 });
            EXPECT_EQ (builder.getTriangles().size(), c.triangles);
        }
    }

    TEST (MeshAxes, ShowTheNegativeSideOfTheBiasPointWeakerAndTheBiasDotBrighter)
    {
        // Bias 0.5 puts the bias point at 6: 18 units (594 px, 38 pieces) toward the negative
        // tip at 55 %, 6 units (198 px, 13 pieces) toward the positive tip at full strength.
        auto builder = squareBuilder();
        // Half alpha keeps the bias dot's 1.8 times boost at 0.9, below full, so the 55 %, full
        // and boosted levels stay distinct; starting from full alpha, the boost could not exceed
        // full.
        const auto colour = ink.withAlpha (0.5f);
        builder.addAxis (colour, 0, 12.0, 0.0, 1.0, 0.0, 0.5, {}, { 1, 0, 0 });

        std::size_t weaker = 0, full = 0, dot = 0;
        for (auto& triangle : builder.getTriangles())
        {
            const auto alpha = triangle.vertices[0].colour[3];
            // Triangles are sorted into the three levels by their first vertex's alpha; the weaker
            // ones must all lie at or left of the bias point at x = 6.
            if (alpha == colour.withMultipliedAlpha (0.55f).getFloatAlpha())
            {
                ++weaker;
                for (auto& vertex : triangle.vertices)
                    EXPECT_LE (vertex.position[0], 6.0f + 1e-4f);
            }
            else if (alpha == colour.getFloatAlpha())
                ++full;
            else if (alpha == colour.withMultipliedAlpha (1.8f).getFloatAlpha())
                ++dot;
        }
        // 38 pieces × 2 = 76 weaker; 13 pieces × 2 = 26, plus 16 for the strokes, at full; and the
        // 5.5 px dot's 120.
        EXPECT_EQ (weaker, 76u);
        EXPECT_EQ (full, 26u + 16u) << "the positive side and the four arrow strokes";
        EXPECT_EQ (dot, 120u);
    }

    TEST (MeshAxes, UseTheCameraRightForArrowheadsWhenSeenEndOn)
    {
        auto builder = squareBuilder();
        // Along z the axis points straight at the camera, so its direction on screen has no
        // length.
        builder.addAxis (ink, 0, 12.0, 0.0, 1.0, 0.0, 0.0, {}, { 0, 0, 1 });
        // Both halves collapse to dots, the four strokes lie along X, and the dot.
        EXPECT_EQ (builder.getTriangles().size(), 4u + 8u + 120u);
        EXPECT_TRUE (allFinite (builder));
        // The strokes then lie along the camera's right, x here, reaching 0.016 of the radius:
        // 0.192 units.
        EXPECT_NEAR (extentOf (builder).maxX, 0.016 * 12.0, 1e-3);

        auto none = squareBuilder();
        // A zero direction, and one with an undefined part, both give nothing.
        none.addAxis (ink, 0, 12.0, 0.0, 1.0, 0.0, 0.0, {}, { 0, 0, 0 });
        none.addAxis (ink, 0, 12.0, 0.0, 1.0, 0.0, 0.0, {}, { nan, 0, 1 });
        EXPECT_TRUE (none.getTriangles().empty());
    }
} // namespace
} // namespace quenbarrow
