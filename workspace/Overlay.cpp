/*
 * Builds, publishes and paints the 2-D overlay drawn over the 3-D workspace. rebuildOverlays reads
 * the document and view state to make callout drawings for hover animations and a movement guide
 * for an active drag, then swaps them into shared pointers under sceneMutex. pickCallout and paint
 * only copy those pointers under the lock and read the const snapshots. paint draws the callouts
 * first, then the scene labels, then the movement guide and last the renderer notice, so each
 * later layer lies on top of the earlier ones.
 */
#include "WorkspaceViewImpl.h"

#include <algorithm>
#include <cmath>

namespace quenbarrow
{

namespace
{
    /** 60 degrees clockwise from straight up, where a callout's ring starts and its leader leaves. */
    constexpr float ringStartAngle = 1.0471975803375244f;

    constexpr float titleFontHeight = 13.0f;
    constexpr float subtitleFontHeight = 11.0f;
    // The box width stays within these bounds unless the view itself is narrower.
    constexpr float minimumBoxWidth = 72.0f;
    constexpr float maximumBoxWidth = 260.0f;
    // Used for every stroke in the overlay, including arcs, leaders, box frames, guides and
    // arrowheads.
    constexpr float lineWidth = 1.25f;

    /** The guide ring pulses 4 px wide once every 1.2 s. */
    constexpr double pulsePeriodMs = 1200.0;
    constexpr double pulseDepth = 4.0;

    /** Fixed, so the notice reads the same whatever was drawn before it. */
    constexpr float noticeFontHeight = 14.0f;

    // Builds a new font for each call.
    juce::Font plainFont (float height)
    {
        return juce::Font (juce::FontOptions (height).withStyle ("Plain"));
    }

    juce::Font boldFont (float height)
    {
        return juce::Font (juce::FontOptions (height).withStyle ("Bold"));
    }

    /** Where the renderer's notice goes: under the breadcrumb, 50 to 180 px high. */
    juce::Rectangle<int> noticePanel (int sceneWidth, int sceneHeight)
    {
        // Uses 16 px side margins. An 800 x 300 scene gives {16, 94, 768, 180}, and a scene 120
        // high gets the 50 px minimum height. The width never drops below 1.
        return { 16, 94, std::max (sceneWidth - 32, 1), std::clamp (sceneHeight - 110, 50, 180) };
    }

    /** The share of an inflexion among its axis's linked siblings, for a percentage axis; else empty. */
    juce::String percentageLine (const Document& document, const InflexionNode& node)
    {
        // Returns empty when the node has no known parent or is not on an axis.
        auto* parent = document.findNode (node.parent);
        if (parent == nullptr || node.axisId.isEmpty())
            return {};
        auto* axis = parent->findAxis (node.axisId);
        if (axis == nullptr || !axis->usePercentage)
            return {};

        // Sums the radii of the siblings on the same axis, the node itself included. With radii 1,
        // 1 and 2, a node of radius 1 shows 25%.
        double sum = 0.0;
        for (auto& siblingId : parent->children)
            if (auto* sibling = document.findNode (siblingId))
                if (sibling->axisId == node.axisId)
                    sum += sibling->radius;
        // Written as !(sum > 0) so that a NaN sum is also rejected, as well as 0.
        if (!(sum > 0.0))
            return {};

        // The default rounding mode rounds halves to even.
        const auto percent = std::nearbyint (node.radius / sum * 100.0);
        // Uses the axis's radius label, or "Radius" when that label is empty.
        const auto label = axis->radiusLabel.isNotEmpty() ? axis->radiusLabel : juce::String ("Radius");
        return label + ": " + juce::String ((juce::int64)percent) + "%";
    }

