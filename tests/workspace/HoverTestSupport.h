#pragma once

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace quenbarrow::test
{

/** True when every channel of the colours differs by at most tolerance. */
inline bool coloursClose (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Some pixel within reach of the point shows the colour: for thin, smoothed lines. */
inline bool colourNear (const juce::Image& image, juce::Point<int> point, juce::Colour colour, int tolerance,
                        int reach = 2)
{
    for (int y = point.y - reach; y <= point.y + reach; ++y)
        for (int x = point.x - reach; x <= point.x + reach; ++x)
            if (coloursClose (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}

/** Reads the window back until the check passes or the deadline does; the last picture either way. */
inline juce::Image grabUntil (ShownView& shown, const std::function<bool (const juce::Image&)>& check,
                              int timeoutMilliseconds = 30000)
{
    juce::Image image;
    pumpUntil (
        [&]
        {
            image = shown.grab();
            return image.isValid() && check (image);
        },
        timeoutMilliseconds);
    return image;
}

/** A box outlined in the accent colour shows at its right edge, middle row. */
inline bool showsBoxOutline (const juce::Image& image, juce::Rectangle<float> box)
{
    return colourNear (image, { (int)box.getRight() - 1, (int)box.getCentreY() }, Theme::getAccentColour(), 50, 1);
}

inline std::optional<WorkspaceView::Impl::CalloutDrawing> publishedCallout (WorkspaceView::Impl& impl,
                                                                            const juce::String& id)
{
    const std::lock_guard<std::mutex> lock (impl.sceneMutex);
    if (impl.callouts != nullptr)
        for (auto& callout : *impl.callouts)
            if (callout.id == id)
                return callout;
    return std::nullopt;
}

/** A view on a document of its own, sized but not on screen, with its renderer reported
    ready, whose animations run on a clock the test sets: time only moves when the test says so. */
struct ViewOnClock
{
    explicit ViewOnClock (int width = 800, int height = 600)
    {
        view.setSize (width, height);
        document.onChanged = [this] { view.documentChanged(); };
        impl().clock = [this] { return ms; };
        // As after a renderer start, so that no "Starting" notice covers the overlay.
        impl().postRendererStatus ({});
        impl().handleAsyncUpdate();
    }

    WorkspaceView::Impl& impl() noexcept { return view.getImpl(); }

    /** A child of the entered workspace made through the document's edits, named, not selected. */
    juce::String addChild (Vec3 position, double radius, const juce::String& name, const juce::String& axisId = {},
                           double axisPosition = 0.0)
    {
        const auto id = document.createInflexion (axisId, axisPosition, position);
        EXPECT_TRUE (id.isNotEmpty()) << name;
        if (radius != 0.45)
        {
            EXPECT_TRUE (document.setRadius (id, radius)) << name;
        }
        rename (SelectionKind::inflexion, id, name);
        return id;
    }

    void rename (SelectionKind kind, const juce::String& id, const juce::String& name)
    {
        document.setSelection ({ kind, id });
        auto properties = *document.selectedProperties();
        properties.name = name;
        document.setSelectedProperties (properties);
        document.setSelection ({});
        document.cancelCoalescing();
    }

    /** Where a point of the workspace shows in the view. */
    juce::Point<float> screenOf (Vec3 p) { return impl().cameraView().worldToScreen (p).toFloat(); }

    /** The pointer rests over the view at the given time, as a move over the component leaves it. */
    void hoverAt (juce::Point<float> point, double atMs)
    {
        ms = atMs;
        impl().pointerInside = true;
        impl().updateHover (point, true);
    }

    /** One animation tick at the given time. */
    void tickAt (double atMs)
    {
        ms = atMs;
        impl().timerCallback();
    }

    /** The published callouts. */
    WorkspaceView::Impl::CalloutList callouts()
    {
        const std::lock_guard<std::mutex> lock (impl().sceneMutex);
        return impl().callouts != nullptr ? *impl().callouts : WorkspaceView::Impl::CalloutList{};
    }

    const HoverAnimation* entryFor (const juce::String& id)
    {
        for (auto& hover : impl().hoverAnimations)
            if (hover.id == id)
                return &hover;
        return nullptr;
    }

    Document document;
    WorkspaceView view{ document };
    double ms = 0.0;
};

} // namespace quenbarrow::test
