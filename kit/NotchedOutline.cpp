/*
 * Builds the outline of a tool bar with notches bitten into its edges, then turns it into a
 * rounded path. buildNotchedOutline walks the rectangle's four edges clockwise and, on each edge,
 * emits that edge's cut-outs in travel order as four vertices apiece, tagging every vertex with a
 * kind. makeRoundedOutlinePath gives each vertex a radius from the style according to its kind. It
 * then shrinks neighbouring radii until their arcs fit and joins the straight runs through cubic
 * corners into one closed path.
 */
#include "NotchedOutline.h"

#include <algorithm>

namespace
{
// Points closer than this count as one vertex, so shared edge ends and a notch flush with a corner
// add no zero-length segment.
constexpr float sameVertexDistance = 0.001f;
// Tolerance for recognising a kind-0 vertex as one of the bounding box's corners.
constexpr float cornerMatchDistance = 0.5f;
constexpr int maximumFittingPasses = 8;
// Control-point distance, as a fraction of the radius, of the usual cubic approximation of a
// quarter circle; the outline's corners are all right angles, so the arcs come out near-circular.
constexpr float bezierCircleFactor = 0.5522848f;

// One side of the rectangle: its travel from start to end, the unit normal pointing into the
// rectangle (the way a notch floor lies), and the cut-out bandSide it collects.
struct OutlineEdge
{
    juce::Point<float> start, end, inwardNormal;
    int bandSide;
};

// Negative style radii count as 0. A kind-0 vertex is rounded only if it lies within 0.5 of a box
// corner whose bit is set in cornerMask, in the order top-left, top-right, bottom-right,
// bottom-left. Otherwise it stays sharp, as does any kind number above 4.
float radiusOf (const OutlineVertex& vertex, const OutlineStyle& style, juce::Rectangle<float> box)
{
    switch (vertex.kind)
    {
        case 0:
        {
            const juce::Point<float> corners[] = { box.getTopLeft(), box.getTopRight(), box.getBottomRight(),
                                                   box.getBottomLeft() };
            for (int i = 0; i < 4; ++i)
            {
                const auto& corner = corners[i];
                if (std::abs (vertex.position.x - corner.x) <= cornerMatchDistance &&
                    std::abs (vertex.position.y - corner.y) <= cornerMatchDistance)
                    return (style.cornerMask & (1 << i)) != 0 ? std::max (0.0f, style.rectangleCornerRadius) : 0.0f;
            }
            return 0.0f;
        }
        case 1:
            return std::max (0.0f, style.lowMouthRadius);
        case 2:
            return std::max (0.0f, style.highMouthRadius);
        case 3:
            return std::max (0.0f, style.lowFloorRadius);
        case 4:
            return std::max (0.0f, style.highFloorRadius);
        default:
            return 0.0f;
    }
}
} // namespace

void appendOutlineVertex (std::vector<OutlineVertex>& vertices, int kind, juce::Point<float> position)
{
    // The earlier vertex and its kind win: a notch starting exactly at the top-left corner puts
    // its low mouth on the corner's point, so the mouth is dropped and the corner keeps the
    // rectangle radius.
    if (!vertices.empty() && vertices.back().position.getDistanceFrom (position) <= sameVertexDistance)
        return;
    vertices.push_back ({ position, kind });
}

std::vector<OutlineVertex> buildNotchedOutline (const std::vector<NotchCutout>& cutouts, bool includeFramed,
                                                juce::Rectangle<float> rectangle)
{
    const auto x = rectangle.getX(), y = rectangle.getY();
    const auto right = rectangle.getRight(), bottom = rectangle.getBottom();
    // Clockwise on screen with y down: the top edge left to right, the right edge downward, the
    // bottom edge right to left, the left edge upward; the bandSide numbers follow NotchCutout.
    const OutlineEdge edges[] = {
        { { x, y }, { right, y }, { 0.0f, 1.0f }, 1 },
        { { right, y }, { right, bottom }, { -1.0f, 0.0f }, 2 },
        { { right, bottom }, { x, bottom }, { 0.0f, -1.0f }, 3 },
        { { x, bottom }, { x, y }, { 1.0f, 0.0f }, 0 },
    };

    std::vector<OutlineVertex> vertices;
    for (const auto& edge : edges)
    {
        // Only cut-outs on this edge with positive width and height are kept, and framed ones only
        // when includeFramed is set.
        std::vector<const NotchCutout*> onEdge;
        for (const auto& cutout : cutouts)
            if (cutout.bandSide == edge.bandSide && cutout.area.getWidth() > 0.0f && cutout.area.getHeight() > 0.0f &&
                (includeFramed || !cutout.framed))
                onEdge.push_back (&cutout);

        appendOutlineVertex (vertices, 0, edge.start);

        const auto delta = edge.end - edge.start;
        const auto horizontal = std::abs (delta.x) > std::abs (delta.y);
        const auto forwards = horizontal ? delta.x > 0.0f : delta.y > 0.0f;
        const auto key = [horizontal] (const NotchCutout* c) { return horizontal ? c->area.getX() : c->area.getY(); };
        // Sorted by the cut-out's low coordinate in the direction of travel, so on the bottom and
        // left edges the highest comes first; stable_sort keeps input order for equal starts.
        std::stable_sort (onEdge.begin(), onEdge.end(),
                          [&] (const NotchCutout* a, const NotchCutout* b)
                          { return forwards ? key (a) < key (b) : key (b) < key (a); });

        for (const auto* cutout : onEdge)
        {
            const auto& area = cutout->area;
            const auto low = horizontal ? area.getX() : area.getY();
            const auto high = horizontal ? area.getRight() : area.getBottom();
            // The depth is the cut-out's extent across the edge; its position across is not used,
            // and the mouth always sits on the edge line. Example: on a top edge at y 0, area (10,
            // 4, 20, 6) gives mouths at (10, 0) and (30, 0) and floors at (10, 6) and (30, 6).
            const auto depth = horizontal ? area.getHeight() : area.getWidth();
            const auto onLine = [&] (float along) {
                return horizontal ? juce::Point<float> (along, edge.start.y) : juce::Point<float> (edge.start.x, along);
            };

            const auto lowMouth = onLine (low), highMouth = onLine (high);
            const auto lowFloor = lowMouth + edge.inwardNormal * depth;
            const auto highFloor = highMouth + edge.inwardNormal * depth;

            if (forwards)
            {
                appendOutlineVertex (vertices, 1, lowMouth);
                appendOutlineVertex (vertices, 3, lowFloor);
                appendOutlineVertex (vertices, 4, highFloor);
                appendOutlineVertex (vertices, 2, highMouth);
            }
            else
            {
                // Travelling backwards meets the high side first, so the order reverses to keep
                // the vertices running in one direction.
                appendOutlineVertex (vertices, 2, highMouth);
                appendOutlineVertex (vertices, 4, highFloor);
                appendOutlineVertex (vertices, 3, lowFloor);
                appendOutlineVertex (vertices, 1, lowMouth);
            }
        }

        appendOutlineVertex (vertices, 0, edge.end);
    }

    // The last edge ends where the first began, so that closing duplicate is removed; the path
    // closes itself.
    if (vertices.size() > 1 &&
        vertices.back().position.getDistanceFrom (vertices.front().position) <= sameVertexDistance)
        vertices.pop_back();

    return vertices;
}