    void drawArrowhead (juce::Graphics& g, juce::Point<float> tip, juce::Point<float> towards)
    {
        // Draws two strokes 4 px back from the tip and 3 px to either side. A zero-length segment
        // draws nothing, which avoids dividing by zero.
        const auto offset = towards - tip;
        const auto length = offset.getDistanceFromOrigin();
        if (length <= 0.0f)
            return;
        const auto along = offset / length;
        const juce::Point<float> across (-along.y, along.x);
        const auto back = tip + along * 4.0f;
        g.drawLine ({ tip, back + across * 3.0f }, lineWidth);
        g.drawLine ({ tip, back - across * 3.0f }, lineWidth);
    }
} // namespace

void WorkspaceView::Impl::rebuildOverlays()
{
    const auto view = cameraView();
    const auto scale = view.scale;
    const auto width = (float)viewWidth, height = (float)viewHeight;
    const auto ink = Theme::getInkColour();
    const auto box = Theme::getBackgroundColour().withAlpha (0.96f);
    const auto accent = Theme::getAccentColour();
    // Box hover applies only with the pointer in the view, the interact tool and no link mode.
    const bool pointerHovers = pointerInView && tool == Tool::interact && linkMode == LinkMode::none;

    auto newCallouts = std::make_shared<CalloutList>();
    for (auto& hover : hoverAnimations)
    {
        auto* node = document.findNode (hover.id);
        // Skips hovers whose node is gone, and animations whose arc is empty (tail at or past
        // head).
        if (node == nullptr || hover.tail >= hover.head)
            continue;

        const auto centre = view.worldToScreen (node->position).toFloat();
        // The ring sits 5 px outside the node's screen circle.
        const auto radius = (float)(scale * node->radius + 5.0);
        const bool overlapsView = centre.x + radius > 0.0f && centre.y + radius > 0.0f && centre.x - radius < width &&
                                  centre.y - radius < height && radius > 0.0f;
        // A ring that misses the view, or is larger than the view's diagonal, gets no callout.
        if (!overlapsView || radius > std::hypot (width, height))
            continue;

        CalloutDrawing callout;
        callout.id = node->id;
        const auto startAngle = hover.leftSide ? ringStartAngle : -ringStartAngle;
        // Sweeps from tail to head as fractions of a full turn after startAngle: a tail of 0 and a
        // head of 0.5 give a half circle.
        callout.arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                                   startAngle + juce::MathConstants<float>::twoPi * (float)hover.tail,
                                   startAngle + juce::MathConstants<float>::twoPi * (float)hover.head, true);
        // Uses JUCE's arc angles (clockwise from up, with y growing down), so the anchor is
        // exactly where the arc begins.
        callout.anchorPoint = { centre.x + radius * std::sin (startAngle), centre.y - radius * std::cos (startAngle) };

        callout.title = node->properties.name;
        callout.subtitle = percentageLine (document, *node);
        auto textWidth = juce::GlyphArrangement::getStringWidth (plainFont (titleFontHeight), callout.title);
        if (callout.subtitle.isNotEmpty())
            textWidth = std::max (
                textWidth, juce::GlyphArrangement::getStringWidth (plainFont (subtitleFontHeight), callout.subtitle));
        const auto boxHeight = callout.subtitle.isNotEmpty() ? 46.0f : 30.0f;
        const auto shift = callout.subtitle.isNotEmpty() ? 16.0f : 0.0f;

        // As wide as the text, within what the view leaves beside the anchor; never narrower than 72.
        const auto wanted = textWidth + 24.0f;
        auto boxWidth = minimumBoxWidth;
        // Text narrower than the minimum gets 72 px without any room check. Example: leftSide,
        // view width 800 and anchor x 500 leave a room of 264, so a wanted width of 140 stays 140.
        if (wanted >= minimumBoxWidth)
        {
            const auto room = hover.leftSide ? width - callout.anchorPoint.x - 36.0f : callout.anchorPoint.x - 36.0f;
            if (room > minimumBoxWidth)
                boxWidth = std::min ({ room, wanted, maximumBoxWidth });
        }
        // Never wider than the view minus 28 px, and at least 1 px wide.
        boxWidth = width - 28.0f > 1.0f ? std::min (boxWidth, width - 28.0f) : 1.0f;

        // The box starts 28 px beyond the anchor, on the side the callout faces.
        auto x = hover.leftSide ? callout.anchorPoint.x + 28.0f : callout.anchorPoint.x - 28.0f - boxWidth;
        // Keeps the box inside the view, with a 14 px margin on the right.
        x = std::clamp (x, 0.0f, std::max (width - boxWidth - 14.0f, 0.0f));
        // Top limit is half the height minus 15, capped at 100. A 600 px view without a subtitle
        // clamps y to between 100 and 506.
        const auto top = std::clamp (height / 2.0f - 15.0f, 0.0f, 100.0f);
        const auto bottom = std::max (height - 94.0f - shift, top);
        const auto y = std::clamp (callout.anchorPoint.y - 39.0f - shift, top, bottom);
        callout.box = { x, y, boxWidth, boxHeight };

        // Half-open bounds, so a point on the right or bottom edge is outside the box.
        callout.hovered = pointerHovers && lastPointer.x >= x && lastPointer.x < x + boxWidth && lastPointer.y >= y &&
                          lastPointer.y < y + boxHeight;
        callout.pressed = dragMode == DragMode::calloutPress && press.pressedCalloutId == callout.id;

        const juce::Point<float> attach (hover.leftSide ? x : x + boxWidth, y + boxHeight / 2.0f);
        // The leader grows with label progress from 0 to 1, and the box appears only once the
        // leader is complete.
        callout.leaderEnd = callout.anchorPoint + (attach - callout.anchorPoint) * (float)hover.label;
        callout.boxShown = hover.label >= 1.0;

        callout.inkColour = ink;
        callout.boxColour = box;
        callout.accentColour = accent;
        newCallouts->push_back (std::move (callout));
    }

