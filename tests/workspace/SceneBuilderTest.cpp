/*
 * Tests for the scene builder. buildScene takes workspace contents and SceneInputs and returns a
 * Scene holding a flat triangle vertex array, header fields, a projection and labels;
 * packBackToFront orders a MeshBuilder's triangles by depth. Each group of three consecutive
 * vertices is one triangle, so the helpers classify a triangle by its first vertex and read line
 * widths from vertex positions near the centre. Most tests start from straightOnInputs, where a
 * world unit is 33 px, so expected counts and pixel positions can be worked out by hand.
 * WorkspaceFixture builds the node tree, and edit() changes it before contents() is handed to
 * buildScene.
 */
#include "workspace/SceneBuilder.h"
#include "support/document/DocumentInvariants.h"
#include "support/workspace/WorkspaceFixture.h"
#include "workspace/NestedDrawing.h"
#include "workspace/ScenePacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace quenbarrow
{
namespace
{
    // Children are painted green and axes red, so hasRgb can find their triangles whatever alpha
    // the scene gives them.
    const juce::Colour red{ 0xffd03020 };
    const juce::Colour green{ 0xff20c040 };

    // Uses exact float equality, so an expected juce::Colour matches only when its 8-bit channels
    // divided by 255 equal the vertex's floats; being one alpha step off counts as a mismatch.
    bool hasColour (const SceneVertex& v, juce::Colour c)
    {
        return v.colour[0] == c.getFloatRed() && v.colour[1] == c.getFloatGreen() && v.colour[2] == c.getFloatBlue() &&
               v.colour[3] == c.getFloatAlpha();
    }

    // Ignores alpha, so an element is found however far it has been faded.
    bool hasRgb (const SceneVertex& v, juce::Colour c)
    {
        return v.colour[0] == c.getFloatRed() && v.colour[1] == c.getFloatGreen() && v.colour[2] == c.getFloatBlue();
    }

    // Steps three vertices at a time and tests only each triangle's first vertex; the i + 2 < size
    // bound skips a trailing partial triangle. A line piece is two triangles, so a count of pieces
    // shows up doubled: 179 ring pieces give 358.
    template <typename Predicate> std::size_t countTriangles (const Scene& scene, Predicate&& firstVertexMatches)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i + 2 < scene.vertices.size(); i += 3)
            if (firstVertexMatches (scene.vertices[i]))
                ++count;
        return count;
    }

    std::size_t countColour (const Scene& scene, juce::Colour c)
    {
        return countTriangles (scene, [c] (const SceneVertex& v) { return hasColour (v, c); });
    }

    /** The width in pixels of the line pieces in the colour that run along X (or along Y),
        away from the arrowheads at the tips. */
    double lineWidthOf (const Scene& scene, juce::Colour c, bool alongX = true)
    {
        // Index 0 is x and 1 is y: for a line along X the width is read from |y|, and for a line
        // along Y from |x|.
        const int along = alongX ? 0 : 1, across = alongX ? 1 : 0;
        double half = 0.0;
        for (std::size_t i = 0; i + 2 < scene.vertices.size(); i += 3)
        {
            if (!hasColour (scene.vertices[i], c))
                continue;
            // A triangle counts only when all three vertices lie within 10 units of the centre
            // along the line. With the tips at 11.55 units (see the label test), this leaves out
            // the arrowheads. The line passes through the origin, so the largest |across| is half
            // its width.
            bool nearMiddle = true;
            for (std::size_t k = i; k < i + 3; ++k)
                nearMiddle = nearMiddle && std::abs (scene.vertices[k].position[along]) < 10.0f;
            if (nearMiddle)
                for (std::size_t k = i; k < i + 3; ++k)
                    half = std::max (half, (double)std::abs (scene.vertices[k].position[across]));
        }
        // Converts units to pixels at 33 px per unit: a half-width of 0.018182 units gives 2 ×
        // 0.018182 × 33 ≈ 1.2 px.
        return 2.0 * half * 33.0;
    }

    /** Looking down -Z, 33 px per unit in a 900 x 900 view. */
    SceneInputs straightOnInputs()
    {
        SceneInputs inputs;
        // A 900 × 900 view puts the world origin at pixel (450, 450), which is where the label
        // positions below are measured from.
        inputs.viewWidth = 900;
        inputs.viewHeight = 900;
        inputs.camera.yaw = 0.0;
        inputs.camera.pitch = 0.0;
        return inputs;
    }

    // The scale straightOnInputs gives at the default zoom; lineWidthOf repeats it as a literal
    // because that function comes before this constant.
    constexpr double pixelsPerUnit = 33.0;

    //==============================================================================
    TEST (ScenePacking, OrdersFarthestFirstAndKeepsTheOrderOfEqualDepths)
    {
        FrameCamera camera;
        camera.yaw = 0.0;
        camera.pitch = 0.0;
        MeshBuilder builder (camera, 900, 900);
        // Each short line is one piece: two triangles at the line's depth.
        const double depths[] = { 2.0, 1.0, 2.0, 0.0, 1.0, -0.0, 2.0 };
        // The red channel carries each segment's index so that the packed order can be read back.
        for (std::size_t i = 0; i < std::size (depths); ++i)
            builder.addLineSegment (juce::Colour ((juce::uint8)i, 0, 0), 1.0, { 0, 0, depths[i] },
                                    { 0.1, 0, depths[i] });

        const auto vertices = packBackToFront (builder);
        ASSERT_EQ (vertices.size(), 2 * 3 * std::size (depths));
        std::vector<int> order;
        // Each segment is six vertices; the segment's first red channel times 255, rounded,
        // recovers its index i.
        for (std::size_t t = 0; t < vertices.size(); t += 6)
            order.push_back ((int)std::lround (vertices[t].colour[0] * 255.0f));
        // The order is ascending depth: 0.0 (3) and −0.0 (5), then 1.0 (1, 4), then 2.0 (0, 2, 6).
        // Because −0.0 and 0.0 compare equal and ties keep their input order, 3 stays before 5.
        EXPECT_EQ (order, (std::vector<int>{ 3, 5, 1, 4, 0, 2, 6 })) << "the two zeros are equal depths";
    }

    TEST (ScenePacking, MatchesAStableSortOnARealScene)
    {
        auto fixture = test::WorkspaceFixture::nested();
        auto inputs = straightOnInputs();
        // Yaw and pitch away from zero spread the triangles over many depths.
        inputs.camera.yaw = 0.4;
        inputs.camera.pitch = 0.9;
        MeshBuilder builder (FrameCamera::still (inputs.camera, fixture.rootId()), 900, 900);
        drawNestedInflexions (builder, fixture.state.nodes, inputs, {});

        const auto& triangles = builder.getTriangles();
        // The reference order is the triangle indices, stably sorted by ascending depth.
        std::vector<std::size_t> expected (triangles.size());
        std::iota (expected.begin(), expected.end(), 0);
        std::stable_sort (expected.begin(), expected.end(),
                          [&] (std::size_t a, std::size_t b) { return triangles[a].depth < triangles[b].depth; });

        const auto vertices = packBackToFront (builder);
        ASSERT_EQ (vertices.size(), triangles.size() * 3);
        // memcmp compares raw bytes, so each packed triple must be exactly the builder's stored
        // vertices for that triangle.
        for (std::size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ (
                std::memcmp (&vertices[3 * k], triangles[expected[k]].vertices, sizeof (SceneTriangle::vertices)), 0)
                << "triangle " << k;
    }

    //==============================================================================
    TEST (SceneHeader, CarriesTheViewColoursStatusAndAProjectionOfThePixelMapping)
    {
        test::WorkspaceFixture fixture;
        auto inputs = straightOnInputs();
        inputs.viewWidth = 1200;
        inputs.colours.background = juce::Colour (0xff101112);
        inputs.rendererStatus = "Starting OpenGL 3.2 renderer...";

        const auto scene = buildScene (fixture.contents(), inputs);
        EXPECT_EQ (scene->width, 1200);
        EXPECT_EQ (scene->height, 900);
        EXPECT_EQ (scene->background, juce::Colour (0xff101112));
        EXPECT_EQ (scene->accent, inputs.colours.accent);
        EXPECT_EQ (scene->mutedText, inputs.colours.mutedText);
        EXPECT_EQ (scene->rendererStatus, inputs.rendererStatus);
        // Clip x spans 2 over the view width: 2 × 33 / 1200 = 0.055 per world unit. Clip y uses
        // the height: 2 × 33 / 900 ≈ 0.0733.
        EXPECT_FLOAT_EQ (scene->projection[0], (float)(2.0 * pixelsPerUnit / 1200));
        EXPECT_FLOAT_EQ (scene->projection[5], (float)(2.0 * pixelsPerUnit / 900));
        EXPECT_FLOAT_EQ (scene->projection[10], (float)(-1.0 / 48.0));
        EXPECT_EQ (scene->projection[15], 1.0f);
        // Twelve of the sixteen entries are zero and the diagonal entries 0, 5, 10 and 15 are
        // checked non-zero, so the matrix is a pure scale with no translation or perspective.
        EXPECT_EQ (std::count (scene->projection.begin(), scene->projection.end(), 0.0f), 12);

        // A 1 x 1 view, even at the deepest zoom, still has a finite projection.
        inputs.viewWidth = inputs.viewHeight = 1;
        inputs.camera.zoom = std::exp (24.0);
        const auto tiny = buildScene (fixture.contents(), inputs);
        for (float m : tiny->projection)
            EXPECT_TRUE (std::isfinite (m));
        // 0.03666… equals 33 / 900, so in the 1 × 1 view the expected scale is 2 × e^24 × 33/900 ≈
        // 1.94e9, which is large but finite in float.
        EXPECT_FLOAT_EQ (tiny->projection[0], (float)(2.0 * std::exp (24.0) * 0.03666666666666667));

        // During travel the depth range scales with the focus's size.
        SceneTravel travel;
        travel.frame = FrameCamera::still (inputs.camera, fixture.rootId());
        travel.frame.depthBase = 0.1;
        travel.frame.travelBlend = 0.5;
        inputs.travel = travel;
        // With depthBase 0.1 the z scale becomes −1 / (48 × √0.1) ≈ −0.0659, about 3.16 times the
        // −1/48 used at rest.
        EXPECT_FLOAT_EQ (buildScene (fixture.contents(), inputs)->projection[10],
                         (float)(-1.0 / (48.0 * std::sqrt (0.1))));
    }

    TEST (SceneOrder, DepthsNeverDecreaseAcrossTheVertexArray)
    {
        const auto fixture = test::WorkspaceFixture::nested();
        ASSERT_TRUE (test::contentIsValid (fixture.state));
        // This only checks that the largest benchmark layout is valid content; the scene below is
        // built from the nested fixture.
        ASSERT_TRUE (test::contentIsValid (test::WorkspaceFixture::flat (800).state)) << "the benchmark's largest";
        SceneInputs inputs;
        inputs.viewWidth = 1200;
        inputs.viewHeight = 800;
        const auto scene = buildScene (fixture.contents(), inputs);
        ASSERT_EQ (scene->vertices.size() % 3, 0u);
        // More than 1000 triangles, so the ordering check covers a real nested scene.
        ASSERT_GT (scene->vertices.size(), 3000u);

        // Minus infinity lets the first triangle pass; every later triangle's mean z must be at
        // least the previous one's, and ties pass.
        double previous = -std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < scene->vertices.size(); i += 3)
        {
            // The mean z of the three vertices, summed in double, stands in for the triangle's
            // depth.
            const auto depth = ((double)scene->vertices[i].position[2] + (double)scene->vertices[i + 1].position[2] +
                                (double)scene->vertices[i + 2].position[2]) /
                               3.0;
            ASSERT_GE (depth, previous) << "triangle " << i / 3;
            previous = depth;
        }
    }

    //==============================================================================
    TEST (SceneNesting, DrawsAnEmptyWorkspaceAsItsFrameAndOutline)
    {
        test::WorkspaceFixture fixture;
        const auto inputs = straightOnInputs();
        const auto scene = buildScene (fixture.contents(), inputs);

        // Radius 12 at 33 px per unit: rings of 179 segments, one piece each.
        const auto frameColour = inputs.colours.ink.interpolatedWith (juce::Colour (defaultElementColour), 0.55f);
        // Three faint rings at alpha 0.13: 3 rings × 179 pieces × 2 triangles = 1074 triangles.
        EXPECT_EQ (countColour (*scene, frameColour.withAlpha (0.13f)), 3u * 2u * 179u);
        // One outline ring at alpha 0.28: 179 × 2 = 358 triangles.
        EXPECT_EQ (countColour (*scene, frameColour.withAlpha (0.28f)), 2u * 179u);
        // Four rings in all make 1432 triangles, or 4296 vertices, so the array holds nothing
        // else.
        EXPECT_EQ (scene->vertices.size(), 4u * 2u * 179u * 3u) << "no pivot cross, no labels";
        EXPECT_TRUE (scene->labels.empty());
    }

    TEST (SceneNesting, DrawsChildrenFromSixTenthsOfAPixelAndTheirContentsFromSevenPixels)
    {
        struct Case
        {
            double screenRadius;
            float ballAlpha; // of the glass sphere, 0 when not drawn
            float axisAlpha; // of the child's own axis line, 0 when not drawn
        };
        // Each child gets a world radius of screenRadius / 33, so straight on it spans that many
        // pixels. The alphas at the midpoints of a ramp are half the full value: 0.9 px is halfway
        // from 0.6 to 1.2, and 8.5 px is halfway from 7 to 10.
        const Case cases[] = {
            { 0.5, 0.0f, 0.0f },                                       // not drawn at all
            { 0.9, 0.24f * 0.5f, 0.0f },                               // the ball ramps in from 0.6 to 1.2 px
            { 6.9, 0.24f, 0.0f },        { 8.5, 0.24f, 0.28f * 0.5f }, // contents fade in from 7 to 10 px
            { 12.0, 0.24f, 0.28f },
        };
        for (auto& c : cases)
        {
            SCOPED_TRACE (c.screenRadius);
            test::WorkspaceFixture fixture;
            const auto child = fixture.addChild (fixture.rootId(), { 2, 1, 0 }, c.screenRadius / pixelsPerUnit);
            fixture.edit (child).properties.colour = green;
            fixture.addAxis (child, { 1, 0, 0 });
            fixture.edit (child).axes[0].properties.colour = red;
            const auto scene = buildScene (fixture.contents(), straightOnInputs());

            // In this scene the glass triangles stand for the child's ball.
            const auto balls =
                countTriangles (*scene, [] (const SceneVertex& v) { return v.material == SceneMaterial::glass; });
            EXPECT_EQ (balls > 0, c.ballAlpha > 0.0f);
            if (c.ballAlpha > 0.0f)
            {
                // Every ball triangle carries the green scaled by the ramp, for example 0.24 × 0.5
                // = 0.12 at 0.9 px.
                EXPECT_EQ (countColour (*scene, green.withMultipliedAlpha (c.ballAlpha)), balls);
            }

            // Red RGB at any alpha marks the child's own axis, whatever its fade.
            const auto axisTriangles = countTriangles (*scene, [] (const SceneVertex& v) { return hasRgb (v, red); });
            EXPECT_EQ (axisTriangles > 0, c.axisAlpha > 0.0f);
            if (c.axisAlpha > 0.0f)
            {
                EXPECT_GT (countColour (*scene, red.withMultipliedAlpha (c.axisAlpha)), 0u);
            }
        }
    }

    TEST (SceneNesting, SkipsChildrenWhoseScreenCircleMissesTheView)
    {
        test::WorkspaceFixture fixture;
        const auto child = fixture.addChild (fixture.rootId(), { 10, 0, 0 }, 1.0);
        fixture.edit (child).properties.colour = green;
        auto inputs = straightOnInputs();

        // Panned left, the child's circle ends 813 px + pan from the view's left edge; it is
        // drawn while it reaches the view grown by 2 px.
        inputs.camera.panX = -814.5;
        // The child's right edge is at x = 11 units = 363 px right of centre, which is pixel 813.
        // A pan of −814.5 moves it to −1.5, inside the 2 px margin, so green appears.
        EXPECT_GT (countTriangles (*buildScene (fixture.contents(), inputs),
                                   [] (const SceneVertex& v) { return hasRgb (v, green); }),
                   0u);
        // At −815.5 the edge sits at −2.5 px, past the margin, so the whole child is skipped.
        inputs.camera.panX = -815.5;
        EXPECT_EQ (countTriangles (*buildScene (fixture.contents(), inputs),
                                   [] (const SceneVertex& v) { return hasRgb (v, green); }),
                   0u);
    }

    TEST (SceneNesting, ClampsStylesAndDrawsWireBallsWithGreatCircles)
    {
        // Style −3 clamps up to glass (alpha factor 0.24) and 9 clamps down to soft glow (0.30);
        // style 1 is the wire, drawn plain at 0.12.
        for (auto [style, material, factor] :
             { std::tuple{ -3, SceneMaterial::glass, 0.24f }, std::tuple{ 1, SceneMaterial::plain, 0.12f },
               std::tuple{ 9, SceneMaterial::softGlow, 0.30f } })
        {
            SCOPED_TRACE (style);
            test::WorkspaceFixture fixture;
            fixture.addChild (fixture.rootId(), { 2, 1, 0 }, 1.0, style);
            const auto scene = buildScene (fixture.contents(), straightOnInputs());
            const auto colour = juce::Colour (defaultElementColour);
            // Plain copies: C++17 lambdas cannot capture structured bindings.
            const auto sphereColour = colour.withMultipliedAlpha (factor);
            const auto sphereMaterial = material;
            const auto sphere = countColour (*scene, sphereColour);
            EXPECT_GT (sphere, 0u);
            // The counts match only if every triangle in the sphere colour also has the style's
            // material, so no other drawing shares that colour.
            EXPECT_EQ (countTriangles (*scene, [&] (const SceneVertex& v)
                                       { return hasColour (v, sphereColour) && v.material == sphereMaterial; }),
                       sphere);
            // Great circles at alpha 0.2 appear for the wire style alone.
            EXPECT_EQ (countColour (*scene, colour.withMultipliedAlpha (0.2f)) > 0, style == 1) << "great circles";
        }
    }

    TEST (SceneNesting, CrossFadesIntoTheTravelFocusWhichIsAlwaysDrawn)
    {
        test::WorkspaceFixture fixture;
        fixture.addAxis (fixture.rootId(), { 1, 0, 0 });
        const auto focus = fixture.addChild (fixture.rootId(), { -5, 0, 0 }, 0.01); // 0.33 px: too small to draw
        fixture.edit (focus).properties.colour = green;
        const auto inputs = straightOnInputs();
        const auto frameColour = inputs.colours.ink.interpolatedWith (juce::Colour (defaultElementColour), 0.55f);
        const auto focusFrame = inputs.colours.ink.interpolatedWith (green, 0.55f);

        const auto still = buildScene (fixture.contents(), inputs);
        // Standing still, the 0.33 px focus is below the 0.6 px threshold, so no green appears at
        // any alpha.
        EXPECT_EQ (countTriangles (*still, [] (const SceneVertex& v) { return hasRgb (v, green); }), 0u);

        auto travelling = inputs;
        SceneTravel travel;
        travel.frame = FrameCamera::still (inputs.camera, fixture.rootId());
        travel.frame.travelFocusId = focus;
        // Halfway through travel, both the root's frame and the focus's frame draw at half alpha.
        travel.frame.travelBlend = 0.5;
        travelling.travel = travel;
        auto scene = buildScene (fixture.contents(), travelling);
        EXPECT_GT (countColour (*scene, frameColour.withAlpha (0.13f * 0.5f)), 0u)
            << "the outer frame at half strength";
        EXPECT_GT (countColour (*scene, focusFrame.withAlpha (0.13f * 0.5f)), 0u)
            << "the focus's frame at half strength";
        // The root has an axis, so its four pivot-cross triangles appear, at 0.55 × 0.5 alpha.
        EXPECT_EQ (countColour (*scene, inputs.colours.accent.withAlpha (0.55f * 0.5f)), 4u)
            << "the pivot cross fades with the workspace that has content";
        EXPECT_TRUE (scene->labels.empty());

        // At blend 1, no triangle keeps the outer frame's RGB, while the sub-pixel focus's frame
        // is drawn at the full 0.13.
        travelling.travel->frame.travelBlend = 1.0;
        scene = buildScene (fixture.contents(), travelling);
        EXPECT_EQ (countTriangles (*scene, [&] (const SceneVertex& v) { return hasRgb (v, frameColour); }), 0u)
            << "the outer workspace is gone";
        EXPECT_GT (countColour (*scene, focusFrame.withAlpha (0.13f)), 0u);
    }

    //==============================================================================
    TEST (SceneHighlights, TintSelectedAndHoveredElementsInTheAccent)
    {
        test::WorkspaceFixture fixture;
        const auto axis = fixture.addAxis (fixture.rootId(), { 1, 0, 0 });
        const auto a = fixture.addChild (fixture.rootId(), { 0, 5, 0 }, 1.0);
        const auto b = fixture.addChild (fixture.rootId(), { 0, -5, 0 }, 1.0);
        const auto edge = fixture.addEdge (fixture.rootId(), a, b);
        auto inputs = straightOnInputs();
        const auto accent = inputs.colours.accent;

        // A selected axis: entirely in the accent at 0.9, 1.2 px wide.
        auto scene = buildScene (fixture.contents ({ SelectionKind::axis, axis }), inputs);
        // Each half of the axis is 50 triangles (25 pieces) and the arrowheads add 16; the
        // negative half uses the same accent faded by 0.55.
        EXPECT_EQ (countColour (*scene, accent.withAlpha (0.9f)), 50u + 16u) << "the positive half and the arrowheads";
        EXPECT_EQ (countColour (*scene, accent.withAlpha (0.9f).withMultipliedAlpha (0.55f)), 50u)
            << "the negative half";
        // The axis lies along X through the origin, so lineWidthOf can measure it: 1.2 px when
        // selected.
        EXPECT_NEAR (lineWidthOf (*scene, accent.withAlpha (0.9f)), 1.2, 1e-3);

        // Hovered with the Style Painter: the same colour, the thin width.
        inputs.tool = Tool::stylePainter;
        // Hovered but not selected: the same 0.9 accent, drawn 0.65 px wide.
        inputs.hoverAxisId = axis;
        scene = buildScene (fixture.contents(), inputs);
        EXPECT_NEAR (lineWidthOf (*scene, accent.withAlpha (0.9f)), 0.65, 1e-3);

        // The Interact tool shows no axis hover, but does show a hovered inflexion's outline.
        inputs.tool = Tool::interact;
        inputs.hoverInflexionId = a;
        // hoverAxisId is still set here, yet under Interact the 0.9 accent is gone, while hovered
        // child a gets an accent outline.
        scene = buildScene (fixture.contents(), inputs);
        EXPECT_EQ (countColour (*scene, accent.withAlpha (0.9f)), 0u);
        const auto hoveredOutline = juce::Colour (defaultElementColour)
                                        .withMultipliedAlpha (0.32f)
                                        .interpolatedWith (accent.withAlpha (0.6f), 1.0f);
        EXPECT_GT (countColour (*scene, hoveredOutline), 0u);
        // With the Axis tool, the same hovered child shows no outline.
        inputs.tool = Tool::axis;
        EXPECT_EQ (countColour (*buildScene (fixture.contents(), inputs), hoveredOutline), 0u);

        // A selected edge is widened; a hovered one only tinted.
        inputs.tool = Tool::interact;
        // The edge runs along Y from (0, 5) to (0, −5), so its width is measured across X (alongX
        // false): 1.2 px when selected, 0.65 px when hovered.
        scene = buildScene (fixture.contents ({ SelectionKind::edge, edge }), inputs);
        EXPECT_NEAR (lineWidthOf (*scene, accent.withAlpha (0.9f), false), 1.2, 1e-3);
        inputs.hoverEdgeId = edge;
        scene = buildScene (fixture.contents(), inputs);
        EXPECT_NEAR (lineWidthOf (*scene, accent.withAlpha (0.9f), false), 0.65, 1e-3);
    }

    TEST (SceneGuides, ShowTheGridOnlyOnceAMoveHasChangedSomething)
    {
        test::WorkspaceFixture fixture;
        const auto child = fixture.addChild (fixture.rootId(), { 3, 0, 0 }, 1.0);
        auto inputs = straightOnInputs();
        const auto gridAxis = inputs.colours.ink.withAlpha (0.16f);
        const auto aimRing = inputs.colours.accent.withAlpha (0.22f);
        // Both lambdas capture inputs by reference and rebuild the scene on each call, so every
        // flag set below stays in effect for the later checks.
        auto gridShown = [&] {
            // The grid is looked for with the child selected.
            return countColour (*buildScene (fixture.contents ({ SelectionKind::inflexion, child }), inputs),
                                gridAxis) > 0;
        };
        auto ringShown = [&] { return countColour (*buildScene (fixture.contents(), inputs), aimRing) > 0; };

        inputs.dragMode = DragMode::freeMove;
        inputs.gestureSlice = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
        inputs.moved = true;
        EXPECT_FALSE (gridShown()) << "moved, but nothing changed yet";
        inputs.editedInGesture = true;
        EXPECT_TRUE (gridShown());
        inputs.axisLock = 1;
        EXPECT_TRUE (gridShown());
        // Locking to an axis keeps the grid; resizing, or linking an axis, hides it.
        inputs.resizing = true;
        EXPECT_FALSE (gridShown());
        inputs.resizing = false;
        inputs.linkMode = LinkMode::linkAxis;
        EXPECT_FALSE (gridShown());
        inputs.linkMode = LinkMode::none;

        // freeMove with the default tool shows no aim ring; turning an axis, or just holding the
        // Axis tool, does.
        EXPECT_FALSE (ringShown());
        inputs.dragMode = DragMode::axisTurn;
        EXPECT_TRUE (ringShown());
        inputs.dragMode = DragMode::none;
        inputs.tool = Tool::axis;
        EXPECT_TRUE (ringShown());
    }

    TEST (SceneToolPreviews, DrawTheGhostTheAimedAxisAndTheEdgeInProgress)
    {
        test::WorkspaceFixture fixture;
        const auto start = fixture.addChild (fixture.rootId(), { -4, 0, 0 }, 1.0);
        const auto end = fixture.addChild (fixture.rootId(), { 4, 0, 0 }, 1.5);
        auto inputs = straightOnInputs();
        const auto accent = inputs.colours.accent;
        inputs.pointerInView = true;

        inputs.tool = Tool::inflexion;
        // The ghost stands at (0, 6, 0), and its drawing is found by the accent at alphas 0.18 and
        // 0.8.
        inputs.ghost = { { 0, 6, 0 }, {}, 0.0, true };
        auto scene = buildScene (fixture.contents(), inputs);
        EXPECT_GT (countColour (*scene, accent.withAlpha (0.18f)), 0u);
        EXPECT_GT (countColour (*scene, accent.withAlpha (0.8f)), 0u);
        inputs.dragMode = DragMode::orbit;
        EXPECT_EQ (countColour (*buildScene (fixture.contents(), inputs), accent.withAlpha (0.18f)), 0u)
            << "not while orbiting";
        inputs.dragMode = DragMode::none;

        inputs.tool = Tool::axis;
        // An aim straight up Y, measured across X: 1.2 px wide at accent 0.85.
        inputs.axisAim = { 0, 1, 0 };
        inputs.axisAimValid = true;
        scene = buildScene (fixture.contents(), inputs);
        EXPECT_NEAR (lineWidthOf (*scene, accent.withAlpha (0.85f), false), 1.2, 1e-3);

        inputs.tool = Tool::edge;
        inputs.edgeStartId = start;
        inputs.hoverInflexionId = end;
        scene = buildScene (fixture.contents(), inputs);
        // The centres are 8 units apart, 8 × 33 = 264 px, which is drawn as 17 pieces of about
        // 15.5 px, each two triangles.
        EXPECT_EQ (countColour (*scene, accent.withAlpha (0.85f)), 2u * 17u) << "8 units: 264 px in 17 pieces";
        EXPECT_GT (countColour (*scene, accent.withAlpha (0.7f)), 0u) << "the ring round the target";
        // With a start id that the test expects to match no node, no triangle in the 0.85 accent
        // is drawn.
        inputs.edgeStartId = "0123456789abcdef0123456789abcdef";
        EXPECT_EQ (countColour (*buildScene (fixture.contents(), inputs), accent.withAlpha (0.85f)), 0u);
    }

    TEST (ScenePivotCross, AppearsOnceTheWorkspaceHasContent)
    {
        test::WorkspaceFixture fixture;
        auto inputs = straightOnInputs();
        const auto cross = inputs.colours.accent.withAlpha (0.55f);
        // An empty workspace has no cross; a single axis is enough content for its four triangles.
        EXPECT_EQ (countColour (*buildScene (fixture.contents(), inputs), cross), 0u);
        fixture.addAxis (fixture.rootId(), { 0, 1, 0 });
        EXPECT_EQ (countColour (*buildScene (fixture.contents(), inputs), cross), 4u);
    }

    //==============================================================================
    TEST (SceneLabels, NameAxesAndEdgesWithTheirDefaultsWhenEmpty)
    {
        test::WorkspaceFixture fixture;
        fixture.addAxis (fixture.rootId(), { 1, 0, 0 });
        fixture.addAxis (fixture.rootId(), { 0, 1, 0 }, 0.0);
        auto& axes = fixture.edit (fixture.rootId()).axes;
        axes[0].properties.name = "Mood";
        // An empty name falls back to the default label, "Axis" here and "Edge" for the edge
        // below.
        axes[1].properties.name = {};
        axes[0].positiveLabel = "Warm";
        axes[0].negativeLabel = "Cold";
        const auto a = fixture.addChild (fixture.rootId(), { 0, 0, 4 }, 1.0);
        const auto b = fixture.addChild (fixture.rootId(), { 6, 0, 4 }, 1.0);
        fixture.addEdge (fixture.rootId(), a, b);
        fixture.edit (fixture.rootId()).edges[0].properties.name = {};

        auto inputs = straightOnInputs();
        // Labels stay off until axisLabels or edgeLabels is set.
        EXPECT_TRUE (buildScene (fixture.contents(), inputs)->labels.empty());

        inputs.axisLabels = true;
        inputs.edgeLabels = true;
        const auto scene = buildScene (fixture.contents(), inputs);
        // Seven labels, in order: the first axis's name and two tips, the second axis's name and
        // two tips, then the edge's name.
        ASSERT_EQ (scene->labels.size(), 7u);
        const auto& l = scene->labels;
        // The tips sit 11.55 units out, 381.15 px either side of the centre at 450.
        const double tip = 11.55 * pixelsPerUnit;

        EXPECT_EQ (l[0].text, "Mood");
        EXPECT_FALSE (l[0].bold);
        // The name sits 62% of the way from the negative tip: 450 − 381.15 + 0.62 × 762.3 ≈
        // 541.48.
        EXPECT_NEAR (l[0].x, 450 - tip + 0.62 * 2 * tip, 1e-3);
        EXPECT_NEAR (l[0].y, 450 + 12, 1e-3) << "12 px below the axis";
        EXPECT_EQ (l[1].text, "Warm");
        EXPECT_TRUE (l[1].bold);
        // Tip labels stand 12 px beyond the tips: 843.15 on the positive side and 56.85 on the
        // negative.
        EXPECT_NEAR (l[1].x, 450 + tip + 12, 1e-3);
        EXPECT_EQ (l[2].text, "Cold");
        EXPECT_NEAR (l[2].x, 450 - tip - 12, 1e-3);
        EXPECT_EQ (l[0].colour, juce::Colour (defaultElementColour).interpolatedWith (inputs.colours.ink, 0.35f));

        // Gamut 0: both tips at the centre, the tip labels 12 px to either side.
        EXPECT_EQ (l[3].text, "Axis");
        EXPECT_EQ (l[4].text, "+");
        // 462 and 438 are the centre plus and minus 12 px, level with the axis.
        EXPECT_NEAR (l[4].x, 462, 1e-3);
        EXPECT_NEAR (l[4].y, 450, 1e-3);
        EXPECT_EQ (l[5].text, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")));
        EXPECT_NEAR (l[5].x, 438, 1e-3);

        EXPECT_EQ (l[6].text, "Edge");
        // The edge label is at the edge's midpoint, x = 3 units = 99 px right of centre, and 10 px
        // below it.
        EXPECT_NEAR (l[6].x, 450 + 3 * pixelsPerUnit, 1e-3);
        EXPECT_NEAR (l[6].y, 450 + 10, 1e-3);
    }
} // namespace
} // namespace quenbarrow

