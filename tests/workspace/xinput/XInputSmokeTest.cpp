// Real X input through the X server (XTest) to a workspace view in a top-level window: proves
// that the pointer reaches the view past the OpenGL child window JUCE puts over it.
//
// The window sits at the right edge of the display and the pointer is parked in the corner
// afterwards, away from the windows other test processes put at the top left.

#include "../GestureView.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

namespace
{
using namespace quenbarrow;
using namespace quenbarrow::test;

/** The X server's own pointer, moved and clicked as a user would. */
class XPointer
{
public:
    XPointer() : display (XOpenDisplay (nullptr))
    {
        int event = 0, error = 0, major = 0, minor = 0;
        available = display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
    }

    ~XPointer()
    {
        if (display != nullptr)
        {
            // Parked where no test window is.
            moveTo ({ 1919, 1079 });
            XCloseDisplay (display);
        }
    }

    void moveTo (juce::Point<int> screen)
    {
        XTestFakeMotionEvent (display, -1, screen.x, screen.y, CurrentTime);
        XSync (display, False);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XSync (display, False);
    }

    bool available = false;

private:
    ::Display* display = nullptr;
};

class ViewWindow final : public juce::DocumentWindow
{
public:
    explicit ViewWindow (WorkspaceView& view) : juce::DocumentWindow ("Workspace", juce::Colours::darkgrey, 0, true)
    {
        setUsingNativeTitleBar (false);
        setContentNonOwned (&view, false);
        setBounds (1195, 460, 720, 560);
        setVisible (true);
        toFront (true);
    }

    void closeButtonPressed() override {}
};

TEST (XInputSmoke, RealPointerInputDragsAChildAndADoubleClickEntersOne)
{
    XPointer pointer;
    if (!pointer.available)
        GTEST_SKIP() << "the X server offers no XTest";

    SmallDocument fixture;
    auto& document = fixture.document;
    WorkspaceView view (document);
    document.onChanged = [&] { view.documentChanged(); };
    ViewWindow window (view);
    ASSERT_TRUE (pumpUntil ([&] { return view.getRendererDiagnostics().wasOk(); }, 60000))
        << view.getRendererDiagnostics().getErrorMessage();

    auto& impl = view.getImpl();
    auto onScreen = [&] (Vec3 p)
    { return view.getScreenPosition() + impl.cameraView().worldToScreen (p).roundToInt(); };
    auto settle = [] { pumpMessages (60); };

    // Under a loaded Xvfb, JUCE now and then misses one of XTest's button events (a press that
    // never ends, or a double-click seen as clicks). A user clicks again; so does this test.
    int lostButtonEvents = 0;

    // A drag of the free child moves it.
    const auto& freeChild = fixture.freeChild;
    const auto start = document.findNode (freeChild)->position;
    const auto from = onScreen (start);
    pointer.moveTo (from);
    settle();
    pointer.button (true);
    settle();
    for (int step = 1; step <= 6; ++step)
    {
        pointer.moveTo (from + juce::Point<int> (10 * step, 4 * step));
        settle();
    }
    pointer.button (false);
    EXPECT_TRUE (pumpUntil ([&] { return document.findNode (freeChild)->position != start; }, 10000))
        << "the drag did not reach the view";
    EXPECT_EQ (document.selection().id, freeChild);
    if (!pumpUntil ([&] { return impl.dragMode == DragMode::none; }, 3000))
    {
        // A lost release: a second click ends the press, as it would for a user.
        ++lostButtonEvents;
        pointer.button (true);
        pointer.button (false);
        EXPECT_TRUE (pumpUntil ([&] { return impl.dragMode == DragMode::none; }, 10000));
    }

    // A double-click on the linked child enters it.
    const auto& linkedChild = fixture.linkedChild;
    pointer.moveTo (onScreen (document.findNode (linkedChild)->position));
    settle();
    // Back to back, so that the server's times lie well within the double-click time however
    // slowly the view handles them.
    auto entered = [&] { return document.workspaceId() == linkedChild; };
    for (int attempt = 0; attempt < 3 && !entered(); ++attempt)
    {
        if (attempt > 0)
            ++lostButtonEvents;
        for (int click = 0; click < 2; ++click)
        {
            pointer.button (true);
            pointer.button (false);
        }
        pumpUntil (entered, 5000);
    }
    EXPECT_TRUE (entered()) << "the double-click did not enter the child";
    // On a busy machine a slow server can also stretch a double-click past its time; what this
    // test proves is that the input reaches the view, so the retries are only recorded.
    ::testing::Test::RecordProperty ("lostButtonEvents", lostButtonEvents);

    document.onChanged = nullptr;
    window.clearContentComponent();
}

} // namespace
