#include "document/Document.h"
#include "document/IdRenaming.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"
#include "document/format/FileRoadsTestSeam.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quenbarrow
{

namespace detail
{
    FileSystemCalls systemFileCalls()
    {
        return { [] (const char* path, int flags, mode_t mode) { return ::open (path, flags, mode); },
                 [] (int fd, struct stat* info) { return ::fstat (fd, info); },
                 [] (int fd, void* buffer, size_t size) { return ::read (fd, buffer, size); },
                 [] (int fd, const void* data, size_t size) { return ::write (fd, data, size); },
                 [] (int fd) { return ::fsync (fd); },
                 [] (int fromFolder, const char* from, int toFolder, const char* to, int flags)
                 { return ::linkat (fromFolder, from, toFolder, to, flags); },
                 [] (const char* from, const char* to) { return ::rename (from, to); } };
    }

    FileSystemCalls& fileSystemCalls()
    {
        static FileSystemCalls calls = systemFileCalls();
        return calls;
    }
} // namespace detail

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
    constexpr mode_t newFilePermissions = 0644; // less the umask, as for any new file

    /** The existing file's permission bits, so that a save keeps a private document private. */
    std::optional<mode_t> permissionsOf (const juce::File& file)
    {
        struct stat info;
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISREG (info.st_mode))
            return std::nullopt;
        return info.st_mode & 07777;
    }

    /** A file descriptor, closed when it goes. */
    class OpenFile
    {
    public:
        explicit OpenFile (int descriptor) noexcept : fd (descriptor) {}
        ~OpenFile() { close(); }
        OpenFile (const OpenFile&) = delete;
        OpenFile& operator= (const OpenFile&) = delete;

        bool isOpen() const noexcept { return fd >= 0; }
        int get() const noexcept { return fd; }

        void close() noexcept
        {
            if (fd >= 0)
                ::close (fd);
            fd = -1;
        }

    private:
        int fd;
    };

    /** Writes through a buffer, as a file stream does, but goes on after a short write: a
        stream that writes its buffer once would take a disk that filled up half way through
        for a complete document. */
    class BufferedOutput
    {
    public:
        explicit BufferedOutput (int descriptor) : fd (descriptor), buffer (saveBufferSize) {}

        bool write (const char* data, std::size_t size)
        {
            if (used + size < buffer.size())
            {
                std::memcpy (buffer.data() + used, data, size);
                used += size;
                return true;
            }
            if (!writeBuffer())
                return false;
            if (size < buffer.size())
                return write (data, size);
            return writeAll (data, size);
        }

        /** Writes what is buffered and syncs the file to disk. A failure carries the system's
            own message, as a file stream's status would. */
        juce::Result flush()
        {
            if (!writeBuffer() || detail::fileSystemCalls().fsync (fd) != 0)
                return juce::Result::fail (juce::String (std::strerror (errno)));
            return juce::Result::ok();
        }

    private:
        bool writeBuffer()
        {
            const auto size = std::exchange (used, 0);
            return writeAll (buffer.data(), size);
        }

        bool writeAll (const char* data, std::size_t size)
        {
            while (size > 0)
            {
                const auto written = detail::fileSystemCalls().write (fd, data, size);
                if (written < 0 && errno == EINTR)
                    continue;
                if (written <= 0)
                {
                    if (written == 0)
                        errno = EIO;
                    return false;
                }
                data += written;
                size -= (std::size_t)written;
            }
            return true;
        }

        int fd;
        std::vector<char> buffer;
        std::size_t used = 0;
    };

    juce::Result writeAndSync (int fd, const DocumentText& text)
    {
        BufferedOutput out (fd);
        for (auto& piece : text.pieces)
            if (!out.write (piece.data(), piece.size()))
                return juce::Result::fail (saveMessages::writeFailed);
        return out.flush();
    }

    /** Before any content goes in, so that a private document is never readable by others. */
    bool keepPermissions (int fd, std::optional<mode_t> permissions)
    {
        return !permissions.has_value() || ::fchmod (fd, *permissions) == 0;
    }

    /** Makes the rename durable: without it a power cut can bring back the old directory
        entry. Best effort: the document is already in place, and some file systems refuse
        to sync a directory. */
    void syncFolder (const juce::File& folder)
    {
        OpenFile fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.isOpen())
            ::fsync (fd.get());
    }

    juce::Result moveIntoPlace (const juce::File& written, const juce::File& target)
    {
        if (detail::fileSystemCalls().rename (written.getFullPathName().toRawUTF8(),
                                              target.getFullPathName().toRawUTF8()) != 0)
            return juce::Result::fail (saveMessages::replaceFailed);
        syncFolder (target.getParentDirectory());
        return juce::Result::ok();
    }

    /** Gives a file opened without a name the name given, through the process's own view of
        its descriptors or, without one, directly (which needs a privilege). */
    bool nameUnnamedFile (int fd, const juce::File& name)
    {
        auto& calls = detail::fileSystemCalls();
        const auto path = name.getFullPathName();
        const auto descriptorPath = "/proc/self/fd/" + juce::String (fd);
        return calls.linkat (AT_FDCWD, descriptorPath.toRawUTF8(), AT_FDCWD, path.toRawUTF8(), AT_SYMLINK_FOLLOW) ==
                   0 ||
               calls.linkat (fd, "", AT_FDCWD, path.toRawUTF8(), AT_EMPTY_PATH) == 0;
    }

    /** Writes the text to a temporary file beside the target, syncs it to disk and only then
        renames it over the target, so the target is either left alone or replaced by the
        complete text. The temporary file has no name until it is complete, so a crash before
        then leaves nothing behind; where the file system allows no unnamed files, it is named
        from the start and deleted on every path but a crash. There is deliberately no copying
        fallback when the rename fails (JUCE's own replacement copies over the target, which a
        crash can leave half-written). */
    juce::Result replaceFileContents (const juce::File& requestedTarget, const DocumentText& text)
    {
        if (requestedTarget == juce::File())
            return juce::Result::fail (saveMessages::noTemporaryFile);

        // Saving through a symbolic link updates the file it points at, not the link.
        const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;
        const auto permissions = permissionsOf (target);
        auto& calls = detail::fileSystemCalls();

        {
            OpenFile unnamed (calls.open (target.getParentDirectory().getFullPathName().toRawUTF8(),
                                          O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions.value_or (newFilePermissions)));
            if (unnamed.isOpen())
            {
                if (!keepPermissions (unnamed.get(), permissions))
                    return juce::Result::fail (saveMessages::noTemporaryFile);
                auto written = writeAndSync (unnamed.get(), text);
                if (written.failed())
                    return written;

                juce::TemporaryFile named (target); // deletes the name again if the rename fails
                if (nameUnnamedFile (unnamed.get(), named.getFile()))
                {
                    unnamed.close();
                    return moveIntoPlace (named.getFile(), target);
                }
                // Not even a name could be given to it: write the text again, named from the start.
            }
        }

        juce::TemporaryFile temporary (target); // deletes the file on every path but a crash
        OpenFile out (calls.open (temporary.getFile().getFullPathName().toRawUTF8(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions.value_or (newFilePermissions)));
        if (!out.isOpen() || !keepPermissions (out.get(), permissions))
            return juce::Result::fail (saveMessages::noTemporaryFile);
        auto written = writeAndSync (out.get(), text);
        if (written.failed())
            return written;
        out.close();
        return moveIntoPlace (temporary.getFile(), target);
    }
} // namespace

//==============================================================================
juce::Result Document::save (const juce::File& target, const juce::String& subtreeId)
{
    const auto treeRootId = subtreeId.isEmpty() ? content.rootId : subtreeId;
    if (!content.nodes.contains (treeRootId))
        return juce::Result::fail (saveMessages::noSubtree);

    auto view = viewProvider ? std::optional<ViewState> (viewProvider()) : storedView;
    if (view.has_value() && !ViewState::isValid (*view, content.nodes, treeRootId))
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
    if (!canPlace (axisId, axisPosition, importedRoot.radius, position))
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
