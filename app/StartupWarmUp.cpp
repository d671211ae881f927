#include "StartupWarmUp.h"

#include <juce_graphics/juce_graphics.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace quenbarrow
{

namespace
{
    constexpr size_t heapBlock = (size_t)24 << 20;
    constexpr size_t largePage = (size_t)2 << 20;
    /** glibc's own ceiling for serving blocks from the heap instead of fresh mappings. */
    constexpr int largestHeapBlock = 32 << 20;
    /** What glibc itself would keep at the heap's top after freeing its largest heap block. */
    constexpr int steadyTrimThreshold = 2 * largestHeapBlock;
    constexpr int firstFramePollMs = 50;
    constexpr int firstFrameGiveUpMs = 30000;

    void setHeapForStartUp()
    {
        // One heap for every thread made from now on, the render thread and the driver's
        // threads among them, so that the memory touched below serves them too.
        mallopt (M_ARENA_MAX, 1);
        // A window's multisampled surface is a block of some 15 MB: from the heap, not from a
        // fresh mapping faulted in page by page.
        mallopt (M_MMAP_THRESHOLD, largestHeapBlock);
        // Freed blocks stay mapped until the first frame has taken what it needs.
        mallopt (M_TRIM_THRESHOLD, 2 * (int)StartupWarmUp::heapReserve);
    }

    void touchHeap()
    {
        // Taken first and touched after, the blocks lie side by side and free into one stretch
        // that later blocks of any size are cut from.
        std::vector<char*> blocks;
        for (size_t kept = 0; kept < StartupWarmUp::heapReserve; kept += heapBlock)
            if (auto* block = static_cast<char*> (std::malloc (heapBlock)))
                blocks.push_back (block);

        const auto pageSize = (size_t)::sysconf (_SC_PAGESIZE);
        for (auto* block : blocks)
        {
            // Large pages where the system allows them: one fault for 2 MB instead of 4 KB.
            const auto start = reinterpret_cast<std::uintptr_t> (block);
            const auto first = (start + largePage - 1) & ~(largePage - 1);
            const auto end = (start + heapBlock) & ~(largePage - 1);
            if (end > first)
                ::madvise (reinterpret_cast<void*> (first), end - first, MADV_HUGEPAGE);
            auto* pages = static_cast<volatile char*> (block);
            for (size_t offset = 0; offset < heapBlock; offset += pageSize)
                pages[offset] = 0;
        }
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            std::free (*it);
    }

    /** Loads the driver by initialising EGL on a display of no window system; returns the
        display, to be terminated once the window's own display holds the driver. */
    void* loadGraphicsDriver()
    {
        const auto* extensions = eglQueryString (EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (extensions == nullptr || std::strstr (extensions, "EGL_MESA_platform_surfaceless") == nullptr)
            return nullptr;
        auto display = eglGetPlatformDisplay (EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || eglInitialize (display, nullptr, nullptr) != EGL_TRUE)
            return nullptr;
        return display;
    }
} // namespace

StartupWarmUp::StartupWarmUp()
{
    setHeapForStartUp();
    // Two threads beside the message thread: more would slow the desktop's own start, which
    // waits for child processes that need a core too.
    driverThread = std::thread ([this] { driverDisplay = loadGraphicsDriver(); });
    textAndMemoryThread = std::thread (
        [this]
        {
            juce::Font::findAllTypefaceNames();
            fontsReady.signal();
            // The Unicode tables are unpacked once, behind a thread-safe static.
            juce::detail::UnicodeHelpers::getLineBreaks ("Quenbarrow");
            touchHeap();
        });
}

StartupWarmUp::~StartupWarmUp()
{
    stopTimer();
    waitForGraphicsDriver();
    finish();
}

void StartupWarmUp::waitForFonts()
{
    fontsReady.wait (-1);
}

void StartupWarmUp::waitForGraphicsDriver()
{
    if (driverThread.joinable())
        driverThread.join();
}

void StartupWarmUp::windowShown (std::function<bool()> firstFrameDrawn)
{
    waitForGraphicsDriver();
    // The window's context has initialised its own display by now, which keeps the driver.
    if (driverDisplay != nullptr)
        eglTerminate (static_cast<EGLDisplay> (driverDisplay));
    driverDisplay = nullptr;

    frameDrawn = std::move (firstFrameDrawn);
    startTimer (firstFramePollMs);
}

void StartupWarmUp::timerCallback()
{
    ++polls;
    if ((frameDrawn != nullptr && !frameDrawn()) && polls * firstFramePollMs < firstFrameGiveUpMs)
        return;
    stopTimer();
    finish();
}

void StartupWarmUp::finish()
{
    if (driverDisplay != nullptr)
        eglTerminate (static_cast<EGLDisplay> (driverDisplay));
    driverDisplay = nullptr;
    if (textAndMemoryThread.joinable())
        textAndMemoryThread.join();
    if (!finished)
        mallopt (M_TRIM_THRESHOLD, steadyTrimThreshold);
    finished = true;
}

} // namespace quenbarrow
