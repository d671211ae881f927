#pragma once

#include "WorkspaceContents.h"

#include <optional>

namespace quenbarrow
{

/** The orbit camera of the workspace view: an orthographic view of the entered workspace,
    turning about a pivot point. Angles in radians, pan in pixels.
*/
struct Camera
{
    double yaw = 0.55;
    double pitch = 0.35;
    double zoom = 1.0;
    Vec3 pivot;
    double panX = 0.0;
    double panY = 0.0;
    /** The inflexion the pivot was taken from, or empty. */
    juce::String anchorId;
};

namespace cameraLimits
{
    /** pi/2 less 0.002: the camera never looks straight down or up. */
    inline constexpr double maxPitch = 1.5687963267948966;
    inline constexpr double minLogZoom = -4.0;
    inline constexpr double maxLogZoom = 24.0;
} // namespace cameraLimits

/** Pixels per workspace unit: at zoom 1 the workspace's diameter spans 0.88 of the shorter side. */
double cameraScale (double zoom, int viewWidth, int viewHeight) noexcept;

/** The camera's right, up and forward directions; forward points from the pivot toward the viewer. */
struct CameraBasis
{
    Vec3 cameraRight, cameraUp, cameraForward;

    static CameraBasis fromAngles (double yaw, double pitch) noexcept;
};

/** A plane through the workspace that a gesture moves on: u and v span it. */
struct SliceFrame
{
    Vec3 u, v, normal;
};

struct PointerRay
{
    Vec3 origin, direction;
};

/** The unit vector of v, or zero when v is 1e-10 long or shorter. */
Vec3 normalisedOrZero (Vec3 v) noexcept;

/** A unit vector perpendicular to the unit vector d, from the coordinate axis least aligned
    with it (ties go to X, then Y). */
Vec3 perpendicularDirection (Vec3 d) noexcept;

//==============================================================================
/** A camera looking through a 3-D area of a given size: the mapping from the workspace to
    pixels and to view space, and back from a pixel to a ray into the workspace.

    View points are pixels from the top-left corner of the 3-D area.
*/
struct CameraView
{
    CameraView (const Camera& camera, int viewWidth, int viewHeight) noexcept;

    Camera camera;
    int viewWidth, viewHeight;
    CameraBasis basis;
    double scale;

    juce::Point<double> worldToScreen (Vec3 p) const noexcept;
    PointerRay pointerRay (juce::Point<double> point) const noexcept;

    /** The plane containing the direction that faces the viewer most; the screen plane for a zero direction. */
    SliceFrame axisSlice (Vec3 direction) const noexcept;

    /** Where the pointer ray meets the plane normal . p = offset; nothing when the plane is edge-on. */
    std::optional<Vec3> intersectSlice (const SliceFrame& frame, juce::Point<double> point,
                                        double offset) const noexcept;

    /** View space: X right and Y up in workspace units from the centre of the 3-D area, Z toward the viewer. */
    Vec3 toView (Vec3 p) const noexcept
    {
        const auto d = p - camera.pivot;
        return { dot (basis.cameraRight, d) + panXUnits, dot (basis.cameraUp, d) - panYUnits,
                 dot (basis.cameraForward, d) };
    }

    /** A direction in view space. */
    Vec3 rotateToView (Vec3 n) const noexcept
    {
        return { dot (basis.cameraRight, n), dot (basis.cameraUp, n), dot (basis.cameraForward, n) };
    }

private:
    double panXUnits, panYUnits;
};

//==============================================================================
/** Direction 0, 1 or 2 of the workspace's frame: its axes where it has them, completed to a frame. */
Vec3 frameDirection (const InflexionNode& workspace, int index) noexcept;

/** The plane perpendicular to frame direction 1, on which free moves and the Axis tool aim. */
SliceFrame frameSlice (const InflexionNode& workspace) noexcept;

/** Moves the pivot to the point (the centre in an empty workspace); with keepScreen the pan
    changes so that nothing on screen moves. */
void setPivot (Camera& camera, int viewWidth, int viewHeight, const InflexionNode& workspace,
               const juce::String& anchorId, bool keepScreen, Vec3 point) noexcept;

/** Moves the pivot onto the selected child inflexion, or the centre, keeping the picture still. */
void anchorPivotOnSelection (Camera& camera, int viewWidth, int viewHeight, const WorkspaceContents& contents);

//==============================================================================
/** The child inflexion whose ball the pointer ray enters first, or an empty id. */
juce::String pickInflexion (const CameraView& view, const WorkspaceContents& contents, juce::Point<double> point);

struct AxisPick
{
    const Axis* axis = nullptr;
    /** Workspace units from the centre along the axis, -12 to 12. */
    double coordinate = 0.0;
};

/** The workspace axis within 9 px of the point; the nearer one to the viewer on a tie. */
AxisPick pickAxis (const CameraView& view, const InflexionNode& workspace, juce::Point<double> point) noexcept;

/** The workspace edge within 9 px of the point; the nearer one to the viewer on a tie. */
const Edge* pickEdge (const CameraView& view, const WorkspaceContents& contents, juce::Point<double> point);

} // namespace quenbarrow
