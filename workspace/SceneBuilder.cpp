/*
 * Builds the immutable Scene that the workspace view draws: one sweep that turns the document and
 * the view state into sorted triangles, labels, colours and a projection matrix. buildScene picks
 * a camera frame, either the running travel's frame or a still one from the live camera, and hands
 * it to a SceneAssembly. The assembly borrows this thread's mesh storage on construction and
 * returns it on destruction. Its build() adds guides, nested inflexions, tool previews and the
 * pivot cross to the MeshBuilder, then packs them back to front. While a travel runs, the guides,
 * previews and labels are left out, and the highlights come from the travel.
 */
#include "SceneBuilder.h"

#include "NestedDrawing.h"
#include "SceneColour.h"
#include "ScenePacking.h"

#include "kit/Theme.h"

#include <algorithm>
#include <cmath>

namespace quenbarrow
{

namespace
{
    constexpr double thinLineWidth = 0.65;
    /** Clip depth: geometry farther than this from the pivot along the view direction is cut. */
    constexpr double depthRange = 48.0;

    /** Orthographic: clip x and y reproduce the pixel mapping of worldToScreen. */
    std::array<float, 16> makeProjection (double scale, int width, int height, const FrameCamera& frame)
    {
        // Only the diagonal is set, with no perspective term, so w stays 1. For example, with
        // scale 100 and width 800, m[0] is 0.25, and a point 4 units right of centre lands at clip
        // x 1, which is 400 pixels from the centre: the right edge.
        std::array<float, 16> m{};
        m[0] = (float)(2.0 * scale / width);
        m[5] = (float)(2.0 * scale / height);
        // The depth range narrows as the travel goes in. With depthBase 0.5 at travelBlend 1, it
        // becomes 24, and z = -24 maps to clip z 1, which is the far plane.
        m[10] = (float)(-1.0 / (depthRange * std::pow (frame.depthBase, frame.travelBlend)));
        m[15] = 1.0f;
        return m;
    }

    /** The plane of a free move locked to frame direction `lock`: it contains that direction. */
    SliceFrame lockedMoveSlice (const InflexionNode& workspace, int lock)
    {
        // For lock 0, the plane's normal is frame direction 2, and its u axis is direction 0 with
        // any part along that normal taken out.
        const auto normal = frameDirection (workspace, (lock + 2) % 3);
        const auto along = frameDirection (workspace, lock);
        const auto raw = along - dot (along, normal) * normal;
        auto u = normalisedOrZero (raw);
        // If the locked direction is almost parallel to the normal, or normalising failed, any
        // direction perpendicular to the normal serves as u, so u, v and normal still form a
        // right-handed frame.
        if (length (raw) <= 1e-10 || std::abs (length (u) - 1.0) > 1e-9)
            u = perpendicularDirection (normal);
        return { u, normalisedOrZero (cross (normal, u)), normal };
    }

    class SceneAssembly
    {
    public:
        // The initialisers run in member declaration order. width and height are clamped to at
        // least 1 before builder reads them, so the projection never divides by zero. view is
        // bound only after builder exists.
        SceneAssembly (const WorkspaceContents& workspaceContents, const SceneInputs& sceneInputs,
                       const FrameCamera& frameCamera)
            : contents (workspaceContents), inputs (sceneInputs), width (std::max (1, sceneInputs.viewWidth)),
              height (std::max (1, sceneInputs.viewHeight)), travelling (sceneInputs.travel.has_value()),
              builder (frameCamera, width, height, borrowMeshStorage()), view (builder.getView()),
              ink (sceneInputs.colours.ink), accent (sceneInputs.colours.accent)
        {
            if (travelling)
                highlights = { inputs.travel->selection, inputs.travel->hoverInflexionId };
            else
                highlights = { contents.selection, inputs.hoverInflexionId };
        }

        // Hands the mesh memory back even if build() was never called, so the next build on this
        // thread reuses it.
        ~SceneAssembly() { returnMeshStorage (builder.takeStorage()); }

