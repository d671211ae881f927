/*
 * Builds the mesh for the nested inflexions by walking the node tree depth-first from the frame
 * camera's workspace, using an explicit stack of entries. Each entry carries a world centre, a
 * radius, an opacity and an expansion. visit decides for each entry whether to draw the
 * entered-workspace frame, an outside ball and its contents (axes and edges), and whether to push
 * its children. Child positions and radii are scaled from workspace units into the parent's world
 * radius, and each child's opacity is its parent's visibility times the parent's opacity, so fades
 * compound with depth. Selection and hover tint lines toward the accent colour by the frame's
 * emphasis.
 */
#include "NestedDrawing.h"

#include "SceneColour.h"

#include <cmath>

namespace quenbarrow
{

namespace
{
    // Base width of rings and edge lines; a selected ball outline or selected edge adds 0.55 times
    // the frame emphasis to it.
    constexpr double thinLineWidth = 0.65;
    /** Screen radius in pixels from which a ball is drawn (at full strength from twice that). */
    constexpr double smallestBall = 0.6;

    // World axes for the three frame circles drawn by addWorldCircles, in the XY, XZ and YZ
    // planes.
    const Vec3 unitX{ 1.0, 0.0, 0.0 };
    const Vec3 unitY{ 0.0, 1.0, 0.0 };
    const Vec3 unitZ{ 0.0, 0.0, 1.0 };

    // One pending visit. Entries are copied by value onto and off the stack; node is a pointer
    // from nodes.find.
    struct NestEntry
    {
        const InflexionNode* node;
        Vec3 centre;
        /** World radius of the inflexion's inner workspace ball. */
        double radius;
        // Product of the ancestors' visibility and opacity. At 0, no ball or contents are drawn,
        // and pushChildren then gives every child an opacity of 0, so only the travel focus child
        // is pushed.
        float opacity;
        /** 1 draws an entered workspace, 0 a ball seen from outside; between, a cross-fade. */
        float expansion;
        // True only for the root entry that run pushes.
        bool isWorkspace;
    };

    // alphaFactor scales the ball's fill strength; material is passed to addSphere.
    struct BallStyle
    {
        float alphaFactor;
        float material;
    };

    /** Glass, Wire and Soft. */
    constexpr BallStyle ballStyles[] = { { 0.24f, SceneMaterial::glass },
                                         { 0.12f, SceneMaterial::plain },
                                         { 0.30f, SceneMaterial::softGlow } };

    // Reads the frame camera and view from the builder once, so every entry in one walk is drawn
    // against the same camera.
    class NestWalk
    {
    public:
        NestWalk (MeshBuilder& meshBuilder, const NodeMap& nodeTable, const SceneInputs& sceneInputs,
                  const SceneHighlights& sceneHighlights)
            : builder (meshBuilder), nodes (nodeTable), inputs (sceneInputs), highlights (sceneHighlights),
              frame (meshBuilder.getFrameCamera()), view (meshBuilder.getView()), ink (sceneInputs.colours.ink),
              accent (sceneInputs.colours.accent), emphasis ((float)frame.emphasis),
              travelling (sceneInputs.travel.has_value())
        {
        }

        // The root starts at the origin with opacity 1 - travelBlend and expansion 1, while the
        // travel focus child gets opacity 1 and expansion travelBlend. At a travelBlend of 0.25,
        // the root is at 0.75 opacity and the focus is a quarter expanded.
        void run()
        {
            auto* workspace = nodes.find (frame.workspaceId);
            // With no workspace node for the frame, nothing is drawn.
            if (workspace == nullptr)
                return;

            std::vector<NestEntry> stack;
            stack.push_back (
                { workspace, {}, geometry::workspaceRadius, (float)(1.0 - frame.travelBlend), 1.0f, true });
            // Last in, first out: the last pushed child and all its descendants are visited before
            // its earlier siblings.
            while (!stack.empty())
            {
                // Copied before pop_back, because a reference to the back element would dangle
                // once it is popped.
                const auto entry = stack.back();
                stack.pop_back();
                visit (entry, stack);
            }
        }

