/*
 * Reads back a shown window's pixels from the X server and waits until a shown workspace view is
 * settled on screen. WindowCapture opens its own display connection and redirects the window
 * through the Composite extension, so its pixels survive being covered. grab converts the server's
 * image into an RGB juce::Image, and cover and uncover lay at most one plain child window over
 * part of it. ShownView::waitUntilSettled pumps messages, watches the renderer's frame counter and
 * busy flags, then compares two grabs taken a quiet period apart. grabWhen polls grabs until a
 * check passes.
 */
#include "ViewTestSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace quenbarrow::test
{

// Holds the display connection, the window's X id and the current cover window's id, which is 0
// when no cover is shown.
struct WindowCapture::Connection
{
    ::Display* display = nullptr;
    ::Window window = 0;
    ::Window cover = 0;
};

// With no peer or no display, connection stays null, and grab, cover, uncover and the destructor
// then do nothing; grab returns a null image.
WindowCapture::WindowCapture (juce::Component& windowComponent) : component (windowComponent)
{
    auto* peer = component.getPeer();
    auto* display = XOpenDisplay (nullptr);
    if (peer == nullptr || display == nullptr)
        return;

    connection = std::make_unique<Connection>();
    connection->display = display;
    // The peer's native handle is the X window id, cast through a pointer-sized integer.
    connection->window = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();

    // Redirected, the window keeps its own pixels even where other test processes' windows
    // cover it on the shared display. The redirection lasts as long as this connection.
    int eventBase = 0, errorBase = 0;
    // Without the Composite extension no redirection happens; grabs still work, but covered parts
    // may show other windows.
    if (XCompositeQueryExtension (display, &eventBase, &errorBase))
        XCompositeRedirectWindow (display, connection->window, CompositeRedirectAutomatic);
    // Flushes the redirection to the server so it holds before the window is first drawn.
    XSync (display, False);
}

WindowCapture::~WindowCapture()
{
    if (connection != nullptr)
    {
        // The cover window is destroyed while the connection it was made on is still open.
        uncover();
        XCloseDisplay (connection->display);
    }
}

juce::Image WindowCapture::grab()
{
    if (connection == nullptr)
        return {};

    // The grab uses the component's size, reading from the window's top-left corner.
    const auto width = component.getWidth(), height = component.getHeight();
    auto* grabbed = XGetImage (connection->display, connection->window, 0, 0, (unsigned)width, (unsigned)height,
                               AllPlanes, ZPixmap);
    if (grabbed == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        // For a 32-bit little-endian image with these masks, each row word is already 0x00RRGGBB,
        // the layout juce::Colour reads, so reading the words directly replaces the slower
        // XGetPixel call per pixel.
        const bool plainRgb = grabbed->bits_per_pixel == 32 && grabbed->red_mask == 0xff0000 &&
                              grabbed->green_mask == 0xff00 && grabbed->blue_mask == 0xff &&
                              grabbed->byte_order == LSBFirst;
        for (int y = 0; y < height; ++y)
        {
            // Rows start bytes_per_line apart, which can exceed width times four when the server
            // pads rows.
            auto* row = reinterpret_cast<const juce::uint32*> (grabbed->data + y * grabbed->bytes_per_line);
            for (int x = 0; x < width; ++x)
            {
                const auto value = plainRgb ? row[x] : (juce::uint32)XGetPixel (grabbed, x, y);
                // X pixels carry no alpha, so the top byte is forced to opaque.
                pixels.setPixelColour (x, y, juce::Colour (value | 0xff000000u));
            }
        }
    }
    XDestroyImage (grabbed);
    return image;
}

void WindowCapture::cover (juce::Rectangle<int> area, juce::Colour colour)
{
    if (connection == nullptr)
        return;
    // Only one cover exists at a time; a new one replaces the old.
    uncover();
    // The window's own visual, so the pixel is the colour in its channels.
    connection->cover = XCreateSimpleWindow (connection->display, connection->window, area.getX(), area.getY(),
                                             (unsigned)area.getWidth(), (unsigned)area.getHeight(), 0, 0,
                                             colour.getARGB() | 0xff000000u);
    // Mapped above its siblings and synced, so the cover is on the display before the next grab.
    XMapRaised (connection->display, connection->cover);
    XSync (connection->display, False);
}

void WindowCapture::uncover()
{
    if (connection == nullptr || connection->cover == 0)
        return;
    XDestroyWindow (connection->display, connection->cover);
    connection->cover = 0;
    XSync (connection->display, False);
}

//==============================================================================
bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

namespace
{
    bool samePicture (const juce::Image& a, const juce::Image& b)
    {
        // Invalid pictures or pictures of different sizes never count as the same.
        if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** A window that was never drawn reads back black; no appearance has a black background. */
    bool isBlank (const juce::Image& image)
    {
        // Samples one pixel in every 4 by 4 block, a sixteenth of them, looking only at the RGB
        // bits.
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                if ((image.getPixelAt (x, y).getARGB() & 0xffffffu) != 0)
                    return false;
        return true;
    }
} // namespace

bool ShownView::waitUntilSettled (int quietMilliseconds, int timeoutMilliseconds)
{
    // Uses the high-resolution millisecond counter for both the deadline and the quiet period.
    const auto clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto deadline = clock() + timeoutMilliseconds;

    auto frames = impl().framesDrawn.load();
    auto quietSince = clock();
    juce::Image before;
    while (clock() < deadline)
    {
        pumpMessages (20);

        // Before the first frame the window already shows the background, which is no picture yet.
        const bool working = !view.isShowing() || !view.getRendererDiagnostics().wasOk() || impl().isTimerRunning() ||
                             impl().isUpdatePending() || impl().framesDrawn.load() == 0;
        const auto drawn = impl().framesDrawn.load();
        // Any sign of work or a newly drawn frame restarts the quiet period and drops the earlier
        // picture, because it may no longer match what is shown.
        if (working || drawn != frames)
        {
            frames = drawn;
            quietSince = clock();
            before = {};
            continue;
        }

        // The first grab is taken as soon as the view looks idle, at the start of the quiet
        // period.
        if (!before.isValid())
            before = grab();
        // With the default of 1000 ms and 20 ms pumps, about fifty idle passes go by before the
        // second grab.
        if (clock() - quietSince < quietMilliseconds)
            continue;

        auto after = grab();
        // Success needs identical pictures and one that is not the all-black picture of an undrawn
        // window.
        if (samePicture (before, after) && !isBlank (after))
            return true;
        // The last frame was still on its way to the screen.
        before = std::move (after);
        quietSince = clock();
    }
    // The deadline passed without a stable, drawn picture.
    return false;
}

juce::Image ShownView::grabWhen (const std::function<bool (const juce::Image&)>& check, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    // Grabs once before any pumping, so a picture that already passes returns at once; a null
    // image never passes the check.
    auto image = grab();
    while (!(image.isValid() && check (image)) && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        pumpMessages (20);
        image = grab();
    }
    return image;
}

} // namespace quenbarrow::test
