#pragma once

#include "support/TestSupport.h"
#include "workspace/WorkspaceViewImpl.h"

#include <juce_opengl/juce_opengl.h>

namespace quenbarrow::test
{

/** Reads a desktop window's pixels back from the X server, as the display shows them. */
class WindowCapture
{
public:
    /** Call before the window is first drawn: from then on it keeps its pixels even when covered. */
    explicit WindowCapture (juce::Component& windowComponent);
    ~WindowCapture();

    /** The window's pixels, overlay included; a null image when the display could not be read. */
    juce::Image grab();

    /** Lays a plain window of one colour over part of the window, as a dialog over it would be,
        and takes it away again. The cover is a child of the window, so the window's own
        picture is what other processes' windows on the display can never cover. */
    void cover (juce::Rectangle<int> area, juce::Colour colour);
    void uncover();

private:
    struct Connection;
    juce::Component& component;
    std::unique_ptr<Connection> connection;
};

/** True when every channel of a and b differs by at most tolerance. */
bool sameColour (juce::Colour a, juce::Colour b, int tolerance);

/** A workspace view in a window of its own on the test display.

    A busy machine may run the render thread, the X server and the test far apart in time, so
    nothing here assumes how long a frame takes: each wait is for a state, with a generous
    deadline.
*/
class ShownView
{
public:
    ShownView (Document& document, int width, int height) : view (document)
    {
        view.setSize (width, height);
        view.addToDesktop (0);
        capture = std::make_unique<WindowCapture> (view);
        view.setVisible (true);
    }

    WorkspaceView::Impl& impl() noexcept { return view.getImpl(); }

    /** Pumps messages until the renderer reports a drawn frame with nothing wrong. */
    bool waitUntilDrawn (int timeoutMilliseconds = 30000)
    {
        return pumpUntil ([this] { return view.getRendererDiagnostics().wasOk(); }, timeoutMilliseconds);
    }

    /** Pumps messages until the view is settled: the renderer has drawn with nothing wrong,
        nothing animates or waits to be handled, no frame has been drawn for quietMilliseconds,
        and the window showed one and the same picture, not the blank one of a window never
        drawn, before and after that quiet time, so the last frame is on the screen. False
        when it does not settle before the deadline. */
    bool waitUntilSettled (int quietMilliseconds = 1000, int timeoutMilliseconds = 60000);

    /** The same as waitUntilSettled. */
    bool waitUntilIdle() { return waitUntilSettled(); }

    /** The window as the display shows it, overlay included. */
    juce::Image grab() { return capture->grab(); }

    /** Reads the window back until its picture passes the check, or the deadline passes;
        returns the last picture either way, for the test to judge. */
    juce::Image grabWhen (const std::function<bool (const juce::Image&)>& check, int timeoutMilliseconds = 30000);

    WorkspaceView view;
    std::unique_ptr<WindowCapture> capture;
};

} // namespace quenbarrow::test
