// The saved view: captured for saving, applied after opening in a window of any size, and the
// focus and reset commands.

#include "TravelTestSupport.h"
#include "support/TestSupport.h"
#include "support/document/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** A document and a view on it, wired as the application wires them. */
struct ViewedDocument
{
    // Wires the document to the view in both directions: changes reach the view, and saving asks
    // the view for its state.
    ViewedDocument (int width, int height)
    {
        view.setSize (width, height);
        document.onChanged = [this] { view.documentChanged(); };
        // document.save obtains the view state it stores through this provider.
        document.viewProvider = [this] { return view.captureView(); };
    }

    // Gives direct access to the live camera, so tests can set and inspect its fields.
    Camera& camera() { return view.getImpl().camera; }

    Document document;
    WorkspaceView view{ document };
};

// The view is saved from an 800 by 600 window, then reopened at 800 by 600 and at 1600 by 1200.
TEST (ViewState, ASavedViewComesBackAfterReopeningAndKeepsItsRegionInAnotherWindowSize)
{
    const auto file = temporaryFolder().getChildFile ("view.inflexion");
    juce::String entered, selected;
    Camera saved;
    {
        DeepDocument deep;
        WorkspaceView view (deep.document);
        view.setSize (800, 600);
        deep.document.onChanged = [&] { view.documentChanged(); };
        deep.document.viewProvider = [&] { return view.captureView(); };
        ASSERT_TRUE (view.travelTo (deep.path[3]));
        // Ends the travel at once, so the workspace is entered without ticking an animation.
        view.getImpl().stopTravel();
        deep.document.setSelection ({ SelectionKind::inflexion, deep.siblings[4][1] });

        auto& camera = view.getImpl().camera;
        // Selecting an inflexion anchors the camera on it, and this anchor is saved with the view.
        ASSERT_EQ (camera.anchorId, deep.siblings[4][1]);
        camera.yaw = -1.25;
        camera.pitch = 0.6;
        camera.zoom = 1.75;
        camera.panX = 40.0;
        camera.panY = -24.0;
        saved = camera;
        entered = deep.path[3];
        selected = deep.siblings[4][1];

        const auto captured = view.captureView();
        // The pixel pan is divided by the camera scale for this zoom and window, e.g. panX 40 is
        // saved as 40 / cameraScale(1.75, 800, 600).
        const auto scale = cameraScale (1.75, 800, 600);
        EXPECT_DOUBLE_EQ (captured.panX, 40.0 / scale) << "pans are saved in workspace units";
        EXPECT_DOUBLE_EQ (captured.panY, -24.0 / scale);
        ASSERT_TRUE (deep.document.save (file, {}).wasOk());
    }

    // Doubling the window doubles the expected pixel pans: the saved 40 pixels at 800 by 600 must
    // come back as 80 at 1600 by 1200.
    for (int factor : { 1, 2 })
    {
        SCOPED_TRACE (factor);
        ViewedDocument reopened (800 * factor, 600 * factor);
        // A stale yaw that applying the saved view must overwrite.
        reopened.camera().yaw = 2.0; // whatever the previous document showed
        ASSERT_TRUE (reopened.document.open (file).wasOk());
        reopened.view.applyDocumentView();

        EXPECT_EQ (reopened.document.workspaceId(), entered);
        EXPECT_EQ (reopened.document.selection(), (Selection{ SelectionKind::inflexion, selected }));
        auto expected = saved;
        expected.panX *= factor;
        expected.panY *= factor;
        EXPECT_TRUE (sameCamera (reopened.camera(), expected));
        EXPECT_EQ (reopened.camera().anchorId, saved.anchorId);
        // Applying a saved view leaves no remembered per-workspace cameras.
        EXPECT_TRUE (reopened.view.getImpl().cameraMemory.empty());
    }
}

// Opening a document without a saved view must clear every leftover of the previous state.
TEST (ViewState, OpeningWithoutASavedViewShowsTheDefaultCameraAndEndsALink)
{
    SmallDocument small;
    WorkspaceView view (small.document);
    view.setSize (800, 600);
    small.document.onChanged = [&] { view.documentChanged(); };
    int linkModeChanges = 0;
    view.onLinkModeChanged = [&] { ++linkModeChanges; };

    // The selection, the link mode, the edge start, the zoom and the camera memory are the
    // leftovers applyDocumentView must clear.
    small.document.setSelection ({ SelectionKind::inflexion, small.freeChild });
    view.beginLink (LinkMode::linkAxis, small.freeChild);
    view.getImpl().edgeStartId = small.linkedChild;
    view.getImpl().camera.zoom = 3.0;
    view.getImpl().cameraMemory[small.freeChild] = Camera();

    view.applyDocumentView();
    EXPECT_TRUE (sameCamera (view.getImpl().camera, Camera(), 0.0));
    EXPECT_EQ (view.getLinkMode(), LinkMode::none);
    // One change is counted for beginLink and one for ending the link on apply.
    EXPECT_EQ (linkModeChanges, 2);
    EXPECT_TRUE (view.getImpl().edgeStartId.isEmpty());
    EXPECT_TRUE (view.getImpl().cameraMemory.empty());
    // The selection is still recorded, but the camera is not anchored on it.
    EXPECT_EQ (view.getImpl().lastSelectionId, small.freeChild) << "the open selection does not re-anchor";
    EXPECT_TRUE (view.getImpl().camera.anchorId.isEmpty());
}

