/*
 * Exercises the placement geometry: the workspace containment bound, sphere validity and overlap,
 * mapping a signed axis coordinate to a point and back, vector normalisation, parallel checks,
 * attachment resolution on a parent node, and sibling collision checks. Most tests are tables of
 * inputs and expected results, looped with a message naming the failing row. axisAlongX builds an
 * axis along unit x, so each expected point can be read off its x coordinate alone.
 */
#include "document/Geometry.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quenbarrow;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The direction is already unit length along x, so axisPoint's x equals the signed distance along
// the axis and y stays 0.
Axis axisAlongX (double gamut = 1.0, double warp = 0.0, double bias = 0.0)
{
    Axis axis;
    axis.id = "axis";
    axis.direction = { 1, 0, 0 };
    axis.gamut = gamut;
    axis.warp = warp;
    axis.bias = bias;
    return axis;
}
} // namespace

TEST (Geometry, ContainmentBoundIsTwelveWithinSixUlps)
{
    // nextafter (12, 13) is 12 plus one ulp, and five more ulps give 12 plus six ulps exactly.
    EXPECT_EQ (geometry::containmentBound, std::nextafter (12.0, 13.0) + 5 * (std::nextafter (12.0, 13.0) - 12.0));
}

TEST (Geometry, ValidPlacementTable)
{
    struct Row
    {
        double radius;
        Vec3 position;
        bool valid;
    };
    // Rows expect a sphere to be valid only when its distance from the origin plus its radius
    // stays within the bound. Radius 2 at (6, 8, 0) gives 10 + 2 = 12, which is valid. Radius 0.01
    // passes and 0.0099 fails, and any non-finite input fails.
    const Row rows[] = {
        { 2.0, { 10, 0, 0 }, true },
        { 2.0, { 10.0000001, 0, 0 }, false },
        { 2.0, { 6, 8, 0 }, true },
        { 0.01, { 0, 0, 0 }, true },
        { 12.0, { 0, 0, 0 }, true },
        { 12.0, { 0.001, 0, 0 }, false },
        { 0.0099, { 0, 0, 0 }, false },
        { 12.0001, { 0, 0, 0 }, false },
        { notANumber, { 0, 0, 0 }, false },
        { 1.0, { notANumber, 0, 0 }, false },
        { 1.0, { 0, infinity, 0 }, false },
        { 1.0, { 0, 0, -infinity }, false },
        { 1.0, { 11.000000000000005, 0, 0 }, true }, // within the bound's tolerance
        { 1.0, { 11.0000000001, 0, 0 }, false },
    };
    for (auto& row : rows)
        EXPECT_EQ (isValidPlacement (row.radius, row.position), row.valid)
            << "radius " << row.radius << " at " << row.position.x << ", " << row.position.y;
}

TEST (Geometry, OverlapCountsTouchingAsFitting)
{
    // Centres 3 apart with radii 1 and 2 just touch, and touching is expected not to count as
    // overlap.
    EXPECT_FALSE (spheresOverlap ({ 0, 0, 0 }, 1.0, { 3, 0, 0 }, 2.0));
    EXPECT_TRUE (spheresOverlap ({ 0, 0, 0 }, 1.0, { 2.999, 0, 0 }, 2.0));
    EXPECT_FALSE (spheresOverlap ({ 0, 0, 0 }, 1.0, { 0, 3, 0 }, 2.0));
}

TEST (Geometry, AxisPointTable)
{
    struct Row
    {
        double gamut, warp, bias, s, expected;
    };
    // With gamut 1 the rows expect s = 1 to reach 11.55 and s = -0.5 to reach -5.775, half the
    // negative reach. Warp 0.5 shortens only the negative side, so s = -1 gives -5.775.
    const Row rows[] = {
        { 1, 0, 0, 1, 11.55 },
        { 1, 0, 0, -0.5, -5.775 },
        { 1, 0, 0, 0, 0 },
        { 1, 0.5, 0, -1, -5.775 },
        { 1, 0.5, 0, 1, 11.55 },
        { 1, -1, 0, 0.3, 0 },   // the positive half has length 0
        { 1, -1, 0, 1, 0 },
        { 1, 0, 1, 0.4, 11.55 }, // the centre moved to the positive tip
        { 1, 0, 1, -1, -11.55 },
        { 1, 0, 0.5, 0, 5.775 },
        { 1, 0, 0.5, -1, -11.55 },
        { 0.5, 0, 0, 1, 5.775 },
        { 0, 0, 0, 1, 0 },
        { 1, 0.5, -1, 0, -5.775 }, // a bias below the shortened negative tip is clamped to it
    };
    for (auto& row : rows)
    {
        const auto p = axisPoint (axisAlongX (row.gamut, row.warp, row.bias), row.s);
        EXPECT_NEAR (p.x, row.expected, 1e-12) << "gamut " << row.gamut << " warp " << row.warp << " bias "
                                               << row.bias << " s " << row.s;
        EXPECT_EQ (p.y, 0.0);
    }

    Axis diagonal = axisAlongX();
    diagonal.direction = { 0, 0.6, 0.8 };
    // On a unit diagonal each coordinate scales the reach: 0.6 × 11.55 = 6.93 and 0.8 × 11.55 =
    // 9.24.
    const auto p = axisPoint (diagonal, 1.0);
    EXPECT_NEAR (p.y, 6.93, 1e-12);
    EXPECT_NEAR (p.z, 9.24, 1e-12);
}

