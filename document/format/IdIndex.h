#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace quenbarrow
{

/** Finds the position of an id among a large set of distinct ids, for the reader and writer,
    which look up every child of every node: an open-addressing hash table of the ids' UTF-8
    text, keyed with a per-process random seed so that no file can be made of colliding ids.
    It points into the strings it was given, which must outlive it unchanged. */
class IdIndex
{
public:
    static constexpr std::uint32_t none = ~std::uint32_t{ 0 };

    explicit IdIndex (std::size_t expectedCount);

    /** Adds an id known not to be in the index yet. */
    void add (const juce::String& id, std::uint32_t position);

    /** Adds the id unless it is there already; false when it was. */
    bool insert (const juce::String& id, std::uint32_t position);

    /** The position given with the id, or none. */
    std::uint32_t find (const juce::String& id) const noexcept;

private:
    struct Slot
    {
        std::uint32_t tag = 0;
        std::uint32_t entry = none;
    };

    struct Key
    {
        const char* text;
        std::uint64_t hash;
    };

    static Key keyOf (const juce::String& id) noexcept;
    std::uint32_t findEntry (const Key& key) const noexcept;
    void place (std::uint64_t hash, std::uint32_t entry) noexcept;
    void grow();

    std::vector<Slot> slots; // small, so that probing stays in cache
    std::vector<const char*> texts;
    std::vector<std::uint64_t> hashes;
    std::vector<std::uint32_t> positions;
    std::size_t mask = 0;
};

} // namespace quenbarrow
