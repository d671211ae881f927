/*
 * Renders a workspace holding every style through the scene builder and the software rasteriser,
 * checks a few pixels, and writes PNG pictures for a person to look at. PreviewFolder picks the
 * output folder when constructed and, at destruction, either prints its path or deletes it.
 * styledWorkspace supplies the content, and the single test saves a still view, a half-finished
 * travel and the benchmark's nested workspace.
 */
#include "support/TestSupport.h"
#include "support/workspace/SceneRaster.h"
#include "support/workspace/WorkspaceFixture.h"
#include "workspace/SceneBuilder.h"

#include <gtest/gtest.h>

namespace quenbarrow
{
namespace
{
    /** Where previews go: $QUENBARROW_PREVIEW_DIR when set, to be kept for looking at; else a
        fresh temporary folder, removed again when the test ends. */
    struct PreviewFolder
    {
        PreviewFolder()
        {
            // An empty or unset variable counts as not chosen, so a temporary folder is used and
            // removed afterwards.
            const auto chosen = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_PREVIEW_DIR", {});
            keep = chosen.isNotEmpty();
            folder = keep ? juce::File (chosen) : test::temporaryFolder();
            // Created in both cases, so a chosen folder that does not exist yet is made before any
            // picture is saved.
            folder.createDirectory();
        }

        ~PreviewFolder()
        {
            // A kept folder is only reported, never deleted, so pictures from earlier runs stay
            // alongside the new ones.
            if (keep)
                std::cout << "Scene previews in " << folder.getFullPathName() << std::endl;
            else
                folder.deleteRecursively();
        }

        juce::File folder;
        bool keep = false;
    };

    SceneColours darkColours()
    {
        SceneColours colours;
        colours.ink = juce::Colour (0xffe8f0f8);
        colours.accent = juce::Colour (0xff2fe3f5);
        colours.background = juce::Colour (0xff0e1111);
        // Muted text is the ink at 45% alpha, so it tracks the ink colour.
        colours.mutedText = colours.ink.withAlpha (0.45f);
        return colours;
    }

    /** A workspace with every style: balls, axes and edges in glass, wire and soft / hairline,
        dashed and glow, one child large enough to show its own contents. */
    test::WorkspaceFixture styledWorkspace()
    {
        test::WorkspaceFixture fixture;
        const auto root = fixture.rootId();
        fixture.addAxis (root, { 1, 0, 0 }, 1.0, 0.0, 0.0, 0);
        fixture.addAxis (root, { 0, 1, 0 }, 0.8, 0.4, 0.3, 1);
        fixture.addAxis (root, normalisedOrZero ({ 0, -0.3, 1 }), 1.0, -0.5, 0.0, 2);

        // The trailing 0, 1 and 2 on the children and edges are style indices, so each kind
        // appears in the glass, wire and soft styles.
        const auto glass = fixture.addChild (root, { -6, 3, 0 }, 2.5, 0);
        const auto wire = fixture.addChild (root, { 5, 4, -2 }, 1.8, 1);
        const auto soft = fixture.addChild (root, { 2, -6, 3 }, 1.5, 2);
        fixture.edit (wire).properties.colour = juce::Colour (0xffe0a040);
        fixture.edit (soft).properties.colour = juce::Colour (0xffd060c0);
        fixture.addEdge (root, glass, wire, 0);
        fixture.addEdge (root, wire, soft, 1);
        fixture.addEdge (root, soft, glass, 2);

        fixture.addAxis (glass, { 1, 0, 0 });
        const auto inner = fixture.addChild (glass, { 5, 0, 0 }, 2.0);
        fixture.addChild (glass, { -5, 2, 0 }, 3.0, 2);
        // Joins inner to the glass child's second child, the one added at (−5, 2, 0).
        fixture.addEdge (glass, inner, fixture.node (glass).children[1]);
        return fixture;
    }

    TEST (ScenePreview, PaintsTheWorkspaceInsideItsFrameAndSavesPictures)
    {
        const PreviewFolder previews;
        const auto& folder = previews.folder;
        const auto fixture = styledWorkspace();

        SceneInputs inputs;
        inputs.viewWidth = 960;
        inputs.viewHeight = 720;
        inputs.colours = darkColours();
        inputs.axisLabels = true;
        const auto scene = buildScene (
            fixture.contents ({ SelectionKind::inflexion, fixture.node (fixture.rootId()).children[1] }), inputs);
        const auto image = test::rasteriseScene (*scene);
        EXPECT_TRUE (test::savePng (image, folder.getChildFile ("styled-workspace.png")));

        // The frame spans 0.88 of the height around the centre; the corners stay background.
        const auto background = inputs.colours.background;
        // The corners sit 2 px inside the 960 × 720 view, outside the frame, so they must be the
        // exact background ARGB.
        for (auto corner : { juce::Point<int> (2, 2), juce::Point<int> (957, 2), juce::Point<int> (2, 717),
                             juce::Point<int> (957, 717) })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getARGB(), background.getARGB());
        // The glass child's centre is projected with the same camera and view size, so that pixel
        // must be covered by the ball.
        const auto glassCentre = CameraView (inputs.camera, 960, 720).worldToScreen ({ -6, 3, 0 });
        EXPECT_NE (image.getPixelAt ((int)glassCentre.x, (int)glassCentre.y).getARGB(), background.getARGB());

        // A travel halfway into the glass child, and the bench's nested workspace, for looking.
        auto travelling = inputs;
        SceneTravel travel;
        travel.frame = FrameCamera::still (inputs.camera, fixture.rootId());
        // Travel targets the root's first child, the glass one, with the pivot on its centre and
        // zoom 2.
        travel.frame.travelFocusId = fixture.node (fixture.rootId()).children[0];
        travel.frame.travelBlend = 0.5;
        travel.frame.zoom = 2.0;
        travel.frame.pivot = { -6, 3, 0 };
        travelling.travel = travel;
        EXPECT_TRUE (test::savePng (test::rasteriseScene (*buildScene (fixture.contents(), travelling)),
                                    folder.getChildFile ("travel-halfway.png")));

        SceneInputs bench;
        bench.viewWidth = 1200;
        bench.viewHeight = 800;
        bench.colours = darkColours();
        EXPECT_TRUE (
            test::savePng (test::rasteriseScene (*buildScene (test::WorkspaceFixture::nested().contents(), bench), 2),
                           folder.getChildFile ("nested-twenty-by-five.png")));
    }
} // namespace
} // namespace quenbarrow
