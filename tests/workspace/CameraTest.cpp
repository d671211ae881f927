/*
 * Checks the camera maths of the 3-D area: the right-handed orthonormal basis built from yaw and
 * pitch, the pixels-per-unit scale, projecting world points to the screen and casting pointer rays
 * back, meeting slices and building axis slices, the frame of directions for a workspace, moving
 * the pivot without moving the picture, and picking inflexions, axes and edges under the pointer.
 * The camera's forward vector points from the scene toward the viewer: a pointer ray starts 48
 * units along it from the pivot and runs against it. The picking tests share one 800 by 800 view
 * looking down −Z, and WorkspaceFixture builds the contents. They reach screen positions through
 * worldToScreen rather than fixed pixels.
 */
#include "workspace/Camera.h"
#include "support/workspace/WorkspaceFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenbarrow
{
namespace
{
    constexpr double halfPi = juce::MathConstants<double>::halfPi;

    // Compares each coordinate on its own within the tolerance; the default 1e-12 suits exact
    // rotations, and looser values are passed where rays or slices are built.
    void expectNear (Vec3 actual, Vec3 expected, double tolerance = 1e-12)
    {
        EXPECT_NEAR (actual.x, expected.x, tolerance);
        EXPECT_NEAR (actual.y, expected.y, tolerance);
        EXPECT_NEAR (actual.z, expected.z, tolerance);
    }

    /** Distance of the point from the pointer ray's line. */
    double distanceFromRay (const PointerRay& ray, Vec3 p)
    {
        // Removing the part of d along the ray leaves its perpendicular offset; this needs a unit
        // direction, which the pointer-ray test checks against the unit forward vector.
        const auto d = p - ray.origin;
        return length (d - dot (d, ray.direction) * ray.direction);
    }

    // Yaw and pitch of zero give right +X, up +Y and forward +Z, so world X and Y map straight
    // onto screen right and up.
    Camera lookingAlongZ()
    {
        Camera camera;
        camera.yaw = 0.0;
        camera.pitch = 0.0;
        return camera;
    }

    //==============================================================================
    TEST (CameraBasis, MatchesKnownAnglesAndStaysRightHandedAndOrthonormal)
    {
        // At zero angles the basis is the world axes.
        expectNear (CameraBasis::fromAngles (0.0, 0.0).cameraRight, { 1, 0, 0 });
        expectNear (CameraBasis::fromAngles (0.0, 0.0).cameraUp, { 0, 1, 0 });
        expectNear (CameraBasis::fromAngles (0.0, 0.0).cameraForward, { 0, 0, 1 });

        // A quarter turn of yaw carries forward from +Z to +X and right from +X to −Z.
        const auto quarter = CameraBasis::fromAngles (halfPi, 0.0);
        expectNear (quarter.cameraRight, { 0, 0, -1 });
        expectNear (quarter.cameraForward, { 1, 0, 0 });

        // Pitch tilts forward out of the XZ plane: at 0.5 it has height sin 0.5 and depth cos 0.5.
        const auto looking = CameraBasis::fromAngles (0.0, 0.5);
        expectNear (looking.cameraForward, { 0, std::sin (0.5), std::cos (0.5) });

        // Angles including both pitch limits and a half turn of yaw, each checked for unit right
        // and up, right ⟂ up, up ⟂ forward and right × up = forward, which also makes forward unit
        // and perpendicular to right.
        for (auto [yaw, pitch] :
             { std::pair{ 0.55, 0.35 }, std::pair{ -3.0, cameraLimits::maxPitch },
               std::pair{ 2.0, -cameraLimits::maxPitch }, std::pair{ juce::MathConstants<double>::pi, 0.0 } })
        {
            SCOPED_TRACE (juce::String (yaw) + " " + juce::String (pitch));
            const auto b = CameraBasis::fromAngles (yaw, pitch);
            EXPECT_NEAR (length (b.cameraRight), 1.0, 1e-12);
            EXPECT_NEAR (length (b.cameraUp), 1.0, 1e-12);
            EXPECT_NEAR (dot (b.cameraRight, b.cameraUp), 0.0, 1e-12);
            EXPECT_NEAR (dot (b.cameraUp, b.cameraForward), 0.0, 1e-12);
            expectNear (cross (b.cameraRight, b.cameraUp), b.cameraForward);
        }
    }

    TEST (CameraScale, FollowsTheShorterSideAndFallsBackBelowTwoPixels)
    {
        // Every case fits zoom × shorter side × 0.03666…: side 600 gives 22, zoom 2 doubles it
        // with the sides swapped, and the 1 by 1, 1000 by 1 and 2 by 2 views follow the same
        // product with shorter sides 1, 1 and 2.
        EXPECT_DOUBLE_EQ (cameraScale (1.0, 800, 600), 22.0);
        EXPECT_DOUBLE_EQ (cameraScale (2.0, 600, 800), 44.0);
        EXPECT_DOUBLE_EQ (cameraScale (1.0, 1, 1), 0.03666666666666667);
        EXPECT_DOUBLE_EQ (cameraScale (3.0, 1000, 1), 3.0 * 0.03666666666666667);
        EXPECT_DOUBLE_EQ (cameraScale (1.0, 2, 2), 2.0 * 0.03666666666666667);
    }

    TEST (CameraView, ProjectsThePivotToTheCentrePlusPan)
    {
        // Pivot at (1, 2, 3) with pan (15, -7) in an 800 by 600 view: the pivot lands at the
        // centre (400, 300) moved by the pan, (415, 293), so pan is in plain pixels.
        auto camera = lookingAlongZ();
        camera.pivot = { 1, 2, 3 };
        camera.panX = 15;
        camera.panY = -7;
        const CameraView view (camera, 800, 600);
        EXPECT_EQ (view.worldToScreen (camera.pivot), juce::Point<double> (415.0, 293.0));
        // One unit right and one up: 22 px right and 22 px higher on screen.
        EXPECT_EQ (view.worldToScreen (camera.pivot + Vec3{ 1, 1, 0 }), juce::Point<double> (437.0, 271.0));
    }

    TEST (CameraView, PointerRayPassesThroughTheProjectedPointAtAnyCamera)
    {
        const Vec3 points[] = { { 0, 0, 0 }, { 3.5, -2, 7 }, { -11, 0.25, 1 } };
        // The cases include the lower pitch limit and zooms of 0.02 and e^20, so the check holds
        // at very small and very large scales.
        for (auto [yaw, pitch, zoom] : { std::tuple{ 0.55, 0.35, 1.0 }, std::tuple{ -2.5, 1.2, 0.02 },
                                         std::tuple{ 1.0, -cameraLimits::maxPitch, std::exp (20.0) } })
        {
            Camera camera;
            camera.yaw = yaw;
            camera.pitch = pitch;
            camera.zoom = zoom;
            camera.pivot = { -1, 2, 0.5 };
            camera.panX = 31;
            camera.panY = -12;
            const CameraView view (camera, 1024, 700);
            for (auto p : points)
            {
                const auto ray = view.pointerRay (view.worldToScreen (p));
                // The tolerance grows with the point's distance from the pivot, as the rounding
                // error of a far point does.
                EXPECT_NEAR (distanceFromRay (ray, p), 0.0, 1e-9 * (1.0 + length (p - camera.pivot)));
                // The ray runs against forward, into the scene, from an origin 48 units in front
                // of the pivot.
                expectNear (ray.direction, -view.basis.cameraForward);
                EXPECT_NEAR (dot (ray.origin - camera.pivot, view.basis.cameraForward), 48.0, 1e-9);
            }
        }
    }

    TEST (CameraView, IntersectsFacingSlicesAndRefusesEdgeOnOnes)
    {
        // The default camera; its basis is read back from the view rather than assumed.
        const CameraView view (Camera{}, 640, 480);
        const juce::Point<double> point (400.0, 100.0);

        // A zero direction gives the slice through the origin that faces the viewer, so the hit
        // projects back to the pointer and has no depth along forward.
        auto hit = view.intersectSlice (view.axisSlice ({}), point, 0.0);
        ASSERT_TRUE (hit.has_value());
        EXPECT_NEAR (view.worldToScreen (*hit).getDistanceFrom (point), 0.0, 1e-9);
        EXPECT_NEAR (dot (*hit, view.basis.cameraForward), 0.0, 1e-9);

        // A slice whose normal lies in the screen plane is seen edge-on.
        const auto edgeOn = CameraView (lookingAlongZ(), 640, 480);
        // These lists give u, v and then the normal, as the offset case below shows: only a Z
        // normal can be met at z = 2.5 by a ray along Z. Normals along X and Y lie in this
        // camera's screen plane.
        EXPECT_FALSE (edgeOn.intersectSlice ({ { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } }, point, 0.0).has_value());
        EXPECT_FALSE (edgeOn.intersectSlice ({ { 1, 0, 0 }, { 0, 0, 1 }, { 0, 1, 0 } }, point, 0.0).has_value());
        // An offset plane is met at its offset.
        hit = edgeOn.intersectSlice ({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, point, 2.5);
        ASSERT_TRUE (hit.has_value());
        // The offset moves the plane along its normal, here to z = 2.5.
        EXPECT_NEAR (hit->z, 2.5, 1e-12);
    }

    TEST (CameraView, AxisSliceContainsTheDirectionAndFacesTheViewer)
    {
        const CameraView view (Camera{}, 640, 480);
        // A unit and a non-unit direction, an oblique one, and the forward vector itself, which is
        // the end-on case.
        for (auto direction : { Vec3{ 1, 0, 0 }, Vec3{ 0, 2, 0 }, Vec3{ 0.3, -0.2, 0.9 }, view.basis.cameraForward })
        {
            const auto slice = view.axisSlice (direction);
            // The slice is checked against the normalised direction, so the input's length plays
            // no part in the checks.
            const auto d = normalisedOrZero (direction);
            // A normal perpendicular to the direction means the slice contains it; u ⟂ normal and
            // normal × u = v make a right-handed frame in the plane.
            EXPECT_NEAR (dot (slice.normal, d), 0.0, 1e-9);
            EXPECT_NEAR (length (slice.normal), 1.0, 1e-9);
            EXPECT_NEAR (dot (slice.u, slice.normal), 0.0, 1e-9);
            expectNear (cross (slice.normal, slice.u), slice.v, 1e-9);
        }
        // Seen end-on, the slice turns to face up instead.
        const auto endOn = view.axisSlice (view.basis.cameraForward);
        // When the direction is forward itself, no normal can both face the viewer and contain it,
        // so the normal lies along up instead.
        EXPECT_NEAR (std::abs (dot (endOn.normal, view.basis.cameraUp)), 1.0, 1e-9);
        // A zero direction has nothing to contain, and its slice simply faces the viewer.
        expectNear (view.axisSlice ({}).normal, view.basis.cameraForward);
    }

    //==============================================================================
    TEST (FrameDirections, CompleteTheWorkspaceAxesToAFrame)
    {
        // The fixture's root workspace has no axes, so its frame is the world axes.
        test::WorkspaceFixture fixture;
        const auto& root = fixture.node (fixture.rootId());
        expectNear (frameDirection (root, 0), { 1, 0, 0 });
        expectNear (frameDirection (root, 1), { 0, 1, 0 });
        expectNear (frameDirection (root, 2), { 0, 0, 1 });

        // A child workspace without axes takes its own position as the first direction.
        const auto child = fixture.addChild (fixture.rootId(), { 0, 0, 5 }, 1.0);
        // The child at (0, 0, 5) has no axes, so its first direction is its normalised position
        // (0, 0, 1) and the next one is +X.
        expectNear (frameDirection (fixture.node (child), 0), { 0, 0, 1 });
        expectNear (frameDirection (fixture.node (child), 1), { 1, 0, 0 });

        // A first axis along (1, 2, 3), normalised; X is its smallest component.
        const auto first = normalisedOrZero ({ 1, 2, 3 });
        fixture.addAxis (fixture.rootId(), first);
        const auto& withAxis = fixture.node (fixture.rootId());
        // d0 is the axis and d1 and d2 complete an orthonormal frame; the last check puts d1 in
        // the plane of X and d0, as it is perpendicular to their cross product.
        const auto d0 = frameDirection (withAxis, 0), d1 = frameDirection (withAxis, 1),
                   d2 = frameDirection (withAxis, 2);
        expectNear (d0, first);
        EXPECT_NEAR (dot (d0, d1), 0.0, 1e-12);
        EXPECT_NEAR (dot (d1, d2), 0.0, 1e-12);
        EXPECT_NEAR (length (d2), 1.0, 1e-12);
        EXPECT_NEAR (dot (cross ({ 1, 0, 0 }, d0), d1), 0.0, 1e-12) << "built from X, the axis's smallest component";

        // The frame slice has d1 as its normal, u in its plane and v = d1 × u.
        const auto slice = frameSlice (withAxis);
        expectNear (slice.normal, d1);
        EXPECT_NEAR (dot (slice.u, d1), 0.0, 1e-12);
        expectNear (slice.v, cross (d1, slice.u), 1e-12);
    }

    TEST (Pivot, StaysAtTheCentreOfAnEmptyWorkspaceAndKeepsThePicture)
    {
        test::WorkspaceFixture fixture;
        Camera camera;
        // In an empty workspace the pivot stays at the origin whatever point is asked for, yet the
        // given anchor id is still stored.
        setPivot (camera, 800, 600, fixture.node (fixture.rootId()), "x", true, { 3, 4, 5 });
        expectNear (camera.pivot, {});
        EXPECT_EQ (camera.anchorId, "x");

        const auto child = fixture.addChild (fixture.rootId(), { 4, -2, 1 }, 1.0);
        const Vec3 marker{ -5, 6, 2 };
        // The marker's screen position before the pivot moves is the picture each later step must
        // keep.
        const auto before = CameraView (camera, 800, 600).worldToScreen (marker);
        // With a child present and no anchor, the pivot goes to the given point (3, 4, 5) while
        // the marker stays where it was on screen.
        setPivot (camera, 800, 600, fixture.node (fixture.rootId()), {}, true, { 3, 4, 5 });
        expectNear (camera.pivot, { 3, 4, 5 });
        EXPECT_NEAR (CameraView (camera, 800, 600).worldToScreen (marker).getDistanceFrom (before), 0.0, 1e-9);

        // Anchoring on a selected child moves the pivot to the child's position and records its
        // id.
        anchorPivotOnSelection (camera, 800, 600, fixture.contents ({ SelectionKind::inflexion, child }));
        expectNear (camera.pivot, { 4, -2, 1 });
        EXPECT_EQ (camera.anchorId, child);
        EXPECT_NEAR (CameraView (camera, 800, 600).worldToScreen (marker).getDistanceFrom (before), 0.0, 1e-9);

        // Selecting the workspace itself returns the pivot to the origin and clears the anchor.
        anchorPivotOnSelection (camera, 800, 600, fixture.contents ({ SelectionKind::inflexion, fixture.rootId() }));
        expectNear (camera.pivot, {});
        EXPECT_TRUE (camera.anchorId.isEmpty()) << "the workspace itself is no anchor";
        EXPECT_NEAR (CameraView (camera, 800, 600).worldToScreen (marker).getDistanceFrom (before), 0.0, 1e-9);
    }

    //==============================================================================
    struct PickingFixture : ::testing::Test
    {
        test::WorkspaceFixture fixture;
        const CameraView view{ lookingAlongZ(), 800, 800 }; // 29.33 px per unit, looking down -Z
        juce::Point<double> at (Vec3 p) const { return view.worldToScreen (p); }
    };

    TEST_F (PickingFixture, InflexionPickTakesTheNearestEntryAndTiesGoToTheEarlierChild)
    {
        // Balls of radius 1 at x = −1 and x = 1 touch at the origin; front and back stand at x =
        // 5, four units toward and away from the viewer at +Z.
        const auto left = fixture.addChild (fixture.rootId(), { -1, 0, 0 }, 1.0);
        const auto right = fixture.addChild (fixture.rootId(), { 1, 0, 0 }, 1.0);
        const auto front = fixture.addChild (fixture.rootId(), { 5, 0, 4 }, 1.0);
        const auto back = fixture.addChild (fixture.rootId(), { 5, 0, -4 }, 1.0);

        // The two balls touch at the origin: the same entry distance.
        EXPECT_EQ (pickInflexion (view, fixture.contents(), at ({})), left);
        // Swapping the first two children flips the tie, so the order of the children list decides
        // it.
        std::swap (fixture.edit (fixture.rootId()).children[0], fixture.edit (fixture.rootId()).children[1]);
        EXPECT_EQ (pickInflexion (view, fixture.contents(), at ({})), right);

        // A ray at (5, 0.5) meets front at z = 4 before back at z = −4; at y 1.01 it passes
        // outside both balls of radius 1.
        EXPECT_EQ (pickInflexion (view, fixture.contents(), at ({ 5, 0.5, 0 })), front);
        EXPECT_EQ (pickInflexion (view, fixture.contents(), at ({ 5, 1.01, 0 })), juce::String());
        EXPECT_EQ (pickInflexion (view, fixture.contents(), at ({ -8, 8, 0 })), juce::String());
        juce::ignoreUnused (back);

        // Never the workspace itself.
        EXPECT_NE (pickInflexion (view, fixture.contents(), at ({ -1, 0, 0 })), fixture.rootId());
    }

    TEST_F (PickingFixture, AxisPickReachesNinePixelsAndGivesTheCoordinate)
    {
        const auto axis = fixture.addAxis (fixture.rootId(), { 1, 0, 0 });
        const auto& root = fixture.node (fixture.rootId());
        // Pixels per world unit in this view, about 29.33.
        const auto s = view.scale;

        // Nine pixels below the point x = 3 on the X axis is still a hit, with the coordinate of
        // the nearest axis point; 9.01 px is not.
        auto pick = pickAxis (view, root, at ({ 3, 0, 0 }) + juce::Point<double> (0.0, 9.0));
        ASSERT_NE (pick.axis, nullptr);
        EXPECT_EQ (pick.axis->id, axis);
        EXPECT_NEAR (pick.coordinate, 3.0, 1e-9);
        EXPECT_EQ (pickAxis (view, root, at ({ 3, 0, 0 }) + juce::Point<double> (0.0, 9.01)).axis, nullptr);

        // Beyond the ends the coordinate is that of the nearer end.
        pick = pickAxis (view, root, at ({ 12, 0, 0 }) + juce::Point<double> (5.0, 0.0));
        ASSERT_NE (pick.axis, nullptr);
        // Five pixels past the +12 end, the coordinate is clamped to 12.
        EXPECT_DOUBLE_EQ (pick.coordinate, 12.0);
        // Half a unit is about 14.67 px past the −12 end, beyond reach; 4 px is within it and
        // gives −12.
        pick = pickAxis (view, root, at ({ -12, 0, 0 }) - juce::Point<double> (0.5 * s, 0.0));
        EXPECT_EQ (pick.axis, nullptr) << "half a unit is more than 9 px";
        pick = pickAxis (view, root, at ({ -12, 0, 0 }) - juce::Point<double> (4.0, 0.0));
        ASSERT_NE (pick.axis, nullptr);
        EXPECT_DOUBLE_EQ (pick.coordinate, -12.0);
    }

    TEST_F (PickingFixture, AnEndOnAxisIsPickedAtItsCentreWithCoordinateZero)
    {
        const auto axis = fixture.addAxis (fixture.rootId(), { 0, 0, 1 });
        // An axis along Z, the view direction, projects to the single centre point; an offset of
        // (6, 6) px is √72 ≈ 8.49 px away, inside 9, and the coordinate is 0.
        const auto pick = pickAxis (view, fixture.node (fixture.rootId()), at ({}) + juce::Point<double> (6.0, 6.0));
        ASSERT_NE (pick.axis, nullptr);
        EXPECT_EQ (pick.axis->id, axis);
        EXPECT_EQ (pick.coordinate, 0.0);
    }

    TEST_F (PickingFixture, AxisAndEdgeTiesGoToThePointNearerTheViewer)
    {
        // Both axes project onto the screen's horizontal line through the centre.
        const auto towardViewer = normalisedOrZero ({ 1, 0, 1 });
        // Under the screen point of (4, 0, 0) one axis passes through (4, 0, 4), nearer the
        // viewer, and the other through (4, 0, −4).
        const auto awayFromViewer = normalisedOrZero ({ 1, 0, -1 });
        // Each order of adding is tried, so only depth can decide which axis wins.
        for (bool nearFirst : { true, false })
        {
            test::WorkspaceFixture local;
            const auto a = local.addAxis (local.rootId(), nearFirst ? towardViewer : awayFromViewer);
            const auto b = local.addAxis (local.rootId(), nearFirst ? awayFromViewer : towardViewer);
            const auto pick = pickAxis (view, local.node (local.rootId()), at ({ 4, 0, 0 }));
            ASSERT_NE (pick.axis, nullptr);
            EXPECT_EQ (pick.axis->id, nearFirst ? a : b);
        }

        // The edges p–q at z = 3 and r–t at z = −3 both project onto the centre line between x =
        // −6 and 6, the same screen path.
        const auto p = fixture.addChild (fixture.rootId(), { -6, 0, 3 }, 0.5);
        const auto q = fixture.addChild (fixture.rootId(), { 6, 0, 3 }, 0.5);
        const auto r = fixture.addChild (fixture.rootId(), { -6, 0, -3 }, 0.5);
        const auto t = fixture.addChild (fixture.rootId(), { 6, 0, -3 }, 0.5);
        fixture.addEdge (fixture.rootId(), r, t); // behind, added first
        const auto front = fixture.addEdge (fixture.rootId(), p, q);
        // Three pixels off that line picks the front edge even though the rear one was added
        // first; 9.5 px is beyond reach.
        auto* picked = pickEdge (view, fixture.contents(), at ({ 1, 0, 0 }) + juce::Point<double> (0.0, 3.0));
        ASSERT_NE (picked, nullptr);
        EXPECT_EQ (picked->id, front);
        EXPECT_EQ (pickEdge (view, fixture.contents(), at ({ 1, 0, 0 }) + juce::Point<double> (0.0, 9.5)), nullptr);
    }

    TEST_F (PickingFixture, EdgesWithAMissingEndAreSkipped)
    {
        const auto p = fixture.addChild (fixture.rootId(), { -6, 0, 0 }, 0.5);
        // The second end names an id no node in the fixture has.
        fixture.addEdge (fixture.rootId(), p, "0123456789abcdef0123456789abcdef");
        // (−5, 0, 0) lies where the edge would run from p, yet nothing is picked.
        EXPECT_EQ (pickEdge (view, fixture.contents(), at ({ -5, 0, 0 })), nullptr);
    }
} // namespace
} // namespace quenbarrow
