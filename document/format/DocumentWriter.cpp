/*
 * Writes the document format either as a juce::var tree or as JSON text, by running the same
 * template writers (writeHead, writeNode and their parts, writeTail) on either a VarTreeBuilder or
 * a JsonTextWriter, so key order is defined in one place. Nodes are emitted in pre-order from the
 * chosen root, and that root is always written unparented, centred and unattached. The text path
 * splits the ordered nodes into slices, each written into its own string piece, possibly on
 * separate threads, between a head piece and a tail piece. preOrder throws std::out_of_range when
 * any referenced id has no node.
 */
#include "DocumentWriter.h"

#include "DocumentKeys.h"
#include "IdIndex.h"
#include "JsonText.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quenbarrow
{

const DocumentKeys& documentKeys()
{
    // A function-local static is constructed once, on the first call, and the language makes that
    // initialisation thread-safe for the slice threads.
    static const DocumentKeys keys;
    return keys;
}

juce::String selectionKindToText (SelectionKind kind)
{
    switch (kind)
    {
        case SelectionKind::none:
            return "none";
        case SelectionKind::inflexion:
            return "inflexion";
        case SelectionKind::axis:
            return "axis";
        case SelectionKind::edge:
            return "edge";
    }
    // Reached only when kind holds a value outside the four enumerators; it is written as "none".
    return "none";
}

bool selectionKindFromText (const juce::String& text, SelectionKind& kind)
{
    // Matching by way of selectionKindToText keeps reading and writing on the same spellings; on
    // no match kind is left unchanged.
    for (auto candidate : { SelectionKind::none, SelectionKind::inflexion, SelectionKind::axis, SelectionKind::edge })
    {
        if (text == selectionKindToText (candidate))
        {
            kind = candidate;
            return true;
        }
    }
    return false;
}

namespace
{
    /** Builds a value tree from the same calls that JsonTextWriter turns into text. */
    class VarTreeBuilder
    {
    public:
        // open adds the container to its parent, then keeps it on the stack. This relies on a
        // juce::var copy still referring to the same object or array, so later adds reach the tree
        // held in result.
        void beginObject() { open (new juce::DynamicObject()); }
        void beginArray() { open (juce::Array<juce::var>()); }
        void end() { opened.pop_back(); }
        void key (const juce::Identifier& name) { pendingKey = name; }
        void string (const juce::String& text) { add (text); }
        void string (const char* text) { add (juce::String (text)); }
        void number (double value) { add (value); }
        // The 64-bit value is narrowed to int when it is stored in the var.
        void integer (juce::int64 value) { add ((int) value); }
        void boolean (bool value) { add (value); }

        juce::var result;

    private:
        void add (const juce::var& value)
        {
            // With no container open, the value becomes the whole result. Inside an object it goes
            // under the key last given by key(); otherwise it is appended to the innermost array.
            if (opened.empty())
                result = value;
            else if (auto* object = opened.back().getDynamicObject())
                object->setProperty (pendingKey, value);
            else
                opened.back().getArray()->add (value);
        }

        void open (const juce::var& container)
        {
            add (container);
            opened.push_back (container);
        }

        std::vector<juce::var> opened;
        juce::Identifier pendingKey;
    };

    // The one description of the format's key order, for both the value tree and the text.
    template <typename Writer> void writeVec3 (Writer& w, Vec3 v)
    {
        w.beginArray();
        w.number (v.x);
        w.number (v.y);
        w.number (v.z);
        w.end();
    }

    /** Eight lower-case hex digits, alpha first, with leading zeros. */
    struct ColourText
    {
        explicit ColourText (juce::Colour colour)
        {
            static constexpr char hex[] = "0123456789abcdef";
            // Each step takes one nibble, most significant first, so opaque red 0xffff0000 becomes
            // "ffff0000". digits[8] stays zero and ends the string.
            const auto argb = colour.getARGB();
            for (int i = 0; i < 8; ++i)
                digits[i] = hex[(argb >> (28 - 4 * i)) & 15];
        }

        char digits[9] = {};
    };

    template <typename Writer> void writeProperties (Writer& w, const Properties& properties)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.name);
        w.string (properties.name);
        w.key (k.description);
        w.string (properties.description);
        w.key (k.colour);
        w.string (ColourText (properties.colour).digits);
        w.key (k.style);
        w.integer (properties.style);
        w.end();
    }

    template <typename Writer> void writeAxis (Writer& w, const Axis& axis)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.id);
        w.string (axis.id);
        w.key (k.direction);
        writeVec3 (w, axis.direction);
        w.key (k.gamut);
        w.number (axis.gamut);
        w.key (k.warp);
        w.number (axis.warp);
        w.key (k.bias);
        w.number (axis.bias);
        w.key (k.radiusLabel);
        w.string (axis.radiusLabel);
        w.key (k.positiveLabel);
        w.string (axis.positiveLabel);
        w.key (k.negativeLabel);
        w.string (axis.negativeLabel);
        w.key (k.usePercentage);
        w.boolean (axis.usePercentage);
        w.key (k.properties);
        writeProperties (w, axis.properties);
        w.end();
    }

    template <typename Writer> void writeEdge (Writer& w, const Edge& edge)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.id);
        w.string (edge.id);
        w.key (k.from);
        w.string (edge.from);
        w.key (k.to);
        w.string (edge.to);
        w.key (k.properties);
        writeProperties (w, edge.properties);
        w.end();
    }

    /** The written root becomes a free, centred root whatever it holds. */
    template <typename Writer> void writeNode (Writer& w, const InflexionNode& node, bool isWrittenRoot)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.id);
        w.string (node.id);
        w.key (k.parent);
        // For the written root, parent, axisId and chiralMirrorId are empty, position is zero and
        // axisPosition is 0.0, whatever the record holds, so a subtree can be written as a whole
        // document.
        w.string (isWrittenRoot ? juce::String() : node.parent);
        w.key (k.position);
        writeVec3 (w, isWrittenRoot ? Vec3{} : node.position);
        w.key (k.radius);
        w.number (node.radius);
        w.key (k.axisId);
        w.string (isWrittenRoot ? juce::String() : node.axisId);
        w.key (k.axisPosition);
        w.number (isWrittenRoot ? 0.0 : node.axisPosition);
        w.key (k.chiralMirrorId);
        w.string (isWrittenRoot ? juce::String() : node.chiralMirrorId);
        w.key (k.properties);
        writeProperties (w, node.properties);

        // The axes, edges and children arrays are always written, as empty arrays when the lists
        // are empty.
        w.key (k.axes);
        w.beginArray();
        for (auto& axis : node.axes)
            writeAxis (w, axis);
        w.end();
        w.key (k.edges);
        w.beginArray();
        for (auto& edge : node.edges)
            writeEdge (w, edge);
        w.end();
        w.key (k.children);
        w.beginArray();
        for (auto& child : node.children)
            w.string (child);
        w.end();
        w.end();
    }

    template <typename Writer> void writeView (Writer& w, const ViewState& view)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.selection);
        w.beginObject();
        w.key (k.kind);
        w.string (selectionKindToText (view.selection.kind));
        w.key (k.id);
        w.string (view.selection.id);
        w.end();
        w.key (k.workspace);
        w.string (view.workspace);
        w.key (k.yaw);
        w.number (view.yaw);
        w.key (k.pitch);
        w.number (view.pitch);
        w.key (k.zoom);
        w.number (view.zoom);
        w.key (k.pivot);
        writeVec3 (w, view.pivot);
        w.key (k.pan);
        // The pan is a two-element array [panX, panY], unlike the three-element pivot.
        w.beginArray();
        w.number (view.panX);
        w.number (view.panY);
        w.end();
        w.key (k.anchor);
        w.string (view.anchor);
        w.end();
    }

    /** Opens the top-level object and leaves the writer inside the nodes array. */
    template <typename Writer> void writeHead (Writer& w, const juce::String& treeRootId)
    {
        auto& k = documentKeys();
        w.beginObject();
        w.key (k.format);
        w.string (documentFormat::formatId);
        w.key (k.version);
        w.integer (documentFormat::writtenVersion);
        w.key (k.root);
        w.string (treeRootId);
        w.key (k.nodes);
        w.beginArray();
    }

    template <typename Writer> void writeTail (Writer& w, const std::optional<ViewState>& view)
    {
        // Closes the nodes array that writeHead left open, adds the view only when one is given,
        // then closes the top-level object.
        w.end();
        if (view.has_value())
        {
            w.key (documentKeys().view);
            writeView (w, *view);
        }
        w.end();
    }

    /** Depth first, every node before its descendants, siblings in list order. */
    std::vector<const InflexionNode*> preOrder (const NodeMap& nodes, const juce::String& treeRootId)
    {
        std::vector<const InflexionNode*> byPosition;
        byPosition.reserve (nodes.size());
        // Maps each node id to its index in byPosition, so each child lookup during the walk does
        // not rescan the map.
        IdIndex index (nodes.size());
        for (auto& node : nodes)
        {
            index.add (node.id, (std::uint32_t) byPosition.size());
            byPosition.push_back (&node);
        }

        std::vector<const InflexionNode*> order;
        order.reserve (nodes.size());
        // A stack of pointers to ids. Children are pushed in reverse, so with children [a, b] it
        // pushes b then a and pops a first, keeping list order. The pointed-to strings belong to
        // nodes and treeRootId, which outlive the loop.
        std::vector<const juce::String*> pending{ &treeRootId };
        while (! pending.empty())
        {
            const auto position = index.find (*pending.back());
            // A missing treeRootId or child id ends the walk with an exception naming the id.
            if (position == IdIndex::none)
                throw std::out_of_range ("no node with id " + pending.back()->toStdString());
            pending.pop_back();
            auto& node = *byPosition[position];
            order.push_back (&node);
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
                pending.push_back (&*child);
        }
        return order;
    }

    // With fewer nodes than this the text is written in a single slice on the calling thread.
    constexpr std::size_t nodesPerSlice = 8192;
    constexpr unsigned maximumThreads = 8;
} // namespace