        std::shared_ptr<const Scene> build()
        {
            auto scene = makeScene();
            scene->width = width;
            scene->height = height;
            scene->background = inputs.colours.background;
            scene->mutedText = inputs.colours.mutedText;
            scene->accent = accent;
            scene->rendererStatus = inputs.rendererStatus;
            scene->projection = makeProjection (view.scale, width, height, builder.getFrameCamera());

            // Slice guides are skipped while linking or travelling. Everything else goes into the
            // same builder, and the final pack sorts it all by depth, so adding order only decides
            // ties.
            if (!travelling && inputs.linkMode == LinkMode::none)
                addSliceGuides();
            drawNestedInflexions (builder, contents.nodes, inputs, highlights);
            if (!travelling)
                addToolPreviews();
            addPivotCross();
            if (!travelling)
                addLabels (scene->labels);

            scene->vertices = packBackToFront (builder);
            return scene;
        }

    private:
        SliceFrame gestureSliceFrame() const
        {
            const auto dragMode = inputs.dragMode;
            if (dragMode == DragMode::moveAlongAxis || dragMode == DragMode::axisTurn ||
                (dragMode == DragMode::freeMove && inputs.axisLock < 0))
                return inputs.gestureSlice;
            // Lock values 0 to 2 pick a frame direction. A free move locked to a value above 2
            // falls through to the tool-based cases below.
            if (dragMode == DragMode::freeMove && inputs.axisLock <= 2)
                return lockedMoveSlice (contents.workspace, inputs.axisLock);

            if (inputs.tool == Tool::interact && inputs.linkMode == LinkMode::none)
            {
                // Left default-constructed when nothing is selected, or when the selected axis or
                // child is no longer found.
                Vec3 direction;
                const auto& selection = contents.selection;
                if (selection.kind == SelectionKind::axis)
                {
                    if (auto* axis = contents.workspace.findAxis (selection.id))
                        direction = axis->direction;
                }
                else if (selection.kind == SelectionKind::inflexion)
                {
                    if (auto* child = contents.findChild (selection.id))
                        direction = child->position;
                }
                return view.axisSlice (direction);
            }
            if (inputs.tool == Tool::axis)
                return frameSlice (contents.workspace);
            return view.axisSlice ({});
        }

        /** The grid of a move that has changed something, or the ring that axis drawing and turning aim on. */
        void addSliceGuides()
        {
            const auto dragMode = inputs.dragMode;
            const bool movingInflexion = dragMode == DragMode::moveAlongAxis || dragMode == DragMode::freeMove;
            // The grid appears only once a move has actually edited something, so a click that
            // does not drag shows no grid.
            const bool showGrid = !inputs.resizing && inputs.moved && inputs.editedInGesture && movingInflexion;
            const bool showRing = dragMode == DragMode::axisTurn || inputs.tool == Tool::axis;
            if (!showGrid && !showRing)
                return;

            const auto slice = gestureSliceFrame();
            const auto r = geometry::workspaceRadius;
            if (!showGrid)
            {
                builder.addRing (accent.withAlpha (0.22f), r, thinLineWidth, {}, slice.u, slice.v);
                return;
            }

            builder.addRing (ink.withAlpha (0.13f), r, thinLineWidth, {}, slice.u, slice.v);
            // Lines run from -11 to 11 units, and each one is cut where it meets the ring of
            // radius r. For example, with r = 13, the line at i = 5 reaches 12 units either side.
            // The centre lines (i == 0) are drawn a little stronger.
            for (int i = -11; i <= 11; ++i)
            {
                const auto h = std::sqrt (r * r - i * i);
                const auto colour = ink.withAlpha (i == 0 ? 0.16f : 0.065f);
                builder.addLineSegment (colour, thinLineWidth, i * slice.u - h * slice.v, i * slice.u + h * slice.v);
                builder.addLineSegment (colour, thinLineWidth, i * slice.v - h * slice.u, i * slice.v + h * slice.u);
            }
        }

