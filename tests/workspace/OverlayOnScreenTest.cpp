// The overlay on a shown view: pictures of callouts, labels, movement guides and the renderer
// notice read back from the display in the light and the dark appearance.

#include "HoverTestSupport.h"
#include "support/workspace/SceneRaster.h"

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** Saves a picture where QUENBARROW_SCREENSHOT_DIR says, else in a fresh temporary folder. */
void keepForLooking (const juce::Image& image, const juce::String& name)
{
    // The variable is read with an empty default, so an unset or empty QUENBARROW_SCREENSHOT_DIR
    // takes the temporary-folder branch.
    auto folder = juce::SystemStats::getEnvironmentVariable ("QUENBARROW_SCREENSHOT_DIR", {});
    const auto target = folder.isNotEmpty() ? juce::File (folder) : temporaryFolder();
    // The folder is created before the write so that a fresh path from the environment still
    // works, and EXPECT_TRUE records a failed save without ending the picture run.
    target.createDirectory();
    EXPECT_TRUE (savePng (image, target.getChildFile (name)));
}

//==============================================================================
/** Fixed moments of the overlay, shown and read back in the light and the dark appearance. */
struct OverlayPictures
{
    // Builds the document before the view exists: one percentage axis along X with two linked
    // children, an unlinked Y axis, and two free children joined by an edge. The picture steps
    // below then refer to onAxis, free and other by id.
    OverlayPictures()
    {
        percentAxis = document.createAxis ({ 1, 0, 0 });
        // Percentage mode gives each child on this axis a subtitle that shows its share of the
        // radii of all children linked to it.
        document.setAxisUsePercentage (percentAxis, true);
        document.createAxis ({ 0, 1, 0 });
        const auto axis = *document.findAxis (percentAxis);
        // The two linked radii are 1.5 and 0.75, so Harbour's share is 1.5 / 2.25 = 66.7%, which
        // is shown as the "Radius: 67%" checked in the callout step.
        onAxis = makeChild (axisPoint (axis, 0.55), 1.5, "Harbour", percentAxis, 0.55);
        makeChild (axisPoint (axis, -0.6), 0.75, "Lantern", percentAxis, -0.6);
        free = makeChild ({ -3, 5, 2 }, 1.8, "Drawing on");
        other = makeChild ({ 2, -6, -1 }, 1.2, "Pressed");
        document.createEdge (free, other);
        // makeChild leaves its last child selected for the rename, so the selection is cleared
        // here and no child is drawn as selected in the pictures.
        document.setSelection ({});
        document.cancelCoalescing();

        // A 900 px wide window puts its middle at x = 450, the split that addCallout uses to
        // choose the callout's side.
        shown = std::make_unique<ShownView> (document, 900, 640);
        // The lambda uses shown, so it is set only after shown exists; from then on each document
        // edit reaches the view.
        document.onChanged = [this] { shown->view.documentChanged(); };
        // With a fixed clock every picture is taken at 10000 ms, and the guide step sets its pulse
        // start relative to that value.
        impl().clock = [] { return 10000.0; };
    }

    // Theme mode is global, so the destructor puts it back to light and a dark run does not change
    // the theme for later tests.
    ~OverlayPictures() { Theme::setMode (Theme::ThemeMode::light); }

    juce::String makeChild (Vec3 position, double radius, const juce::String& name, const juce::String& axisId = {},
                            double axisPosition = 0.0)
    {
        // An empty axisId makes a free child; streaming the name into the EXPECT shows which child
        // could not be placed.
        const auto id = document.createInflexion (axisId, axisPosition, position);
        EXPECT_TRUE (id.isNotEmpty()) << name;
        document.setRadius (id, radius);
        // Radius is set directly, but the name can only be set through the selected properties, so
        // each child is selected before it is renamed.
        document.setSelection ({ SelectionKind::inflexion, id });
        auto properties = *document.selectedProperties();
        properties.name = name;
        document.setSelectedProperties (properties);
        return id;
    }

    WorkspaceView::Impl& impl() { return shown->impl(); }