    auto newMovement = std::make_shared<MovementDrawing>();
    const auto nowMs = now();
    const bool moving = dragMode == DragMode::moveAlongAxis || dragMode == DragMode::freeMove;
    // A target exists only during an active move drag, once the pulse has started.
    const auto* target = press.pressActive && moving && pulseStart >= 0.0 && nowMs >= pulseStart
                             ? document.findNode (press.dragTargetId)
                             : nullptr;
    if (target != nullptr)
    {
        auto& movement = *newMovement;
        const auto centre = view.worldToScreen (target->position);
        const auto t = nowMs - pulseStart;
        // The guide sits 8 px outside the node's screen circle, plus a pulse that runs from 0 px
        // at t = 0 to 4 px at 600 ms.
        const auto guide = scale * target->radius + 8.0 +
                           (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * t / pulsePeriodMs)) * pulseDepth;
        movement.colour = accent.withAlpha (0.85f);

        const auto& basis = view.basis;
        auto addDirection = [&] (Vec3 direction)
        {
            // Projects onto the camera plane; up is negated because screen y grows downward.
            const juce::Point<double> onScreen (dot (basis.cameraRight, direction), -dot (basis.cameraUp, direction));
            const auto length = onScreen.getDistanceFromOrigin();
            // A direction pointing along the view has no screen length and is skipped.
            if (length < 1e-6)
                return;
            const auto unit = onScreen / length;
            // Draws one segment on each side, from the guide out to 12 px beyond it.
            for (const double side : { -1.0, 1.0 })
                movement.segments.push_back ({ (centre + unit * (side * guide)).toFloat(),
                                               (centre + unit * (side * (guide + 12.0))).toFloat() });
        };

        const auto& workspace = document.currentWorkspaceNode();
        if (press.resizing)
        {
            movement.showRing = true;
            // The ring is drawn 4 px inside the guide, and the arrows go along the screen
            // diagonal.
            movement.ring = juce::Rectangle<double> (centre.x - guide + 4.0, centre.y - guide + 4.0,
                                                     2.0 * (guide - 4.0), 2.0 * (guide - 4.0))
                                .toFloat();
            addDirection (normalisedOrZero (basis.cameraUp + basis.cameraRight));
        }
        else if (dragMode == DragMode::moveAlongAxis)
        {
            if (auto* axis = workspace.findAxis (target->axisId))
                addDirection (axis->direction);
        }
        else if (press.axisLock >= 0 && press.axisLock <= 2)
        {
            addDirection (frameDirection (workspace, press.axisLock));
            // Safe to index because axisLock was checked to be 0 to 2; the label sits up and to
            // the right at 0.75 of the guide.
            movement.lockLabel = juce::String::charToString ("XYZ"[press.axisLock]);
            movement.lockLabelPosition = { (float)(centre.x + 0.75 * guide), (float)(centre.y - 0.75 * guide) };
        }
        else
        {
            // A free move shows the two in-plane directions of the drag slice.
            addDirection (press.slice.u);
            addDirection (press.slice.v);
        }
    }

    // Made const before publishing, so readers can share the snapshots without locking for the
    // draw itself.
    std::shared_ptr<const CalloutList> oldCallouts = std::move (newCallouts);
    std::shared_ptr<const MovementDrawing> oldMovement = std::move (newMovement);
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        callouts.swap (oldCallouts);
        movementDrawing.swap (oldMovement);
    }
    // The previous drawings are released here, outside the lock.
}

juce::String WorkspaceView::Impl::pickCallout (juce::Point<float> point) const
{
    // Copies the pointer under the lock, then searches without holding it.
    std::shared_ptr<const CalloutList> current;
    {
        const std::lock_guard<std::mutex> lock (sceneMutex);
        current = callouts;
    }
    // Searches from last to first, so the box drawn on top wins; boxes not yet shown cannot be
    // picked.
    if (current != nullptr)
        for (auto callout = current->rbegin(); callout != current->rend(); ++callout)
            if (callout->boxShown && callout->box.contains (point))
                return callout->id;
    return {};
}