juce::Path makeRoundedOutlinePath (const std::vector<OutlineVertex>& vertices, const OutlineStyle& style)
{
    juce::Path path;
    const auto count = vertices.size();
    if (count < 3)
        return path;

    // The vertices' bounding box locates the rectangle corners for radiusOf; when every notch
    // stays inside the rectangle it is the rectangle itself.
    auto left = vertices.front().position.x, right = left;
    auto top = vertices.front().position.y, bottom = top;
    for (const auto& vertex : vertices)
    {
        left = std::min (left, vertex.position.x);
        right = std::max (right, vertex.position.x);
        top = std::min (top, vertex.position.y);
        bottom = std::max (bottom, vertex.position.y);
    }
    const auto box = juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);

    std::vector<float> radii;
    for (const auto& vertex : vertices)
        radii.push_back (radiusOf (vertex, style, box));

    // Shrink neighbouring radii that would overlap until the curves just meet.
    for (int pass = 0; pass < maximumFittingPasses; ++pass)
    {
        // Each consecutive pair, including last with first, whose radii add up to more than their
        // distance is scaled so the sum equals the distance. Example: vertices 10 apart with radii
        // 8 and 6 are scaled by 10/14 to about 5.71 and 4.29. Passes repeat until one changes
        // nothing, at most maximumFittingPasses.
        bool changed = false;
        for (size_t i = 0; i < count; ++i)
        {
            const auto next = (i + 1) % count;
            const auto distance = vertices[i].position.getDistanceFrom (vertices[next].position);
            const auto sum = radii[i] + radii[next];
            if (distance < sum)
            {
                const auto scale = sum > 0.0f ? distance / sum : 0.0f;
                radii[i] *= scale;
                radii[next] *= scale;
                changed = true;
            }
        }
        if (!changed)
            break;
    }

    struct Corner
    {
        juce::Point<float> entry, exit, entryControl, exitControl;
        bool rounded = false;
    };
    std::vector<Corner> corners (count);
    for (size_t i = 0; i < count; ++i)
    {
        const auto point = vertices[i].position;
        const auto previous = vertices[(i + count - 1) % count].position;
        const auto next = vertices[(i + 1) % count].position;
        const auto incoming = point.getDistanceFrom (previous);
        const auto outgoing = next.getDistanceFrom (point);
        auto& corner = corners[i];
        // An unrounded corner enters and leaves at the vertex itself.
        corner.entry = corner.exit = point;

        const auto radius = radii[i];
        // A zero radius or a zero-length neighbouring segment leaves the corner sharp, which also
        // keeps the divisions below from dividing by zero.
        if (radius > 0.0f && incoming > 0.0f && outgoing > 0.0f)
        {
            const auto u = (point - previous) / incoming;
            const auto v = (next - point) / outgoing;
            corner.rounded = true;
            // u and v are the unit directions in and out; the arc starts radius before the vertex
            // and ends radius after it, with each control point pulled back toward the vertex.
            corner.entry = point - u * radius;
            corner.exit = point + v * radius;
            corner.entryControl = corner.entry + u * (bezierCircleFactor * radius);
            corner.exitControl = corner.exit - v * (bezierCircleFactor * radius);
        }
    }

    // Starts at corner 0's entry; each step draws that corner's arc and then the straight run to
    // the next corner's entry, the last run leading back to the start.
    path.startNewSubPath (corners.front().entry);
    for (size_t i = 0; i < count; ++i)
    {
        const auto& corner = corners[i];
        if (corner.rounded)
            path.cubicTo (corner.entryControl, corner.exitControl, corner.exit);
        path.lineTo (corners[(i + 1) % count].entry);
    }
    path.closeSubPath();
    return path;
}