// Each case checks whether focus or reset ends a running travel, keeps the entered workspace and
// moves the camera.
TEST (ViewState, FocusAndResetFrameTheSelectionOrTheDefaultView)
{
    enum class Pick
    {
        child,
        axis,
        edge,
        nothing
    };
    struct Case
    {
        const char* name;
        Pick pick;
        bool reset;
        bool travelling;
    };
    const Case cases[]{
        { "focus a child", Pick::child, false, false },          { "focus an axis", Pick::axis, false, false },
        { "focus an edge", Pick::edge, false, false },           { "focus nothing", Pick::nothing, false, false },
        { "focus during a travel", Pick::nothing, false, true }, { "reset with a child", Pick::child, true, false },
        { "reset with nothing", Pick::nothing, true, false },    { "reset during a travel", Pick::nothing, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SmallDocument small;
        WorkspaceView view (small.document);
        view.setSize (800, 600);
        small.document.onChanged = [&] { view.documentChanged(); };
        auto& impl = view.getImpl();
        // Only the travelling cases enter freeChild; the others stay at the root.
        const juce::String workspace = c.travelling ? small.freeChild : small.document.rootId();
        if (c.travelling)
        {
            ASSERT_TRUE (view.travelTo (small.freeChild));
        }

        switch (c.pick)
        {
            case Pick::child:
                small.document.setSelection ({ SelectionKind::inflexion, small.linkedChild });
                break;
            case Pick::axis:
                small.document.setSelection ({ SelectionKind::axis, small.axisX });
                break;
            case Pick::edge:
                small.document.setSelection ({ SelectionKind::edge, small.edge });
                break;
            case Pick::nothing:
                break;
        }
        // Selecting must neither start nor end a travel.
        ASSERT_EQ (impl.travel.has_value(), c.travelling);

        impl.camera.yaw = 1.3;
        impl.camera.pitch = -0.4;
        impl.camera.zoom = 2.0;
        impl.camera.panX = 55.0;
        impl.camera.panY = 17.0;
        // Snapshot of the camera before the command, for checking which fields it keeps.
        const auto before = impl.camera;

        if (c.reset)
            view.resetView();
        else
            view.focusSelection();

        EXPECT_FALSE (impl.travel.has_value());
        EXPECT_EQ (small.document.workspaceId(), workspace);
        // Reset restores the default camera exactly and drops any anchor.
        if (c.reset)
        {
            EXPECT_TRUE (sameCamera (impl.camera, Camera(), 0.0));
            EXPECT_TRUE (impl.camera.anchorId.isEmpty());
            continue;
        }

        // Focus keeps the angles and zoom and changes only the pivot and the anchor.
        EXPECT_EQ (impl.camera.yaw, before.yaw);
        EXPECT_EQ (impl.camera.pitch, before.pitch);
        EXPECT_EQ (impl.camera.zoom, before.zoom);
        // Only a child has a position to frame; an axis, an edge or no selection frames the
        // origin.
        const auto centre = c.pick == Pick::child ? small.node (small.linkedChild).position : Vec3();
        EXPECT_EQ (impl.camera.pivot, centre);
        EXPECT_EQ (impl.camera.anchorId, c.pick == Pick::child ? small.linkedChild : juce::String());
        // The framed point must project to the window's centre, (400, 300) for an 800 by 600 view.
        const auto onScreen = impl.cameraView().worldToScreen (centre);
        EXPECT_NEAR (onScreen.x, 400.0, 1e-9);
        EXPECT_NEAR (onScreen.y, 300.0, 1e-9);
    }
}

} // namespace

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** Writes the eight-level document, saved with its deepest level entered, where
    QUENBARROW_SAMPLE_DIR says (for opening in the application), and opens it again in a view. */
TEST (ViewState, TheDeepSampleDocumentOpensAtItsDeepestLevelWithACollapsedBreadcrumb)
{
    // The environment variable chooses a folder that outlasts the test; otherwise the temporary
    // folder is used.
    const auto chosen = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SAMPLE_DIR", {});
    const auto folder = chosen.isNotEmpty() ? juce::File (chosen) : temporaryFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile ("deep-path.inflexion");
    juce::String deepest;
    {
        DeepDocument deep;
        deepest = deep.path.back();
        ASSERT_TRUE (deep.document.save (file, {}).wasOk());
    }

    // A different window size from the one the file was written with.
    ViewedDocument opened (1200, 800);
    ASSERT_TRUE (opened.document.open (file).wasOk());
    opened.view.applyDocumentView();
    EXPECT_EQ (opened.document.workspaceId(), deepest);
    // The breadcrumb names every level of the path, and the ellipsis token shows that it collapsed
    // to fit.
    EXPECT_EQ (opened.view.getImpl().breadcrumbNames, DeepDocument::pathNames());
    EXPECT_NE (opened.view.getImpl().ellipsisToken, nullptr);
}
} // namespace
