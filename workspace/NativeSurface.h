#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

struct _XDisplay;

namespace quenbarrow
{

/** Keeps a component that an OpenGL context covers in its background colour until the
    renderer's first frame. A window that is all the component gets the colour as its X
    background before it is mapped; before the context's window exists, the component's area of
    its window is filled; the context's window then gets the colour as its X background, which
    the server shows as soon as it is mapped and again on areas a resize uncovers. Without this
    they are black until the first frame, which takes a while with a software renderer. */
class NativeSurfaceBackground final : private juce::AsyncUpdater
{
public:
    /** Make this before the context is attached, so that it hears of a peer or a showing before
        the context does, and call contextAttached right after attaching. background: the colour
        to show; frameDrawn: whether the renderer has put a frame on the surface, after which a
        new surface is not cleared. Both are called on the message thread. */
    NativeSurfaceBackground (juce::Component& surfaceOwner, std::function<juce::Colour()> background,
                             std::function<bool()> frameDrawn);
    ~NativeSurfaceBackground() override;

    void contextAttached();

    /** Follows a new background colour on the surfaces already seen, without clearing them. */
    void backgroundChanged();

private:
    /** Calls back when the component gets a peer or shows (false), or moves or resizes (true). */
    class Watcher final : public juce::ComponentMovementWatcher
    {
    public:
        Watcher (juce::Component& watched, std::function<void (bool moved)> changed);
        void componentMovedOrResized (bool wasMoved, bool wasResized) override;
        void componentPeerChanged() override;
        void componentVisibilityChanged() override;
        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;

    private:
        std::function<void (bool)> onChange;
    };

    void handleAsyncUpdate() override;
    void apply (bool recolourKnown);
    /** Gives the component's window the colour as its X background, when the component is all of it. */
    void colourWindow();
    /** Fills the component's area of its window, before the context's window covers it. */
    void paintUnderSurface();
    juce::Rectangle<int> surfaceArea() const;
    static ::_XDisplay* juceDisplay();

    juce::Component& owner;
    std::function<juce::Colour()> getBackground;
    std::function<bool()> isFrameDrawn;
    std::vector<unsigned long> knownSurfaces;
    /** The context's attachment when last looked at: a new one has made a new surface. */
    const juce::CachedComponentImage* lastAttachment = nullptr;
    /** Heard before the context's own watcher, and after it. */
    std::unique_ptr<Watcher> beforeContext, afterContext;

    JUCE_DECLARE_NON_COPYABLE (NativeSurfaceBackground)
};

} // namespace quenbarrow
