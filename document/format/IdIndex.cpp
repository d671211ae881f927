/*
 * Looks up ids by hashing each one once with a per-process seed and keeping its text pointer, hash
 * and position in parallel arrays, indexed by entry number. Slots hold only a 32-bit tag and an
 * entry number, and collisions are resolved by linear probing. Lookups compare the tag, then the
 * full hash, then the text. The table doubles and re-places every entry from the stored hashes, so
 * at most half the slots are ever full.
 */
#include "IdIndex.h"

#include <cstring>
#include <random>

namespace quenbarrow
{

namespace
{
    std::uint64_t processSeed()
    {
        // Drawn once per process, so an id hashes the same way for the whole run.
        static const auto seed = []
        {
            std::random_device device;
            return ((std::uint64_t) device() << 32) ^ device();
        }();
        return seed;
    }

    inline std::uint64_t mix (std::uint64_t h) noexcept
    {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        return h ^ (h >> 33);
    }

    inline std::uint32_t tagOf (std::uint64_t hash) noexcept
    {
        return (std::uint32_t) (hash >> 32);
    }
} // namespace

IdIndex::IdIndex (std::size_t expectedCount)
{
    std::size_t capacity = 16;
    // The capacity is a power of two of at least twice expectedCount, so that hash & mask picks a
    // slot; 100 expected ids give 256 slots.
    while (capacity < 2 * expectedCount)
        capacity *= 2;
    slots.resize (capacity);
    mask = capacity - 1;
    texts.reserve (expectedCount);
    hashes.reserve (expectedCount);
    positions.reserve (expectedCount);
}

IdIndex::Key IdIndex::keyOf (const juce::String& id) noexcept
{
    auto* text = id.toRawUTF8();
    const auto size = std::strlen (text);
    auto h = processSeed() ^ (size * 0x9e3779b97f4a7c15ull);
    std::size_t i = 0;
    // Hashes 8 bytes at a time. A 13-byte id mixes one chunk here and a 5-byte tail, zero-padded,
    // below.
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t chunk;
        std::memcpy (&chunk, text + i, 8);
        h = mix (h ^ chunk);
    }
    std::uint64_t tail = 0;
    std::memcpy (&tail, text + i, size - i);
    return { text, mix (h ^ tail) };
}

std::uint32_t IdIndex::findEntry (const Key& key) const noexcept
{
    const auto tag = tagOf (key.hash);
    // This stops at the first empty slot, and one always exists because the table is kept at most
    // half full.
    for (auto slot = key.hash & mask; slots[slot].entry != none; slot = (slot + 1) & mask)
    {
        const auto entry = slots[slot].entry;
        if (slots[slot].tag == tag && hashes[entry] == key.hash && std::strcmp (texts[entry], key.text) == 0)
            return entry;
    }
    return none;
}

void IdIndex::place (std::uint64_t hash, std::uint32_t entry) noexcept
{
    auto slot = hash & mask;
    while (slots[slot].entry != none)
        slot = (slot + 1) & mask;
    slots[slot] = { tagOf (hash), entry };
}

void IdIndex::grow()
{
    // Rebuilds from the stored hashes without rehashing any text.
    slots.assign (2 * slots.size(), {});
    mask = slots.size() - 1;
    for (std::uint32_t entry = 0; entry < hashes.size(); ++entry)
        place (hashes[entry], entry);
}

void IdIndex::add (const juce::String& id, std::uint32_t position)
{
    // Sixteen slots hold eight entries, and the ninth doubles the table to 32 before it is placed.
    if (2 * (texts.size() + 1) > slots.size())
        grow();
    const auto key = keyOf (id);
    const auto entry = (std::uint32_t) texts.size();
    texts.push_back (key.text);
    hashes.push_back (key.hash);
    positions.push_back (position);
    place (key.hash, entry);
}

bool IdIndex::insert (const juce::String& id, std::uint32_t position)
{
    if (findEntry (keyOf (id)) != none)
        return false;
    add (id, position);
    return true;
}

std::uint32_t IdIndex::find (const juce::String& id) const noexcept
{
    const auto entry = findEntry (keyOf (id));
    return entry == none ? none : positions[entry];
}

} // namespace quenbarrow
