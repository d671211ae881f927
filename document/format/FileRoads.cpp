#include "document/Document.h"
#include "document/IdRenaming.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"
#include "document/format/FileRoadsTestSeam.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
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
        OpenFile (OpenFile&& other) noexcept : fd (std::exchange (other.fd, -1)) {}

        OpenFile& operator= (OpenFile&& other) noexcept
        {
            if (this != &other)
            {
                close();
                fd = std::exchange (other.fd, -1);
            }
            return *this;
        }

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

    /** The one temporary file every save of the target writes through. Its name is fixed for
        the target, so a save killed before its rename leaves at most one behind, which the next
        save of the same target takes away; hidden, so it does not sit among the documents. A
        name too long for a folder entry is replaced by a hash of it. */
    std::string temporaryPathFor (const juce::File& target)
    {
        constexpr int longestName = 255; // bytes in a folder entry of Linux's file systems
        const auto name = target.getFileName();
        auto temporaryName = "." + name + ".quenbarrow-save";
        if ((int)temporaryName.getNumBytesAsUTF8() > longestName)
        {
            std::uint64_t hash = 14695981039346656037ull; // FNV-1a
            for (auto* byte = name.toRawUTF8(); *byte != 0; ++byte)
                hash = (hash ^ (unsigned char)*byte) * 1099511628211ull;
            temporaryName = ".quenbarrow-save-" + juce::String::toHexString ((juce::int64)hash);
        }
        return target.getSiblingFile (temporaryName).getFullPathName().toStdString();
    }

    bool lockExclusively (int fd)
    {
        return ::flock (fd, LOCK_EX | LOCK_NB) == 0;
    }

    /** Whether the name leads to the open file itself. */
    bool nameLeadsTo (const std::string& path, int fd)
    {
        struct stat opened, named;
        return ::fstat (fd, &opened) == 0 && ::lstat (path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
               opened.st_ino == named.st_ino;
    }

    /** Takes away a temporary file left by a save that died, and nothing else: a save still
        running holds its file's lock, and a name that is no plain file is not ours. True when
        the name is free to be taken again. */
    bool removeAbandonedTemporary (const std::string& path)
    {
        // For writing when allowed: over NFS an exclusive lock needs a file open for writing.
        OpenFile left (::open (path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!left.isOpen() && errno == EACCES)
            left = OpenFile (::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!left.isOpen())
            return errno == ENOENT;
        struct stat info;
        if (::fstat (left.get(), &info) != 0 || !S_ISREG (info.st_mode) || !lockExclusively (left.get()))
            return false;
        if (!nameLeadsTo (path, left.get()))
            return true; // another save took it away, or put its own there, since it was opened
        return ::unlink (path.c_str()) == 0 || errno == ENOENT;
    }

    /** Gives a file opened without a name the name given, through the process's own view of
        its descriptors or, without one, directly (which needs a privilege). 0 or the error. */
    int linkUnnamedFile (int fd, const std::string& path)
    {
        auto& calls = detail::fileSystemCalls();
        const auto descriptorPath = "/proc/self/fd/" + std::to_string (fd);
        if (calls.linkat (AT_FDCWD, descriptorPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        if (errno == EEXIST)
            return EEXIST;
        return calls.linkat (fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    }

    /** The target's temporary file, held by this save from its naming to its rename.

        Two saves of one target can never mix or cut short each other's document: a save writes
        only into a file it made itself, and renames the temporary name over the target only
        while it holds that file's lock and the name leads to that file. No save changes the
        name while another holds the lock on the file it leads to: a file gets the name only
        where there is none (O_EXCL, linkat), and a file is taken away from it only by a save
        that holds its lock and found the name still leading to it, which a dead save's file
        alone allows. A save that finds the name held by a live one fails rather than wait. */
    class SaveTemporary
    {
    public:
        enum class Naming
        {
            named,
            heldByAnotherSave,
            impossible
        };

        explicit SaveTemporary (const juce::File& target) : path (temporaryPathFor (target)) {}

        ~SaveTemporary()
        {
            if (held)
                ::unlink (path.c_str()); // before the file's close lets go of the lock
        }

        SaveTemporary (const SaveTemporary&) = delete;
        SaveTemporary& operator= (const SaveTemporary&) = delete;

        /** Names the complete unnamed file, which is locked already, so no other save ever
            sees it unlocked. */
        Naming nameUnnamed (OpenFile& unnamed)
        {
            for (int attempt = 0;; ++attempt)
            {
                const auto error = linkUnnamedFile (unnamed.get(), path);
                if (error == 0)
                {
                    take (unnamed);
                    return Naming::named;
                }
                if (error != EEXIST)
                    return Naming::impossible;
                if (attempt > 0 || !removeAbandonedTemporary (path))
                    return Naming::heldByAnotherSave;
            }
        }

        /** Creates the file under its name and locks it. */
        bool create (mode_t mode)
        {
            for (int attempt = 0;; ++attempt)
            {
                OpenFile created (
                    detail::fileSystemCalls().open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
                if (created.isOpen())
                {
                    // Before the lock another save may have taken the new file for a dead one's;
                    // the file is ours only when the name still leads to it once locked.
                    if (!lockExclusively (created.get()) || !nameLeadsTo (path, created.get()))
                        return false;
                    take (created);
                    return true;
                }
                if (errno != EEXIST || attempt > 0 || !removeAbandonedTemporary (path))
                    return false;
            }
        }

        int get() const noexcept { return file.get(); }

        juce::Result moveOver (const juce::File& target)
        {
            if (detail::fileSystemCalls().rename (path.c_str(), target.getFullPathName().toRawUTF8()) != 0)
                return juce::Result::fail (saveMessages::replaceFailed);
            held = false;
            syncFolder (target.getParentDirectory());
            return juce::Result::ok();
        }

    private:
        void take (OpenFile& opened)
        {
            file = std::move (opened);
            held = true;
        }

        std::string path;
        OpenFile file{ -1 };
        bool held = false;
    };

    /** Writes the text to a temporary file beside the target, syncs it to disk and only then
        renames it over the target, so the target is either left alone or replaced by the
        complete text. The temporary file has no name until it is complete, so a crash before
        then leaves nothing behind; where the file system allows no unnamed files, it is named
        from the start. A failed save deletes it; a crash leaves at most the target's one
        temporary file, which the next save of the target takes away. There is deliberately no
        copying fallback when the rename fails (JUCE's own replacement copies over the target,
        which a crash can leave half-written). */
    juce::Result replaceFileContents (const juce::File& requestedTarget, const DocumentText& text)
    {
        if (requestedTarget == juce::File())
            return juce::Result::fail (saveMessages::noTemporaryFile);

        // Saving through a symbolic link updates the file it points at, not the link.
        const auto target = requestedTarget.isSymbolicLink() ? requestedTarget.getLinkedTarget() : requestedTarget;
        const auto permissions = permissionsOf (target);
        const auto mode = permissions.value_or (newFilePermissions);
        SaveTemporary temporary (target);

        {
            OpenFile unnamed (detail::fileSystemCalls().open (target.getParentDirectory().getFullPathName().toRawUTF8(),
                                                              O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (unnamed.isOpen())
            {
                if (!lockExclusively (unnamed.get()) || !keepPermissions (unnamed.get(), permissions))
                    return juce::Result::fail (saveMessages::noTemporaryFile);
                auto written = writeAndSync (unnamed.get(), text);
                if (written.failed())
                    return written;

                switch (temporary.nameUnnamed (unnamed))
                {
                    case SaveTemporary::Naming::named:
                        return temporary.moveOver (target);
                    case SaveTemporary::Naming::heldByAnotherSave:
                        return juce::Result::fail (saveMessages::noTemporaryFile);
                    case SaveTemporary::Naming::impossible:
                        break; // not even a name could be given to it: write the text again, named from the start
                }
            }
        }

        if (!temporary.create (mode) || !keepPermissions (temporary.get(), permissions))
            return juce::Result::fail (saveMessages::noTemporaryFile);
        auto written = writeAndSync (temporary.get(), text);
        if (written.failed())
            return written;
        return temporary.moveOver (target);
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
