/*
 * Checks the record layer on its own: id generation through makeUniqueId and collectUsedIds, and
 * NodeMap, an ordered map of InflexionNode keyed by id. Copies of a NodeMap share nodes until one
 * side edits or erases them. The random test drives NodeMap and std::map with the same operations
 * and compares their contents and order. It also keeps copies taken along the way, to confirm that
 * later changes never reach them.
 */
#include "document/Records.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace quenbarrow;

namespace
{
// Builds a default node with only the id set, which is enough for the map and id tests.
InflexionNode nodeWithId (const juce::String& id)
{
    InflexionNode node;
    node.id = id;
    return node;
}
} // namespace

TEST (ElementIds, AreVersionFourUuidTextAndUnique)
{
    std::set<juce::String> used;
    // Each new id must be 32 lowercase hex digits, with '4' at index 12 and one of 8, 9, a or b at
    // index 16. These are the version and variant positions of a version-4 UUID written without
    // hyphens. Each id must also be added to the used set exactly once.
    for (int i = 0; i < 500; ++i)
    {
        const auto before = used.size();
        const auto id = makeUniqueId (used);
        ASSERT_EQ (id.length(), 32);
        EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;
        EXPECT_EQ (id[12], '4') << id;
        EXPECT_TRUE (juce::String ("89ab").containsChar (id[16])) << id;
        EXPECT_EQ (used.size(), before + 1);
        EXPECT_EQ (used.count (id), 1u);
    }
}

TEST (ElementIds, CollectsEveryNodeAxisAndEdgeId)
{
    NodeMap nodes;
    auto root = nodeWithId ("r");
    root.axes.push_back ({ "ax" });
    root.edges.push_back ({ "ed", "a", "b" });
    nodes.insert (root);
    nodes.insert (nodeWithId ("a"));
    // Edge endpoints are not collected on their own: a appears only because it is a node, and b is
    // absent.
    EXPECT_EQ (collectUsedIds (nodes), (std::set<juce::String> { "r", "ax", "ed", "a" }));
}

TEST (NodeMap, CopiesAreIndependentAndShareUntouchedNodes)
{
    NodeMap original;
    auto parent = nodeWithId ("p");
    parent.children = { "c" };
    parent.axes.push_back ({ "axis", { 1, 0, 0 } });
    original.insert (parent);
    original.insert (nodeWithId ("c"));

    // The copy shares both nodes at first. edit on p gives the copy its own p, so the original
    // keeps gamut 1.0 and one child, while c stays shared.
    NodeMap copy = original;
    EXPECT_TRUE (copy.sharesNode (original, "p"));

    auto* edited = copy.edit ("p");
    ASSERT_NE (edited, nullptr);
    edited->axes[0].gamut = 0.5;
    edited->children.push_back ("d");

    EXPECT_EQ (original.at ("p").axes[0].gamut, 1.0);
    EXPECT_EQ (original.at ("p").children.size(), 1u);
    EXPECT_EQ (copy.at ("p").children.size(), 2u);
    EXPECT_FALSE (copy.sharesNode (original, "p"));
    EXPECT_TRUE (copy.sharesNode (original, "c"));

    // Erasing from the copy leaves the original's c in place.
    copy.erase ("c");
    EXPECT_TRUE (original.contains ("c"));
    EXPECT_FALSE (copy.contains ("c"));
}

TEST (NodeMap, ErasingANodeLeavesItsChildren)
{
    NodeMap nodes;
    auto parent = nodeWithId ("p");
    parent.children = { "c" };
    nodes.insert (parent);
    auto child = nodeWithId ("c");
    child.parent = "p";
    nodes.insert (child);

    // Erasing does not cascade to children, and a second erase of the same id reports false.
    EXPECT_TRUE (nodes.erase ("p"));
    EXPECT_FALSE (nodes.erase ("p"));
    EXPECT_TRUE (nodes.contains ("c"));
    EXPECT_EQ (nodes.size(), 1u);
}

TEST (NodeMap, OrdersIdsByCodePoint)
{
    NodeMap nodes;
    for (auto id : { juce::String ("b"), juce::String ("Z"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")),
                     juce::String ("a"), juce::String ("aa"), juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")) })
        nodes.insert (nodeWithId (id));

    // Iteration follows code point order: upper-case Z before lower-case a, the prefix a before
    // aa, and the two multi-byte ids after every ASCII id, in the order listed.
    std::vector<juce::String> order;
    for (auto& node : nodes)
        order.push_back (node.id);

    const std::vector<juce::String> expected { "Z", "a", "aa", "b", juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")),
                                               juce::String (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80")) };
    EXPECT_EQ (order, expected);
}

// Random inserts, replacements, edits and erases against std::map, across many chunk splits,
// with snapshots that must never change afterwards.
TEST (NodeMap, BehavesLikeAnOrderedMapUnderRandomChanges)
{
    // The fixed seed keeps the sequence repeatable. Over 20000 steps on 3000 keys, actions 0–4
    // insert (half), 5–6 edit (a fifth) and 7–9 erase.
    std::mt19937 random (1234);
    NodeMap nodes;
    std::map<std::string, double> reference;
    std::vector<std::pair<NodeMap, std::map<std::string, double>>> snapshots;

    for (int step = 0; step < 20000; ++step)
    {
        const auto key = std::to_string (random() % 3000);
        const auto action = random() % 10;
        if (action < 5)
        {
            auto node = nodeWithId (key);
            node.radius = double (step);
            nodes.insert (node);
            reference[key] = node.radius;
        }
        else if (action < 7)
        {
            auto* node = nodes.edit (key);
            // edit returns null exactly when the key is absent from the reference.
            ASSERT_EQ (node != nullptr, reference.count (key) == 1);
            if (node != nullptr)
                reference[key] = node->radius = -double (step);
        }
        else
        {
            EXPECT_EQ (nodes.erase (key), reference.erase (key) == 1);
        }

        // Copies are taken every 2000 steps, starting at step 0, and each must still match its own
        // reference at the end after all later changes.
        if (step % 2000 == 0)
            snapshots.emplace_back (nodes, reference);
    }

    // Checks size, iteration order against std::map's order, and find for every key. For these
    // decimal keys, std::map's byte order equals code point order, so "10" sorts before "2" in
    // both.
    auto matches = [] (const NodeMap& map, const std::map<std::string, double>& expected)
    {
        if (map.size() != expected.size())
            return false;
        auto it = expected.begin();
        for (auto& node : map)
        {
            if (node.id.toStdString() != it->first || node.radius != it->second)
                return false;
            ++it;
        }
        for (auto& [key, radius] : expected)
            if (map.find (key) == nullptr || map.find (key)->radius != radius)
                return false;
        return true;
    };

    EXPECT_TRUE (matches (nodes, reference));
    for (auto& [snapshot, expected] : snapshots)
        EXPECT_TRUE (matches (snapshot, expected));
}