TEST (Geometry, ProjectionInvertsTheAxisPointAndClamps)
{
    const Axis shaped = axisAlongX (0.8, 0.3, -0.2);
    // Steps of 0.125 are exact in binary, so the loop reaches 1.0 exactly and checks 17 samples.
    for (double s = -1.0; s <= 1.0; s += 0.125)
        EXPECT_NEAR (projectToAxis (shaped, axisPoint (shaped, s)), s, 1e-12) << s;

    EXPECT_EQ (projectToAxis (axisAlongX(), { 11.55, 0, 0 }), 1.0);
    // Points past a tip are expected to clamp to ±1, and the sideways component is ignored, as the
    // last check shows with (5.775, 4, 0) mapping to 0.5.
    EXPECT_EQ (projectToAxis (axisAlongX(), { 50, 3, 0 }), 1.0);
    EXPECT_EQ (projectToAxis (axisAlongX(), { -50, 0, 0 }), -1.0);
    EXPECT_EQ (projectToAxis (axisAlongX (0.0), { 5, 0, 0 }), 0.0);
    EXPECT_EQ (projectToAxis (axisAlongX (1.0, -1.0), { 5, 0, 0 }), 0.0); // no positive half
    EXPECT_NEAR (projectToAxis (axisAlongX(), { 5.775, 4, 0 }), 0.5, 1e-12);
}

TEST (Geometry, NormaliseVector)
{
    // out starts as a sentinel so the check below proves that every rejected input leaves it
    // untouched.
    Vec3 out { 9, 9, 9 };
    EXPECT_FALSE (normaliseVector (out, { 0, 0, 0 }));
    EXPECT_FALSE (normaliseVector (out, { 1e-11, 0, 0 }));
    EXPECT_FALSE (normaliseVector (out, { notANumber, 1, 0 }));
    EXPECT_FALSE (normaliseVector (out, { infinity, 1, 0 }));
    EXPECT_EQ (out, (Vec3 { 9, 9, 9 }));

    // Components of 1e300 would overflow if squared directly, yet a valid unit vector is still
    // expected.
    ASSERT_TRUE (normaliseVector (out, { 1e300, 1e300, 0 }));
    EXPECT_NEAR (out.x, std::sqrt (0.5), 1e-15);
    EXPECT_NEAR (out.y, std::sqrt (0.5), 1e-15);
    EXPECT_EQ (out.z, 0.0);

    // A length of 5e-10 is expected to normalise even though 1e-11 was rejected above.
    ASSERT_TRUE (normaliseVector (out, { 0, -3e-10, 4e-10 }));
    EXPECT_NEAR (out.y, -0.6, 1e-15);
    EXPECT_NEAR (out.z, 0.8, 1e-15);
}

TEST (Geometry, ParallelDirections)
{
    EXPECT_TRUE (directionsParallel ({ 1, 0, 0 }, { 1, 0, 0 }));
    // Opposite directions count as parallel. A sideways component of 1e-5 is tolerated, but 2e-5
    // is not.
    EXPECT_TRUE (directionsParallel ({ 1, 0, 0 }, { -1, 0, 0 }));
    EXPECT_TRUE (directionsParallel ({ 1, 0, 0 }, { std::sqrt (1 - 1e-10), 1e-5, 0 }));
    EXPECT_FALSE (directionsParallel ({ 1, 0, 0 }, { std::sqrt (1 - 4e-10), 2e-5, 0 }));
    EXPECT_FALSE (directionsParallel ({ 1, 0, 0 }, { 0, 1, 0 }));
}

