#pragma once

#include "Camera.h"

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

namespace quenbarrow
{

/** One vertex as the renderer's vertex buffer holds it: view-space position and normal, a
    straight (not premultiplied) colour and a material, 11 tightly packed floats.

    View space is that of CameraView::toView: X right and Y up in workspace units from the
    centre of the 3-D area, Z toward the viewer.
*/
struct SceneVertex
{
    float position[3];
    /** A unit normal for lit surfaces, zero for plain lines, the falloff coordinate in x for glow lines. */
    float normal[3];
    float colour[4];
    float material;
};

static_assert (sizeof (SceneVertex) == 44, "the renderer reads 44-byte vertices");
static_assert (std::is_trivially_copyable_v<SceneVertex>);

/** The materials the renderer's shader tells apart. */
namespace SceneMaterial
{
    /** Lines (flat and unlit), arrowheads, wire balls and the ghost. */
    inline constexpr float plain = 0.0f;
    /** Glass balls: a soap film. */
    inline constexpr float glass = 1.0f;
    /** Glow lines: emissive with a soft falloff across the line. */
    inline constexpr float glowLine = 2.0f;
    /** Soft balls and the bias dot of glow axes: emissive, brighter where facing the viewer. */
    inline constexpr float softGlow = 3.0f;
} // namespace SceneMaterial

/** Three vertices and the depth they are sorted by: the mean of their Z values as stored. */
struct SceneTriangle
{
    SceneVertex vertices[3];
    double depth;
};

/** A text of the 2-D overlay, in pixels from the top-left corner of the 3-D area. */
struct SceneLabel
{
    juce::String text;
    float x = 0.0f;
    float y = 0.0f;
    juce::Colour colour;
    /** The two tip labels of an axis are bold. */
    bool bold = false;
};

/** Everything the workspace view shows in 3-D at one moment, immutable once built and shared
    between the message thread, the render thread and the overlay painting. */
struct Scene
{
    int width = 1;
    int height = 1;
    /** Column-major 4 x 4 matrix from view space to clip space. */
    std::array<float, 16> projection{};
    /** Three per triangle, back to front. */
    std::vector<SceneVertex> vertices;
    juce::Colour background;
    juce::Colour mutedText;
    juce::Colour accent;
    juce::String rendererStatus;
    std::vector<SceneLabel> labels;
};

/** The camera a Scene is built from: the live camera, or a frame of a travel between depths. */
struct FrameCamera : Camera
{
    /** The inflexion drawn as the outer workspace. */
    juce::String workspaceId;
    /** The inflexion the running travel step passes through; empty outside travel. */
    juce::String travelFocusId;
    /** How far the travel step has gone into travelFocusId, 0 to 1. */
    double travelBlend = 0.0;
    /** Strength of the selection highlight. */
    double emphasis = 1.0;
    /** Scale of the focus's inner workspace inside the outer one. */
    double depthBase = 1.0;

    /** The frame of a still camera showing the given workspace. */
    static FrameCamera still (const Camera& camera, const juce::String& workspace)
    {
        FrameCamera frame;
        static_cast<Camera&> (frame) = camera;
        frame.workspaceId = workspace;
        return frame;
    }
};

} // namespace quenbarrow
