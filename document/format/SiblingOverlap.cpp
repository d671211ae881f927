/*
 * Decides whether any two sibling spheres overlap, stopping at the first overlapping pair. Up to
 * 32 spheres are compared pair by pair; larger sets go through a stack of hashed grids, one for
 * each power-of-two cell size, all sharing one CellTable whose keys hold the level and three cell
 * indices. The spheres in each cell form a linked list: the table holds the latest sphere put in
 * the cell and nextInCell leads to the one before it. Spheres are taken from the largest level
 * down, and each is checked against the filled grids at its own level and above before it goes
 * into its own grid.
 */
#include "SiblingOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace quenbarrow
{

namespace
{
    // At 32 spheres the pairwise test makes 496 comparisons.
    constexpr std::size_t pairwiseLimit = 32; // below this, comparing all pairs is cheaper
    // Level 0 cells are twice minimumRadius, the diameter of the smallest sphere allowed.
    constexpr double smallestCell = 2.0 * geometry::minimumRadius;
    // Cells run from smallestCell up to 2^15 times it, so a level fits in the four top bits of a
    // key and in filledLevels' bit mask.
    constexpr int levelCount = 16;
    // Indices are clamped to ±2^19 and then shifted up by it, so each one fits the 20 bits that
    // cellKey gives it.
    constexpr std::int64_t cellIndexBias = std::int64_t{ 1 } << 19;

    int levelFor (double radius) noexcept
    {
        int level = 0;
        // Picks the smallest level whose cell is at least the sphere's diameter: a radius of 3
        // times minimumRadius has diameter 6 times it, and cells of 2, 4 and 8 times it give level
        // 2.
        while (level < levelCount - 1 && std::ldexp (smallestCell, level) < 2.0 * radius)
            ++level;
        return level;
    }

    std::uint64_t cellIndex (double coordinate, double cell) noexcept
    {
        // floor keeps negative coordinates in the lower cell, so -0.5 with a cell of 1 gives -1,
        // not 0; the clamp keeps extreme values inside the integer cast and the 20-bit field.
        const auto index =
            std::clamp (std::floor (coordinate / cell), (double) -cellIndexBias, (double) (cellIndexBias - 1));
        return (std::uint64_t) ((std::int64_t) index + cellIndexBias);
    }

    std::uint64_t cellKey (int level, std::uint64_t x, std::uint64_t y, std::uint64_t z) noexcept
    {
        // The level takes bits 60 and up, x bits 40 to 59, y bits 20 to 39 and z bits 0 to 19, so
        // different cells or levels give different keys.
        return ((std::uint64_t) level << 60) | (x << 40) | (y << 20) | z;
    }

    /** Cell key to the last sphere put in that cell, open addressing with linear probing. */
    class CellTable
    {
    public:
        static constexpr std::uint32_t empty = ~std::uint32_t{ 0 };

        explicit CellTable (std::size_t count)
        {
            // The capacity is a power of two, at least 16 and at least twice the count: 48 spheres
            // give 128 slots. Each push fills at most one slot, so the table stays at most half
            // full and every probe loop reaches a free slot.
            std::size_t capacity = 16;
            while (capacity < 2 * count)
                capacity *= 2;
            slots.resize (capacity);
            mask = capacity - 1;
        }

        std::uint32_t find (std::uint64_t key) const noexcept
        {
            // Probes from the hashed slot until it finds the key or a free slot; a free slot means
            // no sphere is in that cell yet.
            for (auto slot = hash (key) & mask; slots[slot].head != empty; slot = (slot + 1) & mask)
                if (slots[slot].key == key)
                    return slots[slot].head;
            return empty;
        }

        /** Makes sphere the head of its cell and returns the previous head (or empty). */
        std::uint32_t push (std::uint64_t key, std::uint32_t sphere) noexcept
        {
            auto slot = hash (key) & mask;
            // A key already present keeps its slot, and only its head changes.
            for (; slots[slot].head != empty; slot = (slot + 1) & mask)
                if (slots[slot].key == key)
                    return std::exchange (slots[slot].head, sphere);
            slots[slot] = { key, sphere };
            return empty;
        }

    private:
        static std::uint64_t hash (std::uint64_t key) noexcept
        {
            // Mixes the high bits into the low ones, because mask keeps only the low bits while
            // the level and x fields sit high.
            key ^= key >> 31;
            key *= 0x9e3779b97f4a7c15ull;
            return key ^ (key >> 29);
        }

        struct Slot
        {
            std::uint64_t key = 0;
            // A head of empty marks a free slot, so sphere indices must stay below that value.
            std::uint32_t head = empty;
        };
        std::vector<Slot> slots;
        std::size_t mask = 0;
    };

    bool pairwiseOverlap (const std::vector<SiblingSphere>& spheres, std::size_t& comparisons) noexcept
    {
        // With j < i each unordered pair is visited once, n(n-1)/2 in all.
        for (std::size_t i = 0; i < spheres.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
            {
                ++comparisons;
                if (spheresOverlap (spheres[i].centre, spheres[i].radius, spheres[j].centre, spheres[j].radius))
                    return true;
            }
        return false;
    }

    bool gridOverlap (const std::vector<SiblingSphere>& spheres, std::size_t& compared)
    {
        std::vector<int> levels (spheres.size());
        for (std::size_t i = 0; i < spheres.size(); ++i)
            levels[i] = levelFor (spheres[i].radius);

        std::vector<std::uint32_t> order (spheres.size());
        std::iota (order.begin(), order.end(), 0u);
        // Sorts by descending level so that larger spheres go in first, ties keeping input order;
        // each pair is then compared once, when the later of the two looks into the earlier one's
        // grid, whose level is at least its own.
        std::stable_sort (order.begin(), order.end(), [&] (auto a, auto b) { return levels[a] > levels[b]; });

        constexpr std::uint32_t noSphere = CellTable::empty;
        CellTable firstInCell (spheres.size());
        std::vector<std::uint32_t> nextInCell (spheres.size(), noSphere);
        // Bit n is set once a sphere has gone into level n, so empty levels are skipped without
        // probing.
        std::uint32_t filledLevels = 0;

        for (auto index : order)
        {
            auto& sphere = spheres[index];
            const auto level = levels[index];

            // Grids below this sphere's level are still empty here; their spheres come later and
            // find this one.
            for (int gridLevel = level; gridLevel < levelCount; ++gridLevel)
            {
                if ((filledLevels & (1u << gridLevel)) == 0)
                    continue;

                // Spheres in this grid are at most half a cell in radius, so only the cells
                // within this sphere's radius plus half a cell (and a hair for rounding) can
                // hold one that overlaps it: two or three cells along each axis, not always three.
                const auto cell = std::ldexp (smallestCell, gridLevel);
                const auto reach = (sphere.radius + 0.5 * cell) * (1.0 + 1e-9);
                const auto c = sphere.centre;
                // The indices are unsigned and clamped below 2^20, so ++x cannot wrap past the
                // upper bound.
                for (auto x = cellIndex (c.x - reach, cell); x <= cellIndex (c.x + reach, cell); ++x)
                    for (auto y = cellIndex (c.y - reach, cell); y <= cellIndex (c.y + reach, cell); ++y)
                        for (auto z = cellIndex (c.z - reach, cell); z <= cellIndex (c.z + reach, cell); ++z)
                            for (auto other = firstInCell.find (cellKey (gridLevel, x, y, z)); other != noSphere;
                                 other = nextInCell[other])
                            {
                                // Counts sphere pairs actually compared, not cells visited.
                                ++compared;
                                if (spheresOverlap (c, sphere.radius, spheres[other].centre, spheres[other].radius))
                                    return true;
                            }
            }

            // The sphere goes into its grid only after its checks, so it is never compared with
            // itself.
            const auto cell = std::ldexp (smallestCell, level);
            // The cell's previous head becomes this sphere's next, putting it at the front of the
            // cell's list.
            nextInCell[index] =
                firstInCell.push (cellKey (level, cellIndex (sphere.centre.x, cell), cellIndex (sphere.centre.y, cell),
                                           cellIndex (sphere.centre.z, cell)),
                                  index);
            filledLevels |= 1u << level;
        }
        return false;
    }
} // namespace

bool anySpheresOverlap (const std::vector<SiblingSphere>& spheres, std::size_t* comparisons)
{
    std::size_t compared = 0;
    const auto overlap =
        spheres.size() <= pairwiseLimit ? pairwiseOverlap (spheres, compared) : gridOverlap (spheres, compared);
    // A null pointer skips the report.
    if (comparisons != nullptr)
        *comparisons = compared;
    return overlap;
}

} // namespace quenbarrow