        void addToolPreviews()
        {
            const auto dragMode = inputs.dragMode;
            // Camera gestures and linking hide the previews, since those drags do not aim a tool.
            if (!inputs.pointerInView || inputs.linkMode != LinkMode::none || dragMode == DragMode::orbit ||
                dragMode == DragMode::pan || dragMode == DragMode::zoom)
                return;

            const auto& right = view.basis.cameraRight;
            const auto& up = view.basis.cameraUp;
            const auto& ghost = inputs.ghost;

            if (inputs.tool == Tool::inflexion && ghost.valid)
            {
                constexpr double newRadius = 0.45;
                builder.addSphere (accent.withAlpha (0.18f), newRadius, SceneMaterial::plain, ghost.position);
                // The ring is drawn in the camera's right and up directions, so it always faces
                // the viewer as the ghost's outline.
                builder.addRing (accent.withAlpha (0.8f), newRadius, 1.0, ghost.position, right, up);
            }
            else if (inputs.tool == Tool::axis && inputs.axisAimValid)
            {
                builder.addAxis (accent.withAlpha (0.85f), 0, geometry::workspaceRadius, 1.0, 1.0, 0.0, 0.0, {},
                                 inputs.axisAim);
            }
            else if (inputs.tool == Tool::edge)
            {
                auto* start = contents.findNode (inputs.edgeStartId);
                if (start == nullptr)
                    return;

                auto* hovered = contents.findNode (highlights.hoverInflexionId);
                // Falls back to the hovered node, then the ghost, then the start itself, which
                // gives a zero-length line.
                const auto target = hovered != nullptr ? hovered->position
                                    : ghost.valid      ? ghost.position
                                                       : start->position;
                builder.addLineSegment (accent.withAlpha (0.85f), 1.0, start->position, target);
                builder.addRing (accent.withAlpha (0.9f), 0.225, 1.0, start->position, right, up);
                if (hovered != nullptr)
                    builder.addRing (accent.withAlpha (0.7f), hovered->radius, 1.0, hovered->position, right, up);
            }
        }

        /** 1 when the inflexion has children or axes, so that its pivot means something. */
        double pivotWeight (const juce::String& id) const
        {
            auto* node = contents.findNode (id);
            return node != nullptr && (!node->children.empty() || !node->axes.empty()) ? 1.0 : 0.0;
        }

        void addPivotCross()
        {
            const auto& frame = builder.getFrameCamera();
            const auto blend = frame.travelBlend;
            // The weight fades between the outer workspace and the travel focus. For example, at
            // blend 0.25, with children in the workspace only, the weight is 0.75 and the alpha is
            // 0.4125.
            const auto weight =
                (1.0 - blend) * pivotWeight (frame.workspaceId) + blend * pivotWeight (frame.travelFocusId);
            // The negated test also rejects a NaN weight.
            if (!(weight > 0.0))
                return;

            const auto colour = withAlphaOf (accent, 0.55 * weight);
            // Dividing by the pixel scale keeps each arm 3 pixels long on screen at any zoom.
            const auto d = 3.0 / view.scale;
            const auto& pivot = frame.pivot;
            builder.addLineSegment (colour, thinLineWidth, pivot - d * view.basis.cameraRight,
                                    pivot + d * view.basis.cameraRight);
            builder.addLineSegment (colour, thinLineWidth, pivot - d * view.basis.cameraUp,
                                    pivot + d * view.basis.cameraUp);
        }