    private:
        // For the root with expansion above 0, v stays 1 and the size fade is skipped. Otherwise t
        // = (screenRadius - 7) / 3 and v = min(t, 1)(1 - e) + e, or e when t < 0. For example, at
        // 8.5 px with e = 0 this gives t = 0.5 and v = 0.5; with e = 0.5 it gives v = 0.75; at 5
        // px, v = e.
        void visit (const NestEntry& entry, std::vector<NestEntry>& stack)
        {
            const auto a = entry.opacity;
            const auto e = entry.expansion;

            float v = 1.0f;
            bool drawContents = false, drawChildren = false;

            // Any entry that is partly expanded and visible gets the frame circles, including the
            // travel focus child as it grows.
            if (e > 0.0f && a > 0.0f)
                drawExpanded (entry);

            if (entry.isWorkspace)
            {
                // A root with zero opacity still pushes children, but only the travel focus passes
                // pushChildren's opacity test.
                drawContents = e > 0.0f && a > 0.0f;
                drawChildren = e > 0.0f;
            }

            // Covers every child, and the root once its expansion has fallen to 0.
            if (!entry.isWorkspace || e <= 0.0f)
            {
                // Contents fade in between 7 and 10 px of screen radius.
                const auto screenRadius = view.scale * entry.radius;
                const auto t = (float)((screenRadius - 7.0) / 3.0);
                v = t >= 0.0f ? std::min (t, 1.0f) * (1.0f - e) + e : e;

                // A fully expanded child draws no ball; its contents are drawn only when its
                // opacity is positive.
                if (e >= 1.0f)
                {
                    if (t >= 0.0f && v <= 0.0f)
                        return;
                    drawContents = a > 0.0f;
                    drawChildren = true;
                }
                else if (a > 0.0f)
                {
                    // Below smallestBall on screen the ball is skipped, but the size test for
                    // contents still runs.
                    if (screenRadius > smallestBall)
                        drawBall (entry, screenRadius);
                    // Too small for contents: the ball alone stands for the whole subtree.
                    if (v <= 0.0f)
                        return;
                    drawContents = drawChildren = true;
                }
                else
                {
                    // An invisible entry draws nothing itself, but it can still pass the travel
                    // focus child down.
                    if (v <= 0.0f)
                        return;
                    drawChildren = true;
                }
            }

            if (drawContents)
            {
                drawAxes (entry, v);
                drawEdges (entry, v);
            }
            if (drawChildren)
                pushChildren (entry, v, stack);
        }

        // Both the kind and the id must match, so an axis and an edge with the same id are never
        // confused.
        bool isSelected (SelectionKind kind, const juce::String& id) const noexcept
        {
            return highlights.selection.kind == kind && highlights.selection.id == id;
        }

        // Three world-aligned circles of the entry's radius around its centre.
        void addWorldCircles (juce::Colour colour, const NestEntry& entry)
        {
            builder.addRing (colour, entry.radius, thinLineWidth, entry.centre, unitX, unitY);
            builder.addRing (colour, entry.radius, thinLineWidth, entry.centre, unitX, unitZ);
            builder.addRing (colour, entry.radius, thinLineWidth, entry.centre, unitY, unitZ);
        }

        /** The look of an entered workspace: three frame circles and the silhouette. */
        void drawExpanded (const NestEntry& entry)
        {
            // Scales with both opacity and expansion, so it cross-fades against drawBall's (1 -
            // expansion).
            const auto strength = (double)entry.opacity * entry.expansion;
            // The node colour mixed 55% into the ink colour.
            const auto frameColour = ink.interpolatedWith (entry.node->properties.colour, 0.55f);
            addWorldCircles (withAlphaOf (frameColour, 0.13 * strength), entry);

            auto outline = frameColour.withAlpha (0.28f);
            if (isSelected (SelectionKind::inflexion, entry.node->id))
                outline = outline.interpolatedWith (accent.withAlpha (0.65f), emphasis);
            // A ring in the camera's right/up plane, which is the ball's silhouette from any view
            // direction.
            builder.addRing (fade (outline, strength), entry.radius, thinLineWidth, entry.centre,
                             view.basis.cameraRight, view.basis.cameraUp);
        }

