#include "document/Document.h"
#include "document/IdRenaming.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quenbarrow
{

namespace
{
    namespace saveMessages
    {
        constexpr const char* noSubtree = "The subtree does not exist.";
        constexpr const char* tooLarge = "The document exceeds the 64 MiB file limit.";
        constexpr const char* noTemporaryFile = "Could not open a temporary file for saving.";
        constexpr const char* writeFailed = "Could not write the document.";
        constexpr const char* replaceFailed = "Could not replace the destination file.";
    } // namespace saveMessages

    constexpr const char* importRefused =
        "The import position is invalid, out of bounds, occupied or inconsistent with its axis attachment.";

    constexpr size_t saveBufferSize = 16384;

    /** The existing file's permission bits, so that a save keeps a private document private. */
    std::optional<mode_t> permissionsOf (const juce::File& file)
    {
        struct stat info;
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return std::nullopt;
        return info.st_mode & 07777;
    }

    /** Makes the rename durable: without it a power cut can bring back the old directory
        entry. Best effort: the document is already in place, and some file systems refuse
        to sync a directory. */
    void syncFolder (const juce::File& folder)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fsync (fd);
        ::close (fd);
    }

    /** Writes the text to a temporary file beside the target, flushes them to disk and only
        then renames it over the target, so the target is either left alone or replaced by the
        complete text. There is deliberately no copying fallback when the rename fails (JUCE's
        own replacement copies over the target, which a crash can leave half-written). */
    juce::Result replaceFileContents (const juce::File& requestedTarget, const DocumentText& text)
    {
        if (requestedTarget == juce::File())
            return juce::Result::fail (saveMessages::noTemporaryFile);

        // Saving through a symbolic link updates the file it points at, not the link.
        const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;
        const auto permissions = permissionsOf (target);

        juce::TemporaryFile temporary (target);
        {
            juce::FileOutputStream out (temporary.getFile(), saveBufferSize);
            if (! out.openedOk())
                return juce::Result::fail (saveMessages::noTemporaryFile);

            // Before any content goes in, so a private document is never readable by others.
            if (permissions.has_value()
                && ::chmod (temporary.getFile().getFullPathName().toRawUTF8(), *permissions) != 0)
                return juce::Result::fail (saveMessages::noTemporaryFile);

            for (auto& piece : text.pieces)
                if (! out.write (piece.data(), piece.size()))
                    return juce::Result::fail (saveMessages::writeFailed);

            out.flush(); // JUCE's flush also syncs the file to disk
            if (out.getStatus().failed())
                return out.getStatus();
        }

        if (::rename (temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return juce::Result::fail (saveMessages::replaceFailed);

        syncFolder (target.getParentDirectory());
        return juce::Result::ok();
    }
} // namespace

//==============================================================================
juce::Result Document::save (const juce::File& target, const juce::String& subtreeId)
{
    const auto treeRootId = subtreeId.isEmpty() ? content.rootId : subtreeId;
    if (! content.nodes.contains (treeRootId))
        return juce::Result::fail (saveMessages::noSubtree);

    auto view = viewProvider ? std::optional<ViewState> (viewProvider()) : storedView;
    if (view.has_value() && ! ViewState::isValid (*view, content.nodes, treeRootId))
        view.reset();

    const auto text = renderInflexionDocument (content, treeRootId, view);
    if (text.size() > documentFormat::maxBytes)
        return juce::Result::fail (saveMessages::tooLarge);

    auto written = replaceFileContents (target, text);
    if (written.failed())
        return written;

    if (subtreeId.isEmpty())
    {
        documentFile = target;
        savedRev = content.revision;
        storedView = std::move (view);
        notifyChanged();
    }
    return juce::Result::ok();
}

juce::Result Document::open (const juce::File& source)
{
    DocumentState read;
    std::optional<ViewState> readView;
    auto result = readInflexionDocument (source, read, readView);
    if (result.failed())
        return result;

    setIdle();
    const auto openedRevision = nextRevision++;
    content.rootId = std::move (read.rootId);
    content.nodes = std::move (read.nodes);
    content.revision = openedRevision;
    savedRev = openedRevision;

    documentFile = source;
    storedView = std::move (readView);
    workspace = storedView.has_value() ? storedView->workspace : content.rootId;
    currentSelection = storedView.has_value() ? storedView->selection : Selection{};

    undoSteps.clear();
    redoSteps.clear();
    notifyChanged();
    return juce::Result::ok();
}

juce::Result Document::importAt (const juce::File& source, const juce::String& axisId, double axisPosition,
                                 Vec3 position)
{
    DocumentState read;
    std::optional<ViewState> ignoredView; // validated with the file, then not used
    auto result = readInflexionDocument (source, read, ignoredView);
    if (result.failed())
        return result;

    auto& importedRoot = read.nodes.at (read.rootId);
    if (! canPlace (axisId, axisPosition, importedRoot.radius, position))
        return juce::Result::fail (importRefused);

    Vec3 placed;
    currentWorkspaceNode().resolveAttachment (axisId, placed, axisPosition, importedRoot.radius, position);

    // Fresh ids for everything, in a fixed order: by node id, then its axes, then its edges.
    auto usedIds = collectUsedIds (content.nodes);
    usedIds.merge (collectUsedIds (read.nodes));
    IdRenaming renamed;
    for (auto& node : read.nodes)
        addFreshIds (renamed, node, usedIds);

    std::vector<InflexionNode> imported;
    imported.reserve (read.nodes.size());
    for (auto& original : read.nodes)
    {
        const bool isRoot = original.id == read.rootId;
        auto node = renamedCopy (original, renamed, isRoot);
        if (isRoot)
        {
            node.parent = workspace;
            node.position = placed;
            node.axisId = axisId;
            node.axisPosition = axisPosition;
            node.chiralMirrorId = {};
        }
        imported.push_back (std::move (node));
    }
    const auto newRootId = renamed.at (read.rootId);

    pushUndo();
    for (auto& node : imported)
        content.nodes.insert (std::move (node));
    editWorkspaceNode().children.push_back (newRootId);
    currentSelection = { SelectionKind::inflexion, newRootId };
    notifyChanged();
    return juce::Result::ok();
}

} // namespace quenbarrow
