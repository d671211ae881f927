/*
 * Builds the document shared by the edit, sidebar and shell benchmarks through the same Document
 * calls the application uses, and throws at the first step the document rejects. The first 200
 * free inflexions at the root serve as rooms. Each of the first 61 gets 300 inflexions, the next
 * holds a 200-deep chain, the next two axes with 200 small linked inflexions and 100 free ones,
 * and the next a 1,000-inflexion tree to mirror. The ids the benchmarks need are kept in the
 * members set at the end of each stage.
 */
#include "LargeDocument.h"

#include <cmath>
#include <stdexcept>

namespace quenbarrow::bench
{
namespace
{
    constexpr int roomsOfInflexions = 61;
    constexpr int inflexionsPerRoom = 300;
    constexpr int rootChildren = 200;
    constexpr int deepBranchLength = 200;
    constexpr int linkedOnTurningAxis = 200;
    constexpr int mirroredChildren = 9;
    constexpr int mirroredGrandchildren = 110; // per child: 1 + 9 + 990 = 1,000 in the mirrored tree

    /** Grid points 1 apart for spheres of radius 0.45, first those nearest the centre's plane. */
    std::vector<Vec3> gridPoints (std::size_t count, double minimumAbsZ = 0.0)
    {
        std::vector<Vec3> points;
        for (int z : { 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9 })
            for (int y = -10; y <= 10; ++y)
                for (int x = -10; x <= 10; ++x)
                {
                    const Vec3 p{ double (x), double (y), double (z) };
                    if (std::abs (p.z) >= minimumAbsZ && isValidPlacement (0.45, p))
                        points.push_back (p);
                    // Checked after every candidate, so exactly count points come back; running
                    // out of planes throws instead of returning fewer.
                    if (points.size() == count)
                        return points;
                }
        throw std::runtime_error ("not enough grid points");
    }

    void fillWithFreeInflexions (Document& document, std::size_t count, double minimumAbsZ = 0.0)
    {
        for (auto& p : gridPoints (count, minimumAbsZ))
            require (document.createInflexion ({}, 0.0, p), "a free inflexion");
    }
} // namespace

// Every build step goes through this, so a rejected edit stops the benchmark rather than measuring
// a half-built document.
void require (bool accepted, const char* what)
{
    if (!accepted)
        throw std::runtime_error (std::string ("building the benchmark document failed: ") + what);
}

// Returning the id lets a creation be nested inside the call that uses it, as the deep branch does
// with enter.
juce::String require (juce::String id, const char* what)
{
    require (id.isNotEmpty(), what);
    return id;
}

LargeDocument::LargeDocument()
{
    const auto root = document.rootId();
    fillWithFreeInflexions (document, rootChildren);
    // A copy of the root's child list at this point, that is, the 200 inflexions just made, in
    // creation order.
    const auto roomIds = document.currentWorkspaceNode().children;

    for (int room = 0; room < roomsOfInflexions; ++room)
    {
        require (document.enter (roomIds[(std::size_t)room]), "entering a room");
        fillWithFreeInflexions (document, inflexionsPerRoom);
        // Entering the root by id brings the document back from any depth, which the loop relies
        // on before entering the next room.
        require (document.enter (root), "back to the root");
    }
    busyRoom = roomIds[0];
    edited = document.nodes().at (busyRoom).children[150];
    editedHome = document.nodes().at (edited).position;

    // A deep branch: each inflexion holds the next.
    require (document.enter (roomIds[(std::size_t)roomsOfInflexions]), "entering the deep branch");
    for (int depth = 0; depth < deepBranchLength; ++depth)
        require (document.enter (require (document.createInflexion ({}, 0.0, {}), "a deep inflexion")), "going deeper");
    require (document.enter (root), "back from the deep branch");

    turningRoom = roomIds[(std::size_t)roomsOfInflexions + 1];
    require (document.enter (turningRoom), "entering the turning room");
    turningAxis = require (document.createAxis ({ 1.0, 0.0, 0.0 }), "the turning axis");
    require (document.createAxis ({ 0.0, 0.0, 1.0 }), "a second axis");
    // New inflexions come at radius 0.45: each is made just above the axis, shrunk, then linked
    // down onto it, 0.1155 from the last.
    for (int i = 0; i < linkedOnTurningAxis; ++i)
    {
        // Spaced 0.1155 apart: i = 0 gives x = -11.49225 and i = 199 gives x = 11.49225.
        const auto x = 11.55 * (-0.995 + 0.01 * i);
        const auto id = require (document.createInflexion ({}, 0.0, { x, 0.0, 0.6 }), "a future linked one");
        require (document.setRadius (id, 0.05), "shrinking it");
        require (document.linkAxis (id, turningAxis), "linking it");
    }
    // Only planes with |z| of at least 1 are used, which keeps the free inflexions off the z = 0
    // plane.
    fillWithFreeInflexions (document, 100, 1.0);
    require (document.enter (root), "back from the turning room");

    mirrorRoom = roomIds[(std::size_t)roomsOfInflexions + 2];
    require (document.enter (mirrorRoom), "entering the mirror room");
    const auto mirrorAxisId = require (document.createAxis ({ 1.0, 0.0, 0.0 }), "the mirror axis");
    mirroredMember = require (document.createInflexion (mirrorAxisId, 0.5, { 5.775, 0.0, 0.0 }), "the member");
    require (document.enter (mirroredMember), "entering the member");
    require (document.createAxis ({ 0.0, 1.0, 0.0 }), "an axis in the member");
    fillWithFreeInflexions (document, mirroredChildren);
    const auto children = document.currentWorkspaceNode().children;
    // The member's first two children are joined, so the mirror also has an edge to copy.
    require (document.createEdge (children[0], children[1]), "an edge in the member");
    for (auto& child : children)
    {
        require (document.enter (child), "entering a mirrored child");
        require (document.createAxis ({ 0.0, 0.0, 1.0 }), "an axis in a mirrored child");
        fillWithFreeInflexions (document, mirroredGrandchildren);
        require (document.enter (mirroredMember), "back to the member");
    }
    require (document.enter (root), "back from the mirror room");
}

} // namespace quenbarrow::bench