    // Adds a hover callout by hand at the given head and label progress, skipping the hover
    // timing. A label of 1 or more counts as fully shown, and anything lower counts as still
    // drawing on.
    void addCallout (const juce::String& id, double head, double label)
    {
        HoverAnimation hover;
        hover.id = id;
        hover.phase = label >= 1.0 ? HoverPhase::shown : HoverPhase::drawingOn;
        // The callout goes on the left side when the inflexion's screen x is at or left of 450,
        // the middle of the 900 px view.
        hover.leftSide = impl().cameraView().worldToScreen (document.findNode (id)->position).x <= 450.0;
        hover.head = head;
        hover.label = label;
        impl().hoverAnimations.push_back (hover);
    }

    /** Publishes the state as it is now, without animating it further, and reads back the window. */
    juce::Image take (const juce::String& name, const std::function<bool (const juce::Image&)>& check)
    {
        // The scene is rebuilt and then the timer is stopped, so the window shows this state and
        // no later animated frame.
        impl().rebuildScene();
        impl().stopTimer();
        shown->waitUntilIdle();
        // The check given to grabUntil is the same one the caller asserts on the returned image,
        // and the image is saved in both cases so a failure can be looked at.
        auto image = grabUntil (*shown, check);
        keepForLooking (image, name + (Theme::isDark() ? "-dark.png" : "-light.png"));
        return image;
    }

    // Clears the press, the callouts, the pointer and both kinds of labels, so each picture starts
    // from the same empty overlay whatever the step before it set.
    void reset()
    {
        impl().resetGesture();
        impl().hoverAnimations.clear();
        impl().pointerInView = false;
        shown->view.setAxisLabels (false);
        shown->view.setEdgeLabels (false);
    }

    Document document;
    juce::String percentAxis, onAxis, free, other;
    std::unique_ptr<ShownView> shown;
};

