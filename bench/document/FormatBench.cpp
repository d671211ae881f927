// Opening, validating and saving large documents, against the JSON parser alone and against
// writing the same bytes with fsync; then the parts: rendering the text, the pre-scan, the
// UTF-8 check. The documents are generated here: a 64 MiB document
// (about a hundred thousand inflexions, a thousand per workspace, with axes, links and edges)
// and a workspace of 50,000 children.

#include "document/Document.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentText.h"
#include "document/format/DocumentWriter.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace quenbarrow
{
namespace
{
    /** 32 hex digits that look random, like the ids the application makes, but repeatable. */
    juce::String idFor (std::uint64_t serial)
    {
        // Xor-shifts and multiplications spread every bit of the serial across the result, so
        // consecutive serials give unrelated-looking digits.
        auto mix = [] (std::uint64_t h)
        {
            h ^= h >> 33;
            h *= 0xff51afd7ed558ccdull;
            h ^= h >> 33;
            h *= 0xc4ceb9fe1a85ec53ull;
            return h ^ (h >> 33);
        };
        // One half comes from the serial and the other from its bitwise complement. Padding keeps
        // each half at 16 digits when its leading digits are zero, so every id has 32 digits and a
        // serial always gives the same id.
        return juce::String::toHexString ((juce::int64) mix (serial)).paddedLeft ('0', 16)
               + juce::String::toHexString ((juce::int64) mix (~serial)).paddedLeft ('0', 16);
    }

    /** Centres of non-overlapping spheres of the given radius and spacing inside the ball. */
    std::vector<Vec3> latticePoints (std::size_t count, double spacing, double radius)
    {
        std::vector<Vec3> points;
        // The candidate cube spans 12 units each way. With spacing 1.0 that is -12 to 12 per axis;
        // with spacing 0.09 it is -134 to 134, about 19.5 million candidates.
        const int reach = (int) std::ceil (12.0 / spacing);
        for (int x = -reach; x <= reach; ++x)
            for (int y = -reach; y <= reach; ++y)
                for (int z = -reach; z <= reach; ++z)
                {
                    const Vec3 p{ x * spacing, y * spacing, z * spacing };
                    // The centre point itself is excluded, as well as any point isValidPlacement
                    // rejects for this radius.
                    if (isValidPlacement (radius, p) && length (p) > 0.0)
                        points.push_back (p);
                }
        // Sorting by distance from the centre makes the kept points the count nearest to it. Too
        // few valid points throws rather than returning a short list.
        std::sort (points.begin(), points.end(), [] (Vec3 a, Vec3 b) { return lengthSquared (a) < lengthSquared (b); });
        if (points.size() < count)
            throw std::runtime_error ("the lattice is too small");
        points.resize (count);
        return points;
    }

    // Builds a DocumentState directly, without Document's edit calls. One serial counter feeds the
    // ids of nodes, axes and edges alike, so no two of them share an id.
    struct Builder
    {
        DocumentState state;
        std::uint64_t serial = 1;

        InflexionNode& add (InflexionNode node)
        {
            state.nodes.insert (node);
            // Returns the stored node fetched through edit, not the argument that was copied into
            // the store.
            return *state.nodes.edit (node.id);
        }

        InflexionNode makeNode (const juce::String& parent, Vec3 position, double radius)
        {
            InflexionNode node;
            node.id = idFor (serial++);
            node.parent = parent;
            node.position = position;
            node.radius = radius;
            // serial has already been incremented here, so the node whose id came from serial 1 is
            // named "Inflexion 2".
            node.properties.name = "Inflexion " + juce::String ((juce::int64) serial);
            node.properties.description = "A generated inflexion for the benchmarks.";
            return node;
        }

        /** A workspace of `count` children of one radius, two axes, the first child on each
            axis linked to it, and an edge between every tenth pair of neighbours. */
        void fill (const juce::String& parentId, std::size_t count, double spacing, double radius)
        {
            auto* parent = state.nodes.edit (parentId);
            for (auto direction : { Vec3{ 1.0, 0.0, 0.0 }, Vec3{ 0.0, 0.0, 1.0 } })
            {
                Axis axis;
                axis.id = idFor (serial++);
                axis.direction = direction;
                axis.properties.name = "Axis";
                parent->axes.push_back (axis);
            }
            // The axes are copied once and the parent is fetched again before its children and
            // edges are set, instead of going on through the pointer taken before the inserts.
            const auto axes = parent->axes;

            std::vector<juce::String> children;
            for (auto& p : latticePoints (count, spacing, radius))
            {
                auto child = makeNode (parentId, p, radius);
                for (auto& axis : axes)
                {
                    // A child lying on an axis is linked to it.
                    const auto s = projectToAxis (axis, p);
                    // A point counts as on the axis when it lies within 1e-9 of its own projection
                    // and the projection is not 0. Its linked position is then set from that
                    // projection and the point it gives.
                    if (length (axisPoint (axis, s) - p) < 1e-9 && s != 0.0)
                    {
                        child.axisId = axis.id;
                        child.axisPosition = s;
                        child.position = axisPoint (axis, s);
                    }
                }
                children.push_back (child.id);
                add (child);
            }

            parent = state.nodes.edit (parentId);
            parent->children = children;
            // Pairs children 0–1, 10–11, 20–21 and so on. For 1,000 children the last pair is
            // 990–991, making 100 edges. With fewer than two children, the guard leaves no edges
            // at all.
            for (std::size_t i = 0; i + 1 < children.size(); i += 10)
            {
                Edge edge;
                edge.id = idFor (serial++);
                edge.from = children[i];
                edge.to = children[i + 1];
                edge.properties.name = "Edge";
                parent->edges.push_back (edge);
            }
        }
    };

    // The result holds 1 + workspaces × 1,001 nodes: the root, its workspaces, and 1,000 children
    // in each.
    DocumentState makeLargeDocument (std::size_t workspaces)
    {
        Builder builder;
        auto root = builder.makeNode ({}, {}, 0.45);
        builder.state.rootId = root.id;
        builder.add (root);
        builder.fill (root.id, workspaces, 1.0, 0.45);
        // The loop runs over a copy of the root's child list, because fill edits the node store
        // inside the loop.
        for (auto& childId : std::vector<juce::String> (builder.state.nodes.at (root.id).children))
            builder.fill (childId, 1000, 1.0, 0.45);
        return builder.state;
    }

    std::string textOf (const DocumentState& state)
    {
        // Renders the whole tree from the root with no view state, as one string.
        return renderInflexionDocument (state, state.rootId, std::nullopt).joined();
    }

    /** A folder of generated documents, removed when the program ends. */
    juce::File benchFolder()
    {
        // Created once on first call and removed recursively by the static's destructor at program
        // exit. getNonexistentChildFile picks a name not already in use in the temporary folder.
        struct Folder
        {
            Folder() { folder.createDirectory(); }
            ~Folder() { folder.deleteRecursively(); }
            const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                          .getNonexistentChildFile ("quenbarrow-bench", "");
        };
        static const Folder folder;
        return folder.folder;
    }

    /** The largest generated document under 64 MiB, on disk. */
    const juce::File& largeDocumentFile()
    {
        static const auto file = []
        {
            // Estimates the workspace count from the size of a one-workspace document, then
            // rebuilds one workspace smaller each time the text is still over
            // documentFormat::maxBytes. For example, if one workspace rendered to 600,000 bytes
            // and the limit were 67,108,864 bytes, the first try would be 111 workspaces.
            const auto oneWorkspace = textOf (makeLargeDocument (1)).size();
            auto workspaces = documentFormat::maxBytes / oneWorkspace;
            auto text = textOf (makeLargeDocument (workspaces));
            while (text.size() > documentFormat::maxBytes)
                text = textOf (makeLargeDocument (--workspaces));
            auto f = benchFolder().getChildFile ("large.inflexion");
            f.replaceWithData (text.data(), text.size());
            return f;
        }();
        return file;
    }

    juce::MemoryBlock largeDocumentBytes()
    {
        // Reads the whole file into memory on each call, so callers do this before their timed
        // loop.
        juce::MemoryBlock bytes;
        largeDocumentFile().loadFileAsData (bytes);
        return bytes;
    }

    /** A root with 50,000 children; with oneLarge, one child of radius 5 and the rest tiny. */
    const juce::File& wideWorkspaceFile (bool oneLarge)
    {
        static const auto make = [] (bool large)
        {
            Builder builder;
            auto root = builder.makeNode ({}, {}, 0.45);
            builder.state.rootId = root.id;
            builder.add (root);
            std::vector<juce::String> children;
            if (large)
            {
                // The big sphere sits at (6, 0, 0) with radius 5; tiny lattice points overlapping
                // it are skipped.
                auto big = builder.makeNode (root.id, { 6.0, 0.0, 0.0 }, 5.0);
                children.push_back (big.id);
                builder.add (big);
                for (auto& p : latticePoints (70000, 0.09, 0.04))
                {
                    // The count includes the big child, so at most 49,999 tiny children join it.
                    if (children.size() < 50000 && ! spheresOverlap (p, 0.04, { 6.0, 0.0, 0.0 }, 5.0))
                    {
                        auto child = builder.makeNode (root.id, p, 0.04);
                        children.push_back (child.id);
                        builder.add (child);
                    }
                }
            }
            else
            {
                for (auto& p : latticePoints (50000, 0.5, 0.2))
                {
                    auto child = builder.makeNode (root.id, p, 0.2);
                    children.push_back (child.id);
                    builder.add (child);
                }
            }
            builder.state.nodes.edit (root.id)->children = children;
            auto f = benchFolder().getChildFile (large ? "wide-large.inflexion" : "wide.inflexion");
            auto text = textOf (builder.state);
            f.replaceWithData (text.data(), text.size());
            return f;
        };
        // Both statics are built on the first call, whichever argument it has, and then reused.
        static const auto uniform = make (false);
        static const auto mixed = make (true);
        return oneLarge ? mixed : uniform;
    }

    void requireOk (const juce::Result& result)
    {
        // A failed result becomes an exception carrying its error message, which ends the run.
        if (result.failed())
            throw std::runtime_error (result.getErrorMessage().toStdString());
    }

    //==============================================================================
    void BM_JsonParseOf64MiB (benchmark::State& state)
    {
        // The text is loaded before the loop, so only juce::JSON::parse is timed, as a baseline
        // for opening.
        const auto text = largeDocumentFile().loadFileAsString();
        for (auto _ : state)
        {
            auto parsed = juce::JSON::parse (text);
            benchmark::DoNotOptimize (parsed);
        }
        state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
    }
    BENCHMARK (BM_JsonParseOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_OpenOf64MiB (benchmark::State& state)
    {
        const auto& file = largeDocumentFile();
        std::size_t nodes = 0;
        for (auto _ : state)
        {
            DocumentState read;
            std::optional<ViewState> view;
            requireOk (readInflexionDocument (file, read, view));
            nodes = read.nodes.size();

            // Freeing the document read is not part of opening it.
            state.PauseTiming();
            // The nodes are moved out and cleared while the timing is paused. What is left to
            // destroy at the end of the loop body, which is timed, is then nearly empty.
            auto discarded = std::move (read.nodes);
            discarded.clear();
            state.ResumeTiming();
        }
        state.counters["inflexions"] = (double) nodes;
    }
    BENCHMARK (BM_OpenOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_WriteWithFsyncOf64MiB (benchmark::State& state)
    {
        const auto bytes = largeDocumentBytes();
        const auto target = benchFolder().getChildFile ("plain.inflexion");
        for (auto _ : state)
        {
            // The file is deleted first because juce::FileOutputStream appends to an existing
            // file; otherwise it would grow every iteration. The stream closes at the end of the
            // body, inside the timing.
            target.deleteFile();
            juce::FileOutputStream out (target, 16384);
            out.write (bytes.getData(), bytes.getSize());
            out.flush();
        }
    }
    BENCHMARK (BM_WriteWithFsyncOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_SaveOf64MiB (benchmark::State& state)
    {
        Document document;
        // Opened once outside the loop; every iteration saves the same state over the same target
        // file.
        requireOk (document.open (largeDocumentFile()));
        const auto target = benchFolder().getChildFile ("saved.inflexion");
        for (auto _ : state)
            requireOk (document.save (target, {}));
    }
    BENCHMARK (BM_SaveOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_OpenWorkspaceOf50000Children (benchmark::State& state)
    {
        // Argument 0 selects the uniform workspace and 1 the one with a single large child.
        const auto& file = wideWorkspaceFile (state.range (0) != 0);
        for (auto _ : state)
        {
            DocumentState read;
            std::optional<ViewState> view;
            requireOk (readInflexionDocument (file, read, view));
        }
    }
    BENCHMARK (BM_OpenWorkspaceOf50000Children)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_RenderOf64MiB (benchmark::State& state)
    {
        Document document;
        requireOk (document.open (largeDocumentFile()));
        for (auto _ : state)
        {
            // Only the text is produced; nothing is written to disk.
            auto text = renderInflexionDocument (document.state(), document.rootId(), std::nullopt);
            benchmark::DoNotOptimize (text);
        }
    }
    BENCHMARK (BM_RenderOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);

    void BM_ScanOf64MiB (benchmark::State& state)
    {
        const auto bytes = largeDocumentBytes();
        for (auto _ : state)
        {
            // Both this and the UTF-8 check below run over the raw file bytes loaded before the
            // loop.
            auto scan = scanFlatJson ((const char*) bytes.getData(), bytes.getSize());
            benchmark::DoNotOptimize (scan);
        }
    }
    BENCHMARK (BM_ScanOf64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);
    void BM_Utf8Of64MiB (benchmark::State& state)
    {
        const auto bytes = largeDocumentBytes();
        for (auto _ : state)
        {
            auto ok = isWellFormedUtf8 ((const char*) bytes.getData(), bytes.getSize());
            benchmark::DoNotOptimize (ok);
        }
    }
    BENCHMARK (BM_Utf8Of64MiB)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
} // namespace quenbarrow