        void addLabels (std::vector<SceneLabel>& labels) const
        {
            const auto& workspace = contents.workspace;
            auto add = [&labels] (const juce::String& text, juce::Point<double> at, juce::Colour colour, bool bold) {
                labels.push_back ({ text, (float)at.x, (float)at.y, colour, bold });
            };

            // Unit direction from a to b on screen, (1, 0) when they coincide.
            auto screenDirection = [] (juce::Point<double> a, juce::Point<double> b)
            {
                const auto d = b - a;
                const auto len = std::hypot (d.x, d.y);
                return len <= 1e-6 ? juce::Point<double> (1.0, 0.0) : d / len;
            };

            if (inputs.axisLabels)
            {
                for (auto& axis : workspace.axes)
                {
                    const auto span = axis.gamut * geometry::axisHalfLength;
                    // Positive warp pulls in the negative end, and negative warp pulls in the
                    // positive end. For example, with span 10 and warp 0.2, the ends sit at -8 and
                    // +10.
                    const auto n = view.worldToScreen (-axis.direction * ((1.0 - std::max (axis.warp, 0.0)) * span));
                    const auto p = view.worldToScreen (axis.direction * ((1.0 + std::min (axis.warp, 0.0)) * span));
                    const auto u = screenDirection (n, p);
                    // Perpendicular to the axis on screen, used to lift the name clear of the
                    // line.
                    const juce::Point<double> w (-u.y, u.x);
                    const auto colour = axis.properties.colour.interpolatedWith (ink, 0.35f);

                    const auto& name = axis.properties.name;
                    // The name sits 62% of the way from the negative end to the positive end, 12
                    // pixels to the side. The tip labels sit 12 pixels beyond each end.
                    add (name.isNotEmpty() ? name : juce::String ("Axis"), n + (p - n) * 0.62 + w * 12.0, colour,
                         false);
                    add (axis.positiveLabel.isNotEmpty() ? axis.positiveLabel : juce::String ("+"), p + u * 12.0,
                         colour, true);
                    // Uses the given label, or a default glyph when it is empty.
                    add (axis.negativeLabel.isNotEmpty() ? axis.negativeLabel
                                                         : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")),
                         n - u * 12.0, colour, true);
                }
            }

            if (inputs.edgeLabels)
            {
                for (auto& edge : workspace.edges)
                {
                    auto* from = contents.findNode (edge.from);
                    auto* to = contents.findNode (edge.to);
                    // Edges whose endpoints no longer exist get no label.
                    if (from == nullptr || to == nullptr)
                        continue;

                    const auto a = view.worldToScreen (from->position);
                    const auto b = view.worldToScreen (to->position);
                    const auto u = screenDirection (a, b);
                    const juce::Point<double> w (-u.y, u.x);
                    const auto& name = edge.properties.name;
                    // Labelled at the midpoint, 10 pixels to the side, in the edge colour moved
                    // 35% toward ink.
                    add (name.isNotEmpty() ? name : juce::String ("Edge"), a + (b - a) * 0.5 + w * 10.0,
                         edge.properties.colour.interpolatedWith (ink, 0.35f), false);
                }
            }
        }

        // Borrowed references: the caller's contents and inputs must outlive the assembly, which
        // buildScene ensures by using it as a temporary.
        const WorkspaceContents& contents;
        const SceneInputs& inputs;
        const int width, height;
        const bool travelling;
        MeshBuilder builder;
        const CameraView& view;
        const juce::Colour ink, accent;
        SceneHighlights highlights;
    };
} // namespace

SceneColours SceneColours::fromTheme()
{
    // Reads the theme colours in force at the moment of the call. The order matches the fields of
    // SceneColours: ink, accent, background, then muted text.
    return { Theme::getInkColour(), Theme::getAccentColour(), Theme::getBackgroundColour(),
             Theme::getMutedTextColour() };
}

std::shared_ptr<const Scene> buildScene (const WorkspaceContents& contents, const SceneInputs& inputs)
{
    // A travel frame already carries its own workspace and focus. Outside travel, the live camera
    // is wrapped as a still frame of the entered workspace.
    const auto frame =
        inputs.travel.has_value() ? inputs.travel->frame : FrameCamera::still (inputs.camera, contents.workspace.id);
    // The temporary assembly is destroyed after build() returns, which returns the mesh storage
    // once the vertices have been packed.
    return SceneAssembly (contents, inputs, frame).build();
}

} // namespace quenbarrow
