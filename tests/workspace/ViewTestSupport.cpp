#include "ViewTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace quenbarrow::test
{

struct WindowCapture::Connection
{
    ::Display* display = nullptr;
    ::Window window = 0;
};

WindowCapture::WindowCapture (juce::Component& windowComponent) : component (windowComponent)
{
    auto* peer = component.getPeer();
    auto* display = XOpenDisplay (nullptr);
    if (peer == nullptr || display == nullptr)
        return;

    connection = std::make_unique<Connection>();
    connection->display = display;
    connection->window = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();

    // Redirected, the window keeps its own pixels even where other test processes' windows
    // cover it on the shared display. The redirection lasts as long as this connection.
    int eventBase = 0, errorBase = 0;
    if (XCompositeQueryExtension (display, &eventBase, &errorBase))
        XCompositeRedirectWindow (display, connection->window, CompositeRedirectAutomatic);
    XSync (display, False);
}

WindowCapture::~WindowCapture()
{
    if (connection != nullptr)
        XCloseDisplay (connection->display);
}

juce::Image WindowCapture::grab()
{
    if (connection == nullptr)
        return {};

    const auto width = (unsigned int)component.getWidth(), height = (unsigned int)component.getHeight();
    juce::Image image;
    if (auto* grabbed = XGetImage (connection->display, connection->window, 0, 0, width, height, AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, (int)width, (int)height, false);
        for (int y = 0; y < (int)height; ++y)
            for (int x = 0; x < (int)width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (XGetPixel (grabbed, x, y) | 0xff000000u)));
        XDestroyImage (grabbed);
    }
    return image;
}

} // namespace quenbarrow::test