        /** An inflexion seen from outside, in its style, with its outline. */
        void drawBall (const NestEntry& entry, double screenRadius)
        {
            const auto& node = *entry.node;
            const auto colour = node.properties.colour;
            // Rises linearly from 0 at smallestBall to 1 at twice that: at 0.9 px the ramp is 0.5.
            const auto ramp = std::min (1.0, (screenRadius - smallestBall) / smallestBall);
            const auto strength = (double)entry.opacity * (1.0 - entry.expansion) * ramp;
            // Style values outside 0 to 2 clamp to the nearest style, so indexing ballStyles stays
            // in range.
            const auto styleIndex = juce::jlimit (0, 2, node.properties.style);
            const auto& style = ballStyles[styleIndex];

            builder.addSphere (fade (colour, strength * style.alphaFactor), entry.radius, style.material, entry.centre);

            auto outline = colour.withMultipliedAlpha (0.32f);
            auto width = thinLineWidth;
            if (isSelected (SelectionKind::inflexion, node.id))
            {
                outline = outline.interpolatedWith (accent.withAlpha (0.95f), emphasis);
                width = thinLineWidth + 0.55 * frame.emphasis;
            }
            else if (node.id == highlights.hoverInflexionId && showsInflexionHover())
            {
                outline = outline.interpolatedWith (accent.withAlpha (0.6f), emphasis);
            }
            builder.addRing (fade (outline, strength), entry.radius, width, entry.centre, view.basis.cameraRight,
                             view.basis.cameraUp);

            // Style 1 (Wire) also gets the three world circles at 0.2 of the ring's strength.
            if (styleIndex == 1)
                addWorldCircles (fade (colour, 0.2 * strength), entry);
        }

        // Always true in chiral-mirror link mode; otherwise it needs no link mode and the interact
        // or style-painter tool.
        bool showsInflexionHover() const noexcept
        {
            if (inputs.linkMode == LinkMode::linkChiralMirror)
                return true;
            return inputs.linkMode == LinkMode::none &&
                   (inputs.tool == Tool::interact || inputs.tool == Tool::stylePainter);
        }

        // An axis is hovered either directly, in axis link mode or with the style painter, or
        // through the inflexion tool's placement ghost aiming at it.
        bool isAxisHovered (const Axis& axis) const noexcept
        {
            if (axis.id == inputs.hoverAxisId &&
                (inputs.linkMode == LinkMode::linkAxis || inputs.tool == Tool::stylePainter))
                return true;
            return inputs.linkMode == LinkMode::none && inputs.tool == Tool::inflexion && inputs.ghost.valid &&
                   inputs.ghost.axisId == axis.id;
        }

        /** Hover tints only the entered workspace's own axes and edges, and not during travel. */
        bool showsContentHover (const NestEntry& entry) const noexcept { return entry.isWorkspace && !travelling; }

        // Runs from 0.28 for contents seen through a ball to 0.55 for a fully entered workspace.
        static double contentAlpha (const NestEntry& entry) noexcept { return 0.28 + 0.27 * entry.expansion; }

        void drawAxes (const NestEntry& entry, float visibility)
        {
            const auto strength = (double)visibility * entry.opacity;
            const auto hoverable = showsContentHover (entry);
            for (auto& axis : entry.node->axes)
            {
                auto colour = fade (axis.properties.colour, contentAlpha (entry));
                // Stays 0 unless the axis is selected, and then equals the frame emphasis.
                double widthFactor = 0.0;
                if (isSelected (SelectionKind::axis, axis.id))
                {
                    colour = colour.interpolatedWith (accent.withAlpha (0.9f), emphasis);
                    widthFactor = frame.emphasis;
                }
                else if (hoverable && isAxisHovered (axis))
                {
                    colour = colour.interpolatedWith (accent.withAlpha (0.9f), emphasis);
                }
                builder.addAxis (fade (colour, strength), axis.properties.style, entry.radius, widthFactor, axis.gamut,
                                 axis.warp, axis.bias, entry.centre, axis.direction);
            }
        }

