// JUCE's own X connection, so that drawing here follows its requests (the window's map) in order.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "NativeSurface.h"

#include <algorithm>

namespace quenbarrow
{

namespace
{
    /** The colour as a pixel of the visual: opaque where the visual has alpha bits. */
    unsigned long pixelFor (juce::Colour colour, const XWindowAttributes& attributes)
    {
        const auto* visual = attributes.visual;
        const auto channel = [] (unsigned long mask, juce::uint8 value) -> unsigned long
        {
            if (mask == 0)
                return 0;
            int shift = 0;
            while (((mask >> shift) & 1ul) == 0)
                ++shift;
            const auto maximum = mask >> shift;
            return ((static_cast<unsigned long> (value) * maximum + 127ul) / 255ul) << shift;
        };
        const auto depthBits = attributes.depth >= 32 ? ~0ul : ((1ul << attributes.depth) - 1ul);
        const auto colourBits = visual->red_mask | visual->green_mask | visual->blue_mask;
        return channel (visual->red_mask, colour.getRed()) | channel (visual->green_mask, colour.getGreen()) |
               channel (visual->blue_mask, colour.getBlue()) | (depthBits & ~colourBits & 0xffffffffu);
    }
} // namespace

NativeSurfaceBackground::Watcher::Watcher (juce::Component& watched, std::function<void (bool)> changed)
    : juce::ComponentMovementWatcher (&watched), onChange (std::move (changed))
{
}

void NativeSurfaceBackground::Watcher::componentMovedOrResized (bool, bool)
{
    onChange (true);
}

void NativeSurfaceBackground::Watcher::componentPeerChanged()
{
    onChange (false);
}

void NativeSurfaceBackground::Watcher::componentVisibilityChanged()
{
    onChange (false);
}

//==============================================================================
NativeSurfaceBackground::NativeSurfaceBackground (juce::Component& surfaceOwner,
                                                  std::function<juce::Colour()> background,
                                                  std::function<bool()> frameDrawn)
    : owner (surfaceOwner), getBackground (std::move (background)), isFrameDrawn (std::move (frameDrawn))
{
    // Moves and resizes matter only while the window is being set up, before the first frame.
    beforeContext = std::make_unique<Watcher> (owner,
                                               [this] (bool moved)
                                               {
                                                   const bool drawn = isFrameDrawn();
                                                   if (moved && drawn)
                                                       return;
                                                   colourWindow();
                                                   if (!drawn)
                                                       paintUnderSurface();
                                               });
}

NativeSurfaceBackground::~NativeSurfaceBackground()
{
    cancelPendingUpdate();
}

void NativeSurfaceBackground::contextAttached()
{
    // Now, and once more from the message loop in case the context makes its window later.
    // A resize makes a new surface only when it attaches or detaches the context.
    afterContext = std::make_unique<Watcher> (owner,
                                              [this] (bool moved)
                                              {
                                                  const auto* attachment = owner.getCachedComponentImage();
                                                  if (moved && attachment == lastAttachment)
                                                      return;
                                                  lastAttachment = attachment;
                                                  apply (false);
                                                  triggerAsyncUpdate();
                                              });
    lastAttachment = owner.getCachedComponentImage();
    apply (false);
}

void NativeSurfaceBackground::backgroundChanged()
{
    colourWindow();
    apply (true);
}

void NativeSurfaceBackground::handleAsyncUpdate()
{
    apply (false);
}

void NativeSurfaceBackground::colourWindow()
{
    // A window that is all this component shows the colour from the moment it is mapped,
    // before anyone has drawn, and wherever X uncovers it before JUCE repaints.
    auto* peer = owner.getPeer();
    auto* display = juceDisplay();
    if (peer == nullptr || display == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto window = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (display, window, &attributes) == 0 ||
        surfaceArea() != juce::Rectangle<int> (attributes.width, attributes.height))
        return;

    XSetWindowBackground (display, window, pixelFor (getBackground(), attributes));
    XFlush (display);
}

void NativeSurfaceBackground::paintUnderSurface()
{
    // The context makes its window only after loading the GL driver, which can take a while with
    // the window already mapped and unpainted. JUCE repaints the area when it next paints.
    auto* peer = owner.getPeer();
    auto* display = juceDisplay();
    if (peer == nullptr || display == nullptr || !owner.isShowing())
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto parent = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (display, parent, &attributes) == 0)
        return;

    const auto area = surfaceArea();
    auto* context = XCreateGC (display, parent, 0, nullptr);
    XSetForeground (display, context, pixelFor (getBackground(), attributes));
    XFillRectangle (display, parent, context, area.getX(), area.getY(), (unsigned int)area.getWidth(),
                    (unsigned int)area.getHeight());
    XFreeGC (display, context);
    // On the screen before anything else happens, such as the context loading its driver.
    XSync (display, False);
}

juce::Rectangle<int> NativeSurfaceBackground::surfaceArea() const
{
    auto* peer = owner.getPeer();
    return peer != nullptr ? (peer->getAreaCoveredBy (owner).toDouble() * peer->getPlatformScaleFactor()).toNearestInt()
                           : juce::Rectangle<int>();
}

::_XDisplay* NativeSurfaceBackground::juceDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

void NativeSurfaceBackground::apply (bool recolourKnown)
{
    auto* peer = owner.getPeer();
    if (peer == nullptr || !owner.isShowing())
        return;

    auto* display = juceDisplay();
    if (display == nullptr)
        return;

    // The context's window is the peer's child that covers exactly the component.
    const auto area = surfaceArea();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto parent = (::Window) (juce::pointer_sized_uint)peer->getNativeHandle();
    ::Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return;

    const auto colour = getBackground();
    bool cleared = false;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes (display, children[i], &attributes) == 0 || attributes.c_class != InputOutput ||
            juce::Rectangle<int> (attributes.x, attributes.y, attributes.width, attributes.height) != area)
            continue;

        const bool known = std::find (knownSurfaces.begin(), knownSurfaces.end(), children[i]) != knownSurfaces.end();
        if (known && !recolourKnown)
            continue;

        XSetWindowBackground (display, children[i], pixelFor (colour, attributes));
        // Clearing a surface that already holds a frame would wipe it until the next one.
        if (!known && !isFrameDrawn())
        {
            XClearWindow (display, children[i]);
            cleared = true;
        }
        if (!known)
            knownSurfaces.push_back (children[i]);
    }
    // Forget windows that are gone, so that a reused id counts as new.
    knownSurfaces.erase (std::remove_if (knownSurfaces.begin(), knownSurfaces.end(),
                                         [children, count] (unsigned long id)
                                         { return std::find (children, children + count, id) == children + count; }),
                         knownSurfaces.end());
    if (children != nullptr)
        XFree (children);
    // A new surface is on the screen in its colour before anything else happens.
    if (cleared)
        XSync (display, False);
    else
        XFlush (display);
}

} // namespace quenbarrow