namespace quenbarrow
{
namespace
{
    TEST (SceneFromDocument, ShowsTheEnteredWorkspaceOfALiveDocument)
    {
        // This test uses a live Document instead of the fixture; each create call's returned id
        // must be non-empty before any scene is built.
        Document document;
        ASSERT_TRUE (document.createAxis ({ 1, 0, 0 }).isNotEmpty());
        const auto child = document.createInflexion ({}, 0.0, { 0, 4, 0 });
        ASSERT_TRUE (child.isNotEmpty());

        auto inputs = straightOnInputs();
        inputs.axisLabels = true;
        auto scene = buildScene (WorkspaceContents (document), inputs);
        EXPECT_GT (countTriangles (*scene, [] (const SceneVertex& v) { return v.material == SceneMaterial::glass; }),
                   0u);
        // Three labels: the axis name and its two tips; the child adds none.
        EXPECT_EQ (scene->labels.size(), 3u);

        // Inside the empty child: its frame alone, and the camera's pick finds nothing.
        ASSERT_TRUE (document.enter (child));
        scene = buildScene (WorkspaceContents (document), inputs);
        EXPECT_TRUE (scene->labels.empty());
        EXPECT_EQ (scene->vertices.size(), 4u * 2u * 179u * 3u);
        // Picking at the view's centre inside the empty child returns an empty id.
        EXPECT_TRUE (
            pickInflexion (CameraView (inputs.camera, 900, 900), WorkspaceContents (document), { 450.0, 450.0 })
                .isEmpty());
    }
} // namespace
} // namespace quenbarrow
