/*
 * Checks that addSphere emits its vertices in a fixed order, compared after the builder's own view
 * transform to within 1e-6. For each band from the top pole down, and each longitude, it emits an
 * upper triangle and then a lower one. It leaves out the upper triangles of the top band and the
 * lower ones of the bottom band, where the pole corners coincide.
 */
#include "workspace/MeshBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quenbarrow
{
namespace
{
    TEST (MeshSphereGrid, FollowsTheLatitudesAndLongitudesBandByBandLeavingOutThePoleTriangles)
    {
        // Straight on in a 900 px square at zoom 1, so that view space is world space; a sphere
        // of 3.3 px radius has 12 longitudes and 6 bands.
        FrameCamera camera;
        camera.yaw = 0.0;
        camera.pitch = 0.0;
        MeshBuilder builder (camera, 900, 900);
        const Vec3 centre{ 1, -2, 0.5 };
        const double radius = 0.1;
        builder.addSphere (juce::Colour (0xff336699), radius, SceneMaterial::glass, centre);

        // Band 0 is the pole at +y (phi = 0) and band 6 the pole at −y; longitudes run round in
        // the x–z plane, with 12 landing back on 0.
        const auto point = [&] (int band, int longitude)
        {
            const auto phi = band * juce::MathConstants<double>::pi / 6;
            const auto theta = juce::MathConstants<double>::twoPi * longitude / 12;
            return builder.getView().toView (centre + radius * Vec3{ std::sin (phi) * std::cos (theta), std::cos (phi),
                                                                     std::sin (phi) * std::sin (theta) });
        };
        std::vector<Vec3> expected;
        for (int j = 0; j < 6; ++j)
            for (int i = 1; i <= 12; ++i)
            {
                // At j = 0 both upper corners are the pole, and at j = 5 both lower ones, so those
                // triangles would have no area: 12 × (6 + 6 − 2) = 120 triangles.
                if (j > 0)
                    expected.insert (expected.end(), { point (j, i - 1), point (j + 1, i - 1), point (j, i) });
                if (j < 5)
                    expected.insert (expected.end(), { point (j, i), point (j + 1, i - 1), point (j + 1, i) });
            }

        const auto& triangles = builder.getTriangles();
        ASSERT_EQ (triangles.size() * 3, expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            const auto& p = triangles[k / 3].vertices[k % 3].position;
            ASSERT_LT (length (Vec3{ p[0], p[1], p[2] } - expected[k]), 1e-6) << "vertex " << k;
        }
    }
} // namespace
} // namespace quenbarrow
