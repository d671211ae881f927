#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

/** Lets tests make the file roads' system calls fail, which a real file system will not do on
    demand (a full disk, an I/O error, a file that changes while it is read). Not for use by
    anything else: the shipped program always calls the system.
*/
namespace quenbarrow::detail
{
/** The calls through which documents are opened, sized, read, written, synced and put in
    place. Each has the signature of the system call of the same name. */
struct FileSystemCalls
{
    int (*open) (const char* path, int flags, mode_t mode);
    int (*fstat) (int fd, struct stat* info);
    ssize_t (*read) (int fd, void* buffer, size_t size);
    ssize_t (*write) (int fd, const void* data, size_t size);
    int (*fsync) (int fd);
    int (*linkat) (int fromFolder, const char* from, int toFolder, const char* to, int flags);
    int (*rename) (const char* from, const char* to);
};

/** The system's own calls. */
FileSystemCalls systemFileCalls();

/** The calls in use; tests replace some and put the system's back afterwards. */
FileSystemCalls& fileSystemCalls();
} // namespace quenbarrow::detail
