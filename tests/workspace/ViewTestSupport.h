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

private:
    struct Connection;
    juce::Component& component;
    std::unique_ptr<Connection> connection;
};

/** A workspace view in a window of its own on the test display. */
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
    bool waitUntilDrawn (int timeoutMilliseconds = 10000)
    {
        return pumpUntil ([this] { return view.getRendererDiagnostics().wasOk(); }, timeoutMilliseconds);
    }

    /** Pumps messages until frames stop arriving (nothing has been drawn for quietMilliseconds). */
    void waitUntilIdle (int quietMilliseconds = 300)
    {
        auto frames = impl().framesDrawn.load();
        for (int waited = 0; waited < 20000;)
        {
            pumpMessages (quietMilliseconds);
            waited += quietMilliseconds;
            const auto now = impl().framesDrawn.load();
            if (now == frames)
                return;
            frames = now;
        }
    }

    /** The window as the display shows it, overlay included. */
    juce::Image grab() { return capture->grab(); }

    WorkspaceView view;
    std::unique_ptr<WindowCapture> capture;
};

} // namespace quenbarrow::test
