#include "SiblingOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace quenbarrow
{

namespace
{
    constexpr std::size_t pairwiseLimit = 32; // below this, comparing all pairs is cheaper
    constexpr double smallestCell = 2.0 * geometry::minimumRadius;
    constexpr int levelCount = 16;
    constexpr std::int64_t cellIndexBias = std::int64_t{ 1 } << 19;

    int levelFor (double radius) noexcept
    {
        int level = 0;
        while (level < levelCount - 1 && std::ldexp (smallestCell, level) < 2.0 * radius)
            ++level;
        return level;
    }

    std::uint64_t cellIndex (double coordinate, double cell) noexcept
    {
        const auto index =
            std::clamp (std::floor (coordinate / cell), (double)-cellIndexBias, (double)(cellIndexBias - 1));
        return (std::uint64_t) ((std::int64_t)index + cellIndexBias);
    }

    std::uint64_t cellKey (int level, std::uint64_t x, std::uint64_t y, std::uint64_t z) noexcept
    {
        return ((std::uint64_t)level << 60) | (x << 40) | (y << 20) | z;
    }

    bool pairwiseOverlap (const std::vector<SiblingSphere>& spheres, std::size_t& comparisons) noexcept
    {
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
        std::stable_sort (order.begin(), order.end(), [&] (auto a, auto b) { return levels[a] > levels[b]; });

        constexpr std::uint32_t noSphere = ~std::uint32_t{ 0 };
        std::unordered_map<std::uint64_t, std::uint32_t> firstInCell;
        firstInCell.reserve (spheres.size());
        std::vector<std::uint32_t> nextInCell (spheres.size(), noSphere);
        std::uint32_t filledLevels = 0;

        for (auto index : order)
        {
            auto& sphere = spheres[index];
            const auto level = levels[index];

            for (int gridLevel = level; gridLevel < levelCount; ++gridLevel)
            {
                if ((filledLevels & (1u << gridLevel)) == 0)
                    continue;

                const auto cell = std::ldexp (smallestCell, gridLevel);
                const auto x = cellIndex (sphere.centre.x, cell);
                const auto y = cellIndex (sphere.centre.y, cell);
                const auto z = cellIndex (sphere.centre.z, cell);

                for (auto dx : { -1, 0, 1 })
                    for (auto dy : { -1, 0, 1 })
                        for (auto dz : { -1, 0, 1 })
                        {
                            auto found = firstInCell.find (cellKey (gridLevel, x + (std::uint64_t)dx,
                                                                    y + (std::uint64_t)dy, z + (std::uint64_t)dz));
                            if (found == firstInCell.end())
                                continue;
                            for (auto other = found->second; other != noSphere; other = nextInCell[other])
                            {
                                ++compared;
                                if (spheresOverlap (sphere.centre, sphere.radius, spheres[other].centre,
                                                    spheres[other].radius))
                                    return true;
                            }
                        }
            }

            const auto cell = std::ldexp (smallestCell, level);
            auto [slot, inserted] =
                firstInCell.try_emplace (cellKey (level, cellIndex (sphere.centre.x, cell),
                                                  cellIndex (sphere.centre.y, cell), cellIndex (sphere.centre.z, cell)),
                                         index);
            if (!inserted)
            {
                nextInCell[index] = slot->second;
                slot->second = index;
            }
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
    if (comparisons != nullptr)
        *comparisons = compared;
    return overlap;
}

} // namespace quenbarrow