//==============================================================================
juce::var vec3ToJson (Vec3 v)
{
    VarTreeBuilder builder;
    writeVec3 (builder, v);
    return builder.result;
}

juce::var propertiesToJson (const Properties& properties)
{
    VarTreeBuilder builder;
    writeProperties (builder, properties);
    return builder.result;
}

juce::var writeInflexionDocument (const DocumentState& state, const juce::String& treeRootId,
                                  const std::optional<ViewState>& view)
{
    VarTreeBuilder builder;
    writeHead (builder, treeRootId);
    for (auto* node : preOrder (state.nodes, treeRootId))
        writeNode (builder, *node, node->id == treeRootId);
    writeTail (builder, view);
    return builder.result;
}

//==============================================================================
std::size_t DocumentText::size() const noexcept
{
    std::size_t total = 0;
    // The sum of all piece lengths, which joined uses to reserve once before appending.
    for (auto& piece : pieces)
        total += piece.size();
    return total;
}

std::string DocumentText::joined() const
{
    std::string text;
    text.reserve (size());
    for (auto& piece : pieces)
        text += piece;
    return text;
}

DocumentText renderInflexionDocument (const DocumentState& state, const juce::String& treeRootId,
                                      const std::optional<ViewState>& view)
{
    const auto order = preOrder (state.nodes, treeRootId);
    // One slice per 8192 nodes, at least one and at most the hardware thread count capped at 8.
    // hardware_concurrency may return 0, and the inner clamp turns that into 1. Example: 30000
    // nodes on 4 threads gives 30000 / 8192 = 3 slices, 100000 nodes gives 12 clamped to 4, and
    // 5000 nodes gives 0 raised to 1.
    const auto slices = std::clamp<std::size_t> (order.size() / nodesPerSlice, 1,
                                                 std::clamp (std::thread::hardware_concurrency(), 1u, maximumThreads));

    DocumentText text;
    // Pieces are sized before any writer is created, because writers keep references to their
    // strings.
    text.pieces.resize (slices + 2); // head, slices, tail: no reallocation once writers hold them
    {
        JsonTextWriter writer (text.pieces.front());
        writeHead (writer, treeRootId);

        auto writeSlice = [&] (std::size_t slice)
        {
            // Integer division covers every index exactly once. With 30000 nodes and 3 slices the
            // ranges are [0, 10000), [10000, 20000) and [20000, 30000).
            const auto begin = order.size() * slice / slices, end = order.size() * (slice + 1) / slices;
            auto& piece = text.pieces[slice + 1];
            JsonTextWriter sliceWriter (piece, writer, begin);
            for (auto i = begin; i < end; ++i)
                writeNode (sliceWriter, *order[i], order[i]->id == treeRootId);
        };

        if (slices == 1)
        {
            writeSlice (0);
        }
        else
        {
            // Each thread only reads the records and writes its own piece.
            std::vector<std::exception_ptr> failures (slices);
            auto runSlice = [&] (std::size_t slice)
            {
                try
                {
                    writeSlice (slice);
                }
                catch (...)
                {
                    failures[slice] = std::current_exception();
                }
            };
            std::vector<std::thread> threads;
            for (std::size_t slice = 1; slice < slices; ++slice)
            {
                try
                {
                    // If the system cannot start a thread it throws std::system_error, and the
                    // slice is then written on the calling thread before the loop continues.
                    threads.emplace_back (runSlice, slice);
                }
                catch (const std::system_error&)
                {
                    runSlice (slice); // no thread to spare: write it here
                }
            }
            // Slice 0 runs on the calling thread while the other threads work.
            runSlice (0);
            for (auto& thread : threads)
                thread.join();
            // Only after every thread has joined is the first failure, in slice order, rethrown;
            // any later failures are dropped.
            for (auto& failure : failures)
                if (failure)
                    std::rethrow_exception (failure);
        }

        // Tells the head writer how many nodes the slices wrote, then moves it to the last piece,
        // where the tail closes the nodes array and the document.
        writer.elementsWrittenElsewhere (order.size());
        writer.writeTo (text.pieces.back());
        writeTail (writer, view);
    } // the writers trim their pieces as they go
    return text;
}

std::string renderJsonText (const juce::var& value)
{
    std::string text;
    {
        // The writer is scoped to this block so that it has finished with text before text is
        // returned.
        JsonTextWriter writer (text);
        writeJsonText (writer, value);
    } // the writer trims the text as it goes
    return text;
}

} // namespace quenbarrow
