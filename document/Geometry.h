/*
 * Workspace constants, 3D vector arithmetic and the geometry checks used when placing, moving and
 * resizing inflexions; the non-inline functions are implemented in Geometry.cpp.
 */
#pragma once

#include "Records.h"

namespace quenbarrow
{

namespace geometry
{
    // Largest radius a child may take; it is also the radius of the sphere that every child must
    // fit inside.
    inline constexpr double workspaceRadius = 12.0;
    /** 12 plus six units in the last place: the containment bound on |centre| + radius. */
    inline constexpr double containmentBound = 12.00000000000001;
    inline constexpr double minimumRadius = 0.01;
    inline constexpr double axisHalfLength = 11.55;
    // Vectors whose length is at or below this are not normalised.
    inline constexpr double shortestNormalisable = 1e-10;
    // A half length at or below this makes projectToAxis return 0 for points on that side.
    inline constexpr double shortestHalfSpan = 1e-12;
    // Distance used to snap a request onto an axis point, to treat directions as parallel, and to
    // ignore settled edges and tiny axis moves.
    inline constexpr double tolerance = 1e-5;
} // namespace geometry

// A sphere proposed for a child: id names the existing child it would replace, or is empty for a
// new node, in which case no child is skipped.
struct PlacementCandidate
{
    juce::String id;
    Vec3 position;
    double radius = 0.0;
};

inline Vec3 operator+ (Vec3 a, Vec3 b) noexcept { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline Vec3 operator- (Vec3 a, Vec3 b) noexcept { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline Vec3 operator- (Vec3 a) noexcept { return { -a.x, -a.y, -a.z }; }
inline Vec3 operator* (Vec3 a, double s) noexcept { return { a.x * s, a.y * s, a.z * s }; }
inline Vec3 operator* (double s, Vec3 a) noexcept { return a * s; }
inline double dot (Vec3 a, Vec3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross (Vec3 a, Vec3 b) noexcept
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
inline double lengthSquared (Vec3 a) noexcept { return dot (a, a); }
inline double length (Vec3 a) noexcept { return std::sqrt (lengthSquared (a)); }
// False if any component is NaN or infinite.
inline bool isFinite (Vec3 a) noexcept { return std::isfinite (a.x) && std::isfinite (a.y) && std::isfinite (a.z); }

bool isValidPlacement (double radius, Vec3 position) noexcept;
bool normaliseVector (Vec3& out, Vec3 v) noexcept;
Vec3 axisPoint (const Axis& axis, double s) noexcept;
double projectToAxis (const Axis& axis, Vec3 point) noexcept;
bool directionsParallel (Vec3 a, Vec3 b) noexcept;

/** Touching spheres do not overlap; computed without square roots. */
bool spheresOverlap (Vec3 p1, double r1, Vec3 p2, double r2) noexcept;

bool fitsAmongSiblings (const InflexionNode& parent, const NodeMap& nodes, const PlacementCandidate& candidate);
bool allFitAmongSiblings (const InflexionNode& parent, const NodeMap& nodes, const PlacementCandidate* candidates,
                          std::size_t count);

} // namespace quenbarrow