// With component painting on, this runs on the render thread while the message thread is
// locked: it copies the published drawings under sceneMutex, draws from the copies, reads no
// document and never waits for the render thread.
void WorkspaceView::paint (juce::Graphics& g)
{
    // Each pointer is copied under its own lock, so the callouts and movement guide may come from
    // a later publish than the scene.
    std::shared_ptr<const Scene> scene;
    {
        const std::lock_guard<std::mutex> lock (impl->sceneMutex);
        scene = impl->scene;
    }
    // Without a scene, nothing is painted, not even the callouts.
    if (scene == nullptr)
        return;

    std::shared_ptr<const Impl::CalloutList> callouts;
    {
        const std::lock_guard<std::mutex> lock (impl->sceneMutex);
        callouts = impl->callouts;
    }

    if (callouts != nullptr)
        for (auto& callout : *callouts)
        {
            g.setColour (callout.accentColour);
            g.strokePath (callout.arc, juce::PathStrokeType (lineWidth));
            g.drawLine ({ callout.anchorPoint, callout.leaderEnd }, lineWidth);
            if (!callout.boxShown)
                continue;

            g.setColour (callout.boxColour);
            g.fillRect (callout.box);
            if (callout.hovered)
            {
                // Pressed boxes get double the tint of hovered boxes.
                g.setColour (callout.accentColour.withAlpha (callout.pressed ? 0.28f : 0.14f));
                g.fillRect (callout.box);
            }
            g.setColour (callout.accentColour);
            g.drawRect (callout.box, lineWidth);

            const auto& box = callout.box;
            // Text is inset 10 px horizontally and 3 px vertically; sizes are clamped at 0 for
            // tiny boxes.
            juce::Rectangle<float> text (box.getX() + 10.0f, box.getY() + 3.0f, std::max (box.getWidth() - 20.0f, 0.0f),
                                         std::max (box.getHeight() - 6.0f, 0.0f));
            g.setColour (callout.inkColour);
            if (callout.subtitle.isEmpty())
            {
                g.setFont (plainFont (titleFontHeight));
                g.drawText (callout.title, text, juce::Justification::centredLeft, true);
                continue;
            }
            g.setFont (plainFont (titleFontHeight));
            // The title takes a top row of up to 20 px, and the subtitle gets the rest in dimmer
            // ink.
            g.drawText (callout.title, text.removeFromTop (std::min (20.0f, text.getHeight())),
                        juce::Justification::centredLeft, true);
            g.setFont (plainFont (subtitleFontHeight));
            g.setColour (callout.inkColour.withAlpha (0.7f));
            g.drawText (callout.subtitle, text, juce::Justification::centredLeft, true);
        }

    const auto shadow = scene->background.withAlpha (0.85f);
    for (auto& label : scene->labels)
    {
        g.setFont (label.bold ? boldFont (12.0f) : plainFont (11.0f));
        // A 120 x 18 box centred on the label point.
        const juce::Rectangle<float> area (label.x - 60.0f, label.y - 9.0f, 120.0f, 18.0f);
        g.setColour (shadow);
        // A shadow 0.75 px down and right, in the scene background colour, separates the label
        // from the 3-D content.
        g.drawText (label.text, area.translated (0.75f, 0.75f), juce::Justification::centred, true);
        g.setColour (label.colour);
        g.drawText (label.text, area, juce::Justification::centred, true);
    }

    std::shared_ptr<const Impl::MovementDrawing> movement;
    {
        const std::lock_guard<std::mutex> lock (impl->sceneMutex);
        movement = impl->movementDrawing;
    }
    if (movement != nullptr)
    {
        if (movement->showRing)
        {
            g.setColour (movement->colour.withMultipliedAlpha (0.45f));
            g.drawEllipse (movement->ring, lineWidth);
        }
        g.setColour (movement->colour);
        for (auto& segment : movement->segments)
        {
            g.drawLine (segment, lineWidth);
            // The arrowhead points outward at the outer end; while resizing, a second one points
            // inward.
            drawArrowhead (g, segment.getEnd(), segment.getStart());
            if (movement->showRing)
                drawArrowhead (g, segment.getStart(), segment.getEnd());
        }
        if (movement->lockLabel.isNotEmpty())
        {
            g.setFont (boldFont (13.0f));
            g.drawText (movement->lockLabel,
                        juce::Rectangle<float> (20.0f, 20.0f).withCentre (movement->lockLabelPosition),
                        juce::Justification::centred, false);
        }
    }

    // Drawn last, so the notice covers everything else, wrapping onto up to 8 lines.
    if (scene->rendererStatus.isNotEmpty())
    {
        const auto panel = noticePanel (scene->width, scene->height);
        g.setColour (scene->background.withAlpha (0.96f));
        g.fillRect (panel);
        g.setColour (scene->accent);
        g.setFont (plainFont (noticeFontHeight));
        g.drawFittedText (scene->rendererStatus, panel.reduced (10), juce::Justification::centredLeft, 8);
    }
}

} // namespace quenbarrow
