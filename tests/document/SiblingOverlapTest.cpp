/*
 * Checks anySpheresOverlap against a brute-force pairwise check built from spheresOverlap. Random
 * packings are built without overlaps, then one sphere is pushed to touch another, and then moved
 * just past touching. Two further cases bound the number of comparisons that anySpheresOverlap
 * reports through its optional counter.
 */
#include "document/format/SiblingOverlap.h"

#include <gtest/gtest.h>

#include <random>

namespace quenbarrow::test
{
namespace
{
    // Brute force over every pair, O(n²), serving as the reference.
    bool pairwiseOverlap (const std::vector<SiblingSphere>& spheres)
    {
        for (std::size_t i = 0; i < spheres.size(); ++i)
            for (std::size_t j = i + 1; j < spheres.size(); ++j)
                if (spheresOverlap (spheres[i].centre, spheres[i].radius, spheres[j].centre, spheres[j].radius))
                    return true;
        return false;
    }

    /** Spheres of mixed sizes packed in the workspace ball without overlaps. */
    std::vector<SiblingSphere> packedSpheres (std::mt19937& random, std::size_t count)
    {
        // Centres fall in a cube of half-width 12, and radii are log-uniform between 0.01 and 3,
        // so tiny and large spheres both appear. Candidates that fail isValidPlacement or overlap
        // a kept sphere are dropped. After 200000 attempts, fewer than count spheres may be
        // returned.
        std::uniform_real_distribution<double> unit (-1.0, 1.0);
        std::uniform_real_distribution<double> logRadius (std::log (0.01), std::log (3.0));
        std::vector<SiblingSphere> spheres;
        for (int attempt = 0; spheres.size() < count && attempt < 200000; ++attempt)
        {
            SiblingSphere candidate{ { 12.0 * unit (random), 12.0 * unit (random), 12.0 * unit (random) },
                                     std::exp (logRadius (random)) };
            if (! isValidPlacement (candidate.radius, candidate.centre))
                continue;
            bool fits = true;
            for (auto& s : spheres)
                fits = fits && ! spheresOverlap (s.centre, s.radius, candidate.centre, candidate.radius);
            if (fits)
                spheres.push_back (candidate);
        }
        return spheres;
    }
} // namespace

TEST (SiblingOverlap, AgreesWithThePairwiseRule)
{
    std::mt19937 random (7);
    // The fixed seed 7 keeps packings repeatable. Counts 0 and 1 cover the empty and single-sphere
    // cases.
    for (auto count : { 0, 1, 2, 20, 33, 300 })
    {
        auto spheres = packedSpheres (random, (std::size_t) count);
        ASSERT_FALSE (pairwiseOverlap (spheres));
        EXPECT_FALSE (anySpheresOverlap (spheres)) << count;
        if (spheres.size() < 2)
            continue;

        // Push one sphere towards another of a different size until they touch, then a hair more.
        std::uniform_int_distribution<std::size_t> pick (0, spheres.size() - 1);
        for (int trial = 0; trial < 20; ++trial)
        {
            auto moved = spheres;
            const auto a = pick (random), b = pick (random);
            if (a == b)
                continue;
            auto direction = moved[b].centre - moved[a].centre;
            normaliseVector (direction, direction);
            // At exactly touching, rounding may land either side, so only agreement with the
            // pairwise rule is required. Shrinking the distance by a relative 1e-12 must then
            // count as an overlap.
            moved[b].centre = moved[a].centre + direction * (moved[a].radius + moved[b].radius);
            EXPECT_EQ (anySpheresOverlap (moved), pairwiseOverlap (moved)) << count << " touching " << trial;
            moved[b].centre = moved[a].centre + direction * ((moved[a].radius + moved[b].radius) * (1.0 - 1e-12));
            EXPECT_TRUE (anySpheresOverlap (moved)) << count << " overlapping " << trial;
        }
    }
}

TEST (SiblingOverlap, StaysLinearBesideOneLargeSibling)
{
    // One sphere of radius 5 and twenty thousand of radius 0.01 beside it: a single grid
    // sized for the largest sphere would put them all in a few cells and compare every pair.
    std::vector<SiblingSphere> spheres{ { { 6.0, 0.0, 0.0 }, 5.0 } };
    // Radius-0.01 spheres on a 0.025 grid leave 0.005 between neighbours. They stay at x ≤ -0.5,
    // clear of the large sphere, which spans x from 1 to 11. The loop stops at 20001 spheres in
    // all.
    for (int x = 0; spheres.size() <= 20000; ++x)
        for (int y = 0; y < 20 && spheres.size() <= 20000; ++y)
            for (int z = 0; z < 20 && spheres.size() <= 20000; ++z)
                spheres.push_back ({ { -0.5 - 0.025 * x, 0.025 * y, 0.025 * z }, 0.01 });

    std::size_t comparisons = 0;
    EXPECT_FALSE (anySpheresOverlap (spheres, &comparisons));
    // This allows fewer than 30 comparisons per sphere.
    EXPECT_LT (comparisons, 30 * spheres.size());

    // Its centre lies on the large sphere's surface, 5 from (6, 0, 0), so with radius 0.01 the two
    // overlap by 0.01.
    spheres.push_back ({ { 1.0, 0.0, 0.0 }, 0.01 }); // just inside the large one
    EXPECT_TRUE (anySpheresOverlap (spheres));
}

TEST (SiblingOverlap, FindsOverlapsAmongCoincidentSpheresQuickly)
{
    std::vector<SiblingSphere> spheres (20000, { { 1.0, 2.0, 3.0 }, 0.5 });
    std::size_t comparisons = 0;
    // Every sphere coincides, so an overlap must be found within 100 comparisons rather than after
    // comparing all pairs.
    EXPECT_TRUE (anySpheresOverlap (spheres, &comparisons));
    EXPECT_LT (comparisons, 100u);
}
} // namespace quenbarrow::test