TEST (Geometry, ResolveAttachmentTable)
{
    InflexionNode parent;
    parent.axes.push_back (axisAlongX());

    struct Row
    {
        const char* axisId;
        double axisPosition, radius;
        Vec3 position;
        bool ok;
        Vec3 out;
    };
    // An empty axis id expects the given position back and requires axisPosition 0. A named axis
    // replaces the position with the axis point, snapping within 9e-6 but rejecting 2e-5. The
    // sphere must still pass isValidPlacement, so 11.55 + 1 fails.
    const Row rows[] = {
        { "", 0.0, 1.0, { 2, 3, 4 }, true, { 2, 3, 4 } },
        { "", 0.1, 1.0, { 2, 3, 4 }, false, {} },
        { "", 0.0, 1.0, { 11.5, 0, 0 }, false, {} },
        { "axis", 0.5, 1.0, { 5.775, 0, 0 }, true, { 5.775, 0, 0 } },
        { "axis", 0.5, 1.0, { 5.775 + 9e-6, 0, 0 }, true, { 5.775, 0, 0 } },
        { "axis", 0.5, 1.0, { 5.775 + 2e-5, 0, 0 }, false, {} },
        { "axis", 1.0, 1.0, { 11.55, 0, 0 }, false, {} }, // the axis point itself leaves the workspace
        { "axis", 1.5, 0.1, { 11.55, 0, 0 }, false, {} },
        { "missing", 0.0, 1.0, { 0, 0, 0 }, false, {} },
        { "", 0.0, 0.001, { 0, 0, 0 }, false, {} },
        { "", notANumber, 1.0, { 0, 0, 0 }, false, {} },
    };
    for (auto& row : rows)
    {
        Vec3 out { -7, -7, -7 };
        const bool ok = parent.resolveAttachment (row.axisId, out, row.axisPosition, row.radius, row.position);
        EXPECT_EQ (ok, row.ok) << row.axisId << " " << row.axisPosition << " r " << row.radius;
        // out is compared only when both agree on success, because a rejected call's output is not
        // checked.
        if (ok && row.ok)
        {
            EXPECT_NEAR (out.x, row.out.x, 1e-12);
            EXPECT_NEAR (out.y, row.out.y, 1e-12);
            EXPECT_NEAR (out.z, row.out.z, 1e-12);
        }
    }
}

TEST (Geometry, FittingAmongSiblings)
{
    // a sits at the origin and b at (5, 0, 0), both with radius 1 because b copies a.
    NodeMap nodes;
    InflexionNode parent;
    parent.id = "p";
    parent.children = { "a", "b" };
    nodes.insert (parent);
    InflexionNode a;
    a.id = "a";
    a.parent = "p";
    a.radius = 1.0;
    nodes.insert (a);
    InflexionNode b = a;
    b.id = "b";
    b.position = { 5, 0, 0 };
    nodes.insert (b);

    // Distance 3 from a equals 1 + 2, so the touching candidate fits, and b is sqrt (34) away.
    EXPECT_TRUE (fitsAmongSiblings (parent, nodes, { "", { 0, 3, 0 }, 2.0 }));
    EXPECT_FALSE (fitsAmongSiblings (parent, nodes, { "", { 0, 2.999, 0 }, 2.0 }));
    // Candidate a at 0.5 is 4.5 from b, clear of 1 + 1. At 3.5 it is only 1.5 from b and collides.
    EXPECT_TRUE (fitsAmongSiblings (parent, nodes, { "a", { 0.5, 0, 0 }, 1.0 })) << "never collides with itself";
    EXPECT_FALSE (fitsAmongSiblings (parent, nodes, { "a", { 3.5, 0, 0 }, 1.0 }));

    // Moving a and b together: tested at their new places, and against each other.
    PlacementCandidate apart[] = { { "a", { -5, 0, 0 }, 1.0 }, { "b", { -3, 0, 0 }, 1.0 } };
    // a and b end 2 apart, just touching. In clash they end only 1 apart.
    EXPECT_TRUE (allFitAmongSiblings (parent, nodes, apart, 2));
    PlacementCandidate clash[] = { { "a", { -5, 0, 0 }, 1.0 }, { "b", { -4, 0, 0 }, 1.0 } };
    EXPECT_FALSE (allFitAmongSiblings (parent, nodes, clash, 2));
    PlacementCandidate hitsB[] = { { "a", { 4, 0, 0 }, 1.0 } };
    // Only a moves, so b is checked at its stored position (5, 0, 0), just 1 away.
    EXPECT_FALSE (allFitAmongSiblings (parent, nodes, hitsB, 1));
    // An empty batch is expected to fit.
    EXPECT_TRUE (allFitAmongSiblings (parent, nodes, nullptr, 0));
}