        void drawEdges (const NestEntry& entry, float visibility)
        {
            const auto strength = (double)visibility * entry.opacity;
            const auto hoverable = showsContentHover (entry);
            // Maps workspace units into this entry's ball: with a radius of half workspaceRadius,
            // each position is halved and then offset by the centre.
            const auto toWorld = entry.radius / geometry::workspaceRadius;
            for (auto& edge : entry.node->edges)
            {
                auto* from = nodes.find (edge.from);
                auto* to = nodes.find (edge.to);
                // An edge with an endpoint missing from the node table is skipped.
                if (from == nullptr || to == nullptr)
                    continue;

                const auto p = entry.centre + from->position * toWorld;
                const auto q = entry.centre + to->position * toWorld;

                auto colour = fade (edge.properties.colour, contentAlpha (entry));
                auto width = thinLineWidth;
                if (isSelected (SelectionKind::edge, edge.id))
                {
                    colour = colour.interpolatedWith (accent.withAlpha (0.9f), emphasis);
                    width = thinLineWidth + 0.55 * frame.emphasis;
                }
                else if (hoverable && edge.id == inputs.hoverEdgeId && inputs.linkMode == LinkMode::none)
                {
                    colour = colour.interpolatedWith (accent.withAlpha (0.9f), emphasis);
                }
                colour = fade (colour, strength);

                // Style 2 draws a wide glow at half strength under a line-width glow; style 1
                // draws 24 dashes, each 0.6 of its step long; every other value draws a solid
                // line.
                switch (edge.properties.style)
                {
                    case 2:
                        builder.addGlowSegment (fade (colour, 0.5), 6.0, p, q);
                        builder.addGlowSegment (colour, width, p, q);
                        break;
                    case 1:
                        for (int i = 0; i < 24; ++i)
                            builder.addLineSegment (colour, width, p + (i / 24.0) * (q - p),
                                                    p + ((i + 0.6) / 24.0) * (q - p));
                        break;
                    default:
                        builder.addLineSegment (colour, width, p, q);
                        break;
                }
            }
        }

        /** Children go on the stack in list order, so they are drawn last child first. */
        void pushChildren (const NestEntry& entry, float visibility, std::vector<NestEntry>& stack)
        {
            const auto toWorld = entry.radius / geometry::workspaceRadius;
            // This compounding is why deep, partly faded subtrees vanish together.
            const auto childOpacity = visibility * entry.opacity;
            for (auto& childId : entry.node->children)
            {
                auto* child = nodes.find (childId);
                if (child == nullptr)
                    continue;

                const auto centre = entry.centre + child->position * toWorld;
                const auto radius = child->radius * toWorld;
                // A non-finite centre is dropped before any screen test.
                if (!isFinite (centre))
                    continue;

                // The travel focus bypasses the size, opacity and view tests below.
                if (childId == frame.travelFocusId)
                {
                    // The inflexion a travel passes through is always drawn, at any size.
                    stack.push_back ({ child, centre, radius, 1.0f, (float)frame.travelBlend, false });
                    continue;
                }

                const auto screenRadius = view.scale * radius;
                // A child is pushed only if it is at least smallestBall on screen, inherits a
                // positive opacity and overlaps the view.
                if (screenRadius >= smallestBall && childOpacity > 0.0f && touchesView (centre, screenRadius))
                    stack.push_back ({ child, centre, radius, childOpacity, 0.0f, false });
            }
        }

        /** Whether the child's screen circle reaches the 3-D area grown by 2 px. */
        bool touchesView (Vec3 centre, double screenRadius) const noexcept
        {
            // Tests the circle's bounding box against the view, so a circle near a corner can pass
            // without touching the view.
            const auto p = view.worldToScreen (centre);
            return p.x + screenRadius >= -2.0 && p.y + screenRadius >= -2.0 &&
                   p.x - screenRadius <= view.viewWidth + 2.0 && p.y - screenRadius <= view.viewHeight + 2.0;
        }

        MeshBuilder& builder;
        const NodeMap& nodes;
        const SceneInputs& inputs;
        const SceneHighlights& highlights;
        const FrameCamera& frame;
        const CameraView& view;
        const juce::Colour ink, accent;
        const float emphasis;
        const bool travelling;
    };
} // namespace

// Makes a fresh walk on each call, so nothing is kept between builds.
void drawNestedInflexions (MeshBuilder& builder, const NodeMap& nodes, const SceneInputs& inputs,
                           const SceneHighlights& highlights)
{
    NestWalk (builder, nodes, inputs, highlights).run();
}

} // namespace quenbarrow
