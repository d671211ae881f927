// A process for the file roads' crash tests: opens a document, saves it over a target and,
// at a chosen moment of the save, says "ready" on its standard output and waits to be killed,
// or to be sent SIGUSR1, on which it goes on with the save. It ends by saying "saved" or the
// save's failure.
//
//   document_save_child <source> <target> <moment> <unnamed|named>
//
// moment: write (before the first write), mid-write (half of the first write done), sync,
// link or rename (before that call), or none. "named" refuses unnamed temporary files, as some
// file systems do.

#include "document/Document.h"
#include "document/format/FileRoadsTestSeam.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace
{
std::string moment;
sigset_t resumeSignal;

void waitToBeKilledOrResumed()
{
    static constexpr char ready[] = "ready\n";
    ::write (STDOUT_FILENO, ready, sizeof (ready) - 1);
    int received = 0;
    ::sigwait (&resumeSignal, &received);
    moment.clear(); // the save goes on undisturbed
}
} // namespace

int main (int argc, char** argv)
{
    using namespace quenbarrow;
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: document_save_child <source> <target> <moment> <unnamed|named>\n");
        return 2;
    }
    moment = argv[3];
    // Blocked from the start, so a resume sent as soon as "ready" is read is never lost.
    sigemptyset (&resumeSignal);
    sigaddset (&resumeSignal, SIGUSR1);
    ::sigprocmask (SIG_BLOCK, &resumeSignal, nullptr);
    const bool named = std::strcmp (argv[4], "named") == 0;

    Document document;
    if (auto opened = document.open (juce::File (argv[1])); opened.failed())
    {
        std::fprintf (stderr, "%s\n", opened.getErrorMessage().toRawUTF8());
        return 1;
    }

    auto& calls = detail::fileSystemCalls();
    if (named)
        calls.open = [] (const char* path, int flags, mode_t mode)
        {
            if ((flags & O_TMPFILE) == O_TMPFILE)
            {
                errno = EOPNOTSUPP;
                return -1;
            }
            return detail::systemFileCalls().open (path, flags, mode);
        };
    calls.write = [] (int fd, const void* data, size_t size)
    {
        if (moment == "write")
            waitToBeKilledOrResumed();
        if (moment == "mid-write")
        {
            // Half of the text on its way to the disk, the rest only after a resume.
            const auto half = detail::systemFileCalls().write (fd, data, size / 2);
            waitToBeKilledOrResumed();
            return half;
        }
        return detail::systemFileCalls().write (fd, data, size);
    };
    calls.fsync = [] (int fd)
    {
        if (moment == "sync")
            waitToBeKilledOrResumed();
        return detail::systemFileCalls().fsync (fd);
    };
    calls.linkat = [] (int fromFolder, const char* from, int toFolder, const char* to, int flags)
    {
        if (moment == "link")
            waitToBeKilledOrResumed();
        return detail::systemFileCalls().linkat (fromFolder, from, toFolder, to, flags);
    };
    calls.rename = [] (const char* from, const char* to)
    {
        if (moment == "rename")
            waitToBeKilledOrResumed();
        return detail::systemFileCalls().rename (from, to);
    };

    const auto saved = document.save (juce::File (argv[2]), {});
    std::printf ("%s\n", saved.wasOk() ? "saved" : saved.getErrorMessage().toRawUTF8());
    return saved.wasOk() ? 0 : 1;
}
