#include "ViewTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quenbarrow::test
{

juce::Image grabWindow (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return {};

    // A connection of our own: the window's pixels as the X server shows them.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    const auto width = (unsigned int)component.getWidth(), height = (unsigned int)component.getHeight();
    juce::Image image;
    if (auto* grabbed = XGetImage (display, window, 0, 0, width, height, AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, (int)width, (int)height, false);
        for (int y = 0; y < (int)height; ++y)
            for (int x = 0; x < (int)width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) (XGetPixel (grabbed, x, y) | 0xff000000u)));
        XDestroyImage (grabbed);
    }
    XCloseDisplay (display);
    return image;
}

} // namespace quenbarrow::test
