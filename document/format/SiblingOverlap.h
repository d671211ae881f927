#pragma once

#include "document/Geometry.h"

#include <cstddef>
#include <vector>

namespace quenbarrow
{

struct SiblingSphere
{
    Vec3 centre;
    double radius = 0.0;
};

/** Whether any two of the spheres overlap by the pairwise rule of spheresOverlap (touching is
    allowed). The spheres must be valid placements (finite, radius 0.01 to 12, inside the
    workspace ball).

    Each sphere goes into a grid whose cells are at least its own diameter, one grid per power
    of two of cell size, larger spheres first; a sphere is compared only with the spheres in
    the 27 cells around it in its own grid and in the grids of larger spheres. Everything
    already in a grid is free of overlaps, so each cell holds a bounded number of spheres and
    the work grows linearly with the count, whatever the mix of sizes. When comparisons is
    given, it receives the number of sphere pairs compared. */
bool anySpheresOverlap (const std::vector<SiblingSphere>& spheres, std::size_t* comparisons = nullptr);

} // namespace quenbarrow