/** Pictures of one appearance: callouts, labels, guides and the notice. */
void takePictures (Theme::ThemeMode mode)
{
    OverlayPictures pictures;
    // Nothing can be read back until the first frame is drawn; the renderer's error message is
    // printed if that never happens.
    ASSERT_TRUE (pictures.shown->waitUntilDrawn()) << pictures.shown->view.getRendererDiagnostics().getErrorMessage();
    auto& impl = pictures.impl();

    {
        // The mode is set after the first frame, and the destructor restores light however this
        // block ends.
        Theme::setMode (mode);
        SCOPED_TRACE (Theme::isDark() ? "dark" : "light");

        // A callout drawing on, and one fully shown with its percentage line.
        pictures.reset();
        // A head of 0.6 and a label of 0 show only part of the free child's ring, with no box yet.
        pictures.addCallout (pictures.free, 0.6, 0.0);
        pictures.addCallout (pictures.onAxis, 1.0, 1.0);
        impl.rebuildOverlays();
        // The box is read after rebuildOverlays has published it, and the picture must show its
        // outline at exactly that place.
        auto shownBox = publishedCallout (impl, pictures.onAxis)->box;
        EXPECT_EQ (publishedCallout (impl, pictures.onAxis)->subtitle, "Radius: 67%");
        auto image = pictures.take ("callouts", [&] (const juce::Image& i) { return showsBoxOutline (i, shownBox); });
        EXPECT_TRUE (showsBoxOutline (image, shownBox));

        // Hovered, then pressed.
        for (const bool pressed : { false, true })
        {
            pictures.reset();
            pictures.addCallout (pictures.other, 1.0, 1.0);
            impl.rebuildOverlays();
            const auto box = publishedCallout (impl, pictures.other)->box;
            impl.pointerInView = true;
            // Placing the pointer at the box's centre is what makes the callout count as hovered.
            impl.lastPointer = box.getCentre();
            if (pressed)
            {
                // A press shows only when both dragMode and pressedCalloutId name this callout.
                impl.dragMode = DragMode::calloutPress;
                impl.press.pressedCalloutId = pictures.other;
            }
            // The expected fill is the accent at 0.14 alpha when hovered and 0.28 when pressed,
            // laid over the background; the tolerance is 12.
            const auto tint = Theme::getBackgroundColour().overlaidWith (
                Theme::getAccentColour().withAlpha (pressed ? 0.28f : 0.14f));
            // The probe sits 6 px in from the right edge and 4 px below the top: inside the box,
            // but clear of the outline and the text.
            const juce::Point<int> probe ((int)box.getRight() - 6, (int)box.getY() + 4);
            image = pictures.take (pressed ? "callout-pressed" : "callout-hovered", [&] (const juce::Image& i)
                                   { return coloursClose (i.getPixelAt (probe.x, probe.y), tint, 12); });
            EXPECT_TRUE (coloursClose (image.getPixelAt (probe.x, probe.y), tint, 12));
        }

        // Axis labels with their default tips, and edge labels.
        pictures.reset();
        pictures.shown->view.setAxisLabels (true);
        pictures.shown->view.setEdgeLabels (true);
        // The two axes give seven labels; the size is asserted before labels[1] and labels[2] are
        // read.
        const auto labels = impl.currentScene()->labels;
        ASSERT_EQ (labels.size(), 7u);
        EXPECT_EQ (labels[1].text, "+");
        EXPECT_EQ (labels[2].text, juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")));
        // This check always passes, so the labels picture is kept only for looking at.
        pictures.take ("labels", [] (const juce::Image&) { return true; });

        // The guide of a free move locked to Y, and of a resize.
        for (const bool resizing : { false, true })
        {
            pictures.reset();
            // The press is built by hand instead of through events: an active press on the free
            // child, with the slice of the current camera.
            impl.press.pressActive = true;
            impl.press.dragTargetId = pictures.free;
            impl.press.slice = impl.cameraView().axisSlice ({});
            impl.press.resizing = resizing;
            // While resizing, -1 means no axis lock; otherwise 1 locks the move to Y.
            impl.press.axisLock = resizing ? -1 : 1;
            impl.dragMode = DragMode::freeMove;
            // Setting the pulse start 300 ms before the fixed clock puts the pulse partway
            // through, which OverlayTest shows runs from +8 px at its start to +12 px 600 ms
            // later.
            impl.pulseStart = 10000.0 - 300.0;
            impl.rebuildOverlays();
            std::shared_ptr<const WorkspaceView::Impl::MovementDrawing> drawing;
            {
                const std::lock_guard<std::mutex> lock (impl.sceneMutex);
                drawing = impl.movementDrawing;
            }
            ASSERT_FALSE (drawing->segments.empty());
            // The midpoint of the last segment is probed for the accent colour, with a generous
            // tolerance of 60 and a search near that point.
            const auto middle = drawing->segments.back().getPointAlongLineProportionally (0.5f).roundToInt();
            const auto accent = Theme::getAccentColour();
            image = pictures.take (resizing ? "guide-resize" : "guide-locked",
                                   [&] (const juce::Image& i) { return colourNear (i, middle, accent, 60); });
            EXPECT_TRUE (colourNear (image, middle, accent, 60));
        }

        // The renderer's notice, as a failed start shows it.
        pictures.reset();
        impl.postRendererStatus ("OpenGL 3.2 or newer is required. Update the graphics driver or use a supported GPU.");
        // Calling handleAsyncUpdate directly delivers the posted status now, instead of waiting
        // for the message loop.
        impl.handleAsyncUpdate();
        image = pictures.take ("notice", [] (const juce::Image& i)
                               { return coloursClose (i.getPixelAt (20, 100), Theme::getBackgroundColour(), 6); });
        EXPECT_TRUE (coloursClose (image.getPixelAt (20, 100), Theme::getBackgroundColour(), 6));
        // The status is cleared and delivered again, so the view does not keep the notice into
        // teardown.
        impl.postRendererStatus ({});
        impl.handleAsyncUpdate();
    }
}

TEST (OverlayOnScreen, PicturesInTheLightAppearance)
{
    // Each appearance runs in its own test with a new document and window, so a failure in one
    // does not hide the other.
    takePictures (Theme::ThemeMode::light);
}

TEST (OverlayOnScreen, PicturesInTheDarkAppearance)
{
    takePictures (Theme::ThemeMode::dark);
}

} // namespace
