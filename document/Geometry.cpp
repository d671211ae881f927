/*
 * Axis and placement geometry for inflexions. spanOf turns an axis's gamut, warp and bias into a
 * positive reach, a negative reach and a clamped centre along its direction. axisPoint maps a
 * scalar in [-1, 1] onto that segment, and projectToAxis inverts the mapping. The placement check
 * confines a sphere to the workspace, and the sibling checks compare candidate spheres against a
 * parent's children, looked up in the NodeMap, while skipping the children those candidates
 * replace.
 */
#include "Geometry.h"

#include <algorithm>
#include <cmath>

namespace quenbarrow
{

namespace
{
    // Distances along the axis direction: the segment runs from -negative to positive, and centre
    // is where scalar 0 lands.
    struct AxisSpan
    {
        double positive; // P
        double negative; // N
        double centre;   // c
    };

    AxisSpan spanOf (const Axis& axis) noexcept
    {
        const auto span = geometry::axisHalfLength * axis.gamut;
        // Warp shortens one side only: with gamut 1, warp 0.5 keeps positive at 11.55 and makes
        // negative 5.775, while warp -0.5 does the reverse.
        const auto p = (1.0 + std::min (0.0, axis.warp)) * span;
        const auto n = (1.0 - std::max (0.0, axis.warp)) * span;
        auto c = geometry::axisHalfLength * axis.bias * axis.gamut;
        // The centre is clamped into [-negative, positive] so neither half of the segment gets a
        // negative length.
        c = std::max (c, -n);
        c = std::min (c, p);
        return { p, n, c };
    }
} // namespace

bool isValidPlacement (double radius, Vec3 position) noexcept
{
    if (! isFinite (position) || ! std::isfinite (radius))
        return false;
    if (radius < geometry::minimumRadius || radius > geometry::workspaceRadius)
        return false;
    return std::sqrt (lengthSquared (position)) + radius <= geometry::containmentBound;
}

bool normaliseVector (Vec3& out, Vec3 v) noexcept
{
    if (! isFinite (v))
        return false;
    // Scaling by the largest component first keeps the squared length from overflowing or
    // underflowing; the scaled length m then lies between 1 and the square root of 3.
    const auto h = std::max ({ std::abs (v.x), std::abs (v.y), std::abs (v.z) });
    if (h == 0.0)
        return false;
    const auto scaled = v * (1.0 / h);
    const auto m = length (scaled);
    // Rejects vectors whose true length h*m is at most shortestNormalisable: for (3e-11, 4e-11,
    // 0), h = 4e-11, m = 1.25 and the bound is 8e-11, so it fails.
    if (h <= geometry::shortestNormalisable / m)
        return false;
    out = scaled * (1.0 / m);
    return true;
}

Vec3 axisPoint (const Axis& axis, double s) noexcept
{
    const auto span = spanOf (axis);
    // Each side is interpolated separately, so s = 1 gives positive, s = -1 gives -negative and s
    // = 0 gives centre; with negative 5.775 and centre 0, s = -0.5 gives -2.8875.
    const auto t = s >= 0.0 ? span.centre + s * (span.positive - span.centre)
                            : span.centre + s * (span.negative + span.centre);
    return axis.direction * t;
}

double projectToAxis (const Axis& axis, Vec3 point) noexcept
{
    const auto span = spanOf (axis);
    const auto q = dot (point, axis.direction) - span.centre;
    // Divides by the half length on the side where q falls, matching axisPoint, so for a unit
    // direction projecting axisPoint(axis, s) gives back s.
    const auto h = q >= 0.0 ? span.positive - span.centre : span.negative + span.centre;
    // A degenerate side maps every point on it to 0 instead of dividing by a near-zero length.
    if (h <= geometry::shortestHalfSpan)
        return 0.0;
    return std::min (std::max (q / h, -1.0), 1.0);
}

bool directionsParallel (Vec3 a, Vec3 b) noexcept
{
    // The cross product's length grows with the lengths of a and b, so the result depends on them
    // and not only on the angle between them.
    return length (cross (a, b)) <= geometry::tolerance;
}

bool spheresOverlap (Vec3 p1, double r1, Vec3 p2, double r2) noexcept
{
    const auto reach = r1 + r2;
    return reach * reach > lengthSquared (p1 - p2);
}

bool InflexionNode::resolveAttachment (const juce::String& attachAxisId, Vec3& out, double attachAxisPosition,
                                       double childRadius, Vec3 requestedPosition) const
{
    // Every input is checked before any geometry, so NaN and out-of-range values fail early; out
    // is written only on success.
    if (! isFinite (requestedPosition) || ! std::isfinite (childRadius) || ! std::isfinite (attachAxisPosition))
        return false;
    if (childRadius < geometry::minimumRadius || childRadius > geometry::workspaceRadius)
        return false;
    if (attachAxisPosition < -1.0 || attachAxisPosition > 1.0)
        return false;

    // Free placement: the position is taken as requested, and the axis scalar must be exactly 0.
    if (attachAxisId.isEmpty())
    {
        if (attachAxisPosition != 0.0 || ! isValidPlacement (childRadius, requestedPosition))
            return false;
        out = requestedPosition;
        return true;
    }

    auto* axis = findAxis (attachAxisId);
    if (axis == nullptr)
        return false;

    // Axis placement: the request must lie within tolerance of the axis point, and the returned
    // position is that axis point, so small drift in the request is snapped away.
    const auto p = axisPoint (*axis, attachAxisPosition);
    if (! isValidPlacement (childRadius, requestedPosition) || ! isValidPlacement (childRadius, p))
        return false;
    // Written as a negated less-than so that a NaN distance also fails.
    if (! (length (requestedPosition - p) < geometry::tolerance))
        return false;
    out = p;
    return true;
}

bool fitsAmongSiblings (const InflexionNode& parent, const NodeMap& nodes, const PlacementCandidate& candidate)
{
    for (auto& childId : parent.children)
    {
        // The candidate's own current record is skipped by id. An empty id skips nothing, which
        // suits a node not yet among the children; nodes.at throws for a child id missing from the
        // map.
        if (candidate.id.isNotEmpty() && childId == candidate.id)
            continue;
        auto& child = nodes.at (childId);
        if (spheresOverlap (child.position, child.radius, candidate.position, candidate.radius))
            return false;
    }
    return true;
}

bool allFitAmongSiblings (const InflexionNode& parent, const NodeMap& nodes, const PlacementCandidate* candidates,
                          std::size_t count)
{
    auto isCandidate = [&] (const juce::String& id)
    {
        for (std::size_t i = 0; i < count; ++i)
            if (candidates[i].id.isNotEmpty() && candidates[i].id == id)
                return true;
        return false;
    };

    // Each candidate is tested against every child that is not itself a candidate, then against
    // the earlier candidates, so each candidate pair is tested once.
    for (std::size_t i = 0; i < count; ++i)
    {
        auto& candidate = candidates[i];
        for (auto& childId : parent.children)
        {
            if (isCandidate (childId))
                continue;
            auto& child = nodes.at (childId);
            if (spheresOverlap (child.position, child.radius, candidate.position, candidate.radius))
                return false;
        }
        for (std::size_t j = 0; j < i; ++j)
            if (spheresOverlap (candidates[j].position, candidates[j].radius, candidate.position, candidate.radius))
                return false;
    }
    return true;
}

} // namespace quenbarrow
