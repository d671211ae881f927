#include "ScenePacking.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <utility>

namespace quenbarrow
{

namespace
{
    /** The upper half of a depth's ordered bits and the triangle's index. */
    struct SortEntry
    {
        std::uint32_t high;
        std::uint32_t index;
    };

    /** Memory kept from one build to the next, one set per thread (builds run on the message
        thread only). */
    struct BuildScratch
    {
        MeshBuilder::Storage mesh;
        std::vector<SortEntry> order, spare;
    };

    BuildScratch& scratch()
    {
        thread_local BuildScratch kept;
        return kept;
    }

    /** The vertex array of a released Scene, kept for the next build. A rebuild then writes
        into memory that is already mapped, instead of faulting in a fresh array of up to tens
        of megabytes and unmapping the old one. The last holder of a Scene may be the render
        thread, hence the lock. */
    class VertexArrayPool
    {
    public:
        std::vector<SceneVertex> take()
        {
            std::vector<SceneVertex> taken;
            {
                const std::lock_guard<std::mutex> guard (lock);
                taken.swap (spare);
            }
            taken.clear();
            return taken;
        }

        /** Keeps the offered array, the latest one, whose size is the likeliest for the next
            build; the array kept before comes back in `offered`, to be freed outside the lock. */
        void giveBack (std::vector<SceneVertex>& offered)
        {
            const std::lock_guard<std::mutex> guard (lock);
            spare.swap (offered);
        }

        static VertexArrayPool& get()
        {
            // Never destroyed: a Scene may be released during static destruction.
            static auto* pool = new VertexArrayPool();
            return *pool;
        }

    private:
        std::mutex lock;
        std::vector<SceneVertex> spare;
    };

    void releaseScene (Scene* scene)
    {
        VertexArrayPool::get().giveBack (scene->vertices);
        delete scene;
    }

    /** Unsigned bits that order as the depths do. Equal depths give equal bits (the two zeros
        included), and an undefined depth, which has no place on screen, sorts first. */
    std::uint64_t orderedBits (double depth) noexcept
    {
        if (std::isnan (depth))
            depth = -std::numeric_limits<double>::infinity();
        if (depth == 0.0)
            depth = 0.0;
        std::uint64_t bits;
        std::memcpy (&bits, &depth, sizeof (bits));
        constexpr auto signBit = std::uint64_t (1) << 63;
        return (bits & signBit) != 0 ? ~bits : bits | signBit;
    }

    /** A least-significant-digit radix sort on the upper halves: stable, so entries with
        equal upper halves keep their order. */
    void radixSortHigh (std::vector<SortEntry>& entries, std::vector<SortEntry>& spare)
    {
        constexpr int digitBits = 11, digits = 3, buckets = 1 << digitBits;
        const auto n = entries.size();
        std::vector<std::uint32_t> counts ((std::size_t) (digits * buckets), 0);
        for (auto& entry : entries)
            for (int d = 0; d < digits; ++d)
                ++counts[(std::size_t) (d * buckets) + ((entry.high >> (d * digitBits)) & (buckets - 1))];

        spare.resize (n);
        for (int d = 0; d < digits; ++d)
        {
            auto* count = counts.data() + d * buckets;
            const auto shift = d * digitBits;
            if (count[(entries.front().high >> shift) & (buckets - 1)] == n)
                continue; // every key has this digit

            std::uint32_t sum = 0;
            for (int b = 0; b < buckets; ++b)
                sum += std::exchange (count[b], sum);
            for (auto& entry : entries)
                spare[count[(entry.high >> shift) & (buckets - 1)]++] = entry;
            entries.swap (spare);
        }
    }

    /** Sorts by depth, stably: first by the upper 32 bits of the ordered depth, which moves
        8-byte entries, then each run of equal upper halves by the whole depth. */
    void sortByDepth (std::vector<SortEntry>& entries, std::vector<SortEntry>& spare, const std::vector<double>& depths)
    {
        if (entries.size() < 2)
            return;
        radixSortHigh (entries, spare);

        auto fullKey = [&depths] (const SortEntry& e) { return orderedBits (depths[e.index]); };
        for (auto run = entries.begin(); run != entries.end();)
        {
            auto runEnd = std::find_if (run + 1, entries.end(),
                                        [high = run->high] (const SortEntry& e) { return e.high != high; });
            // Runs are short but for coincident geometry; an insertion sort keeps equal keys in order.
            if (runEnd - run > 256)
            {
                std::stable_sort (run, runEnd,
                                  [&fullKey] (const SortEntry& a, const SortEntry& b)
                                  { return fullKey (a) < fullKey (b); });
                run = runEnd;
                continue;
            }
            for (auto i = run + 1; i < runEnd; ++i)
            {
                const auto moving = *i;
                const auto key = fullKey (moving);
                auto j = i;
                for (; j != run && fullKey (*(j - 1)) > key; --j)
                    *j = *(j - 1);
                *j = moving;
            }
            run = runEnd;
        }
    }

} // namespace

MeshBuilder::Storage borrowMeshStorage()
{
    return std::move (scratch().mesh);
}

void returnMeshStorage (MeshBuilder::Storage storage)
{
    // After a much smaller build, the memory of an earlier large one is given back.
    const auto used = storage.triangles.size();
    if (storage.triangles.capacity() > 4 * used + 16384)
        storage = {};
    scratch().mesh = std::move (storage);
}

std::shared_ptr<Scene> makeScene()
{
    return std::shared_ptr<Scene> (new Scene(), releaseScene);
}

std::vector<SceneVertex> packBackToFront (const MeshBuilder& builder)
{
    const auto& triangles = builder.getTriangles();
    const auto& depths = builder.getDepths();
    auto& order = scratch().order;
    order.resize (triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i)
        order[i] = { (std::uint32_t) (orderedBits (depths[i]) >> 32), (std::uint32_t)i };
    sortByDepth (order, scratch().spare, depths);

    // Sorting (key, index) pairs and gathering moves each 140-byte triangle once; the gather
    // reads them in scattered order, so the next few are fetched ahead.
    constexpr std::size_t lookAhead = 8;
    auto vertices = VertexArrayPool::get().take();
    vertices.reserve (triangles.size() * 3);
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        if (k + lookAhead < order.size())
        {
            const auto* ahead = reinterpret_cast<const char*> (&triangles[order[k + lookAhead].index]);
            __builtin_prefetch (ahead);
            __builtin_prefetch (ahead + 64);
            __builtin_prefetch (ahead + sizeof (SceneTriangle) - 1);
        }
        const auto& triangle = triangles[order[k].index];
        vertices.push_back (triangle.vertices[0]);
        vertices.push_back (triangle.vertices[1]);
        vertices.push_back (triangle.vertices[2]);
    }
    return vertices;
}

} // namespace quenbarrow
