// The X server's round trip below needs JUCE's X11 declarations, which come only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "PresentedFrames.h"

#include "tests/support/MessagePump.h"

#include <EGL/egl.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace
{
double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** CPU time of the calling thread, which a swap spends on its own work rather than waiting. */
double threadCpuMs()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1.0e6;
}

std::atomic<std::uint64_t> swapCount{ 0 };
std::atomic<double> swapCpu{ 0.0 }, swapStart{ 0.0 }, swapEnd{ 0.0 }, windowBind{ 0.0 }, windowBindBeforeSwap{ 0.0 };

/** One swap, with the view's last Scene draw as it stood when the swap began. */
struct SwapRecord
{
    double drawStartMs = 0.0, drawEndMs = 0.0, windowBindMs = 0.0, swapStartMs = 0.0, swapEndMs = 0.0, swapCpuMs = 0.0;
    /** The image sent to the X server within the swap: the first PutImage's start, the last one's end. */
    double sendStartMs = 0.0, sendEndMs = 0.0;
};

// Mesa's EGL sends a software-rendered frame with xcb_put_image from inside eglSwapBuffers, on
// the swapping thread; what comes before it in the swap is the renderer finishing the frame.
thread_local bool swapping = false;
thread_local double sendStart = 0.0, sendEnd = 0.0;

// The framework may draw a second frame at once after the first; the message thread, locked
// out meanwhile, then sees only the second's stamps. So each swap keeps its own.
std::mutex historyMutex;
std::vector<SwapRecord> history;
std::atomic<quenbarrow::WorkspaceView::Impl*> watchedView{ nullptr };

using BindFramebuffer = void (*) (unsigned int, unsigned int);
std::atomic<BindFramebuffer> realBindFramebuffer{ nullptr };

void timedBindFramebuffer (unsigned int target, unsigned int framebuffer)
{
    realBindFramebuffer.load() (target, framebuffer);
    if (framebuffer == 0)
        windowBind.store (nowMs());
}

template <typename Function> Function realEgl (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}
} // namespace

extern "C"
{
    xcb_void_cookie_t xcb_put_image (xcb_connection_t* connection, uint8_t format, xcb_drawable_t drawable,
                                     xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t x, int16_t y,
                                     uint8_t leftPad, uint8_t depth, uint32_t size, const uint8_t* data)
    {
        static const auto real =
            realEgl<xcb_void_cookie_t (*) (xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                           uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*)> (
                "xcb_put_image");
        const auto start = nowMs();
        const auto cookie = real (connection, format, drawable, gc, width, height, x, y, leftPad, depth, size, data);
        if (swapping)
        {
            if (sendStart == 0.0)
                sendStart = start;
            sendEnd = nowMs();
        }
        return cookie;
    }

    EGLBoolean eglSwapBuffers (EGLDisplay display, EGLSurface surface)
    {
        static const auto real = realEgl<EGLBoolean (*) (EGLDisplay, EGLSurface)> ("eglSwapBuffers");
        SwapRecord record;
        if (auto* view = watchedView.load())
        {
            record.drawStartMs = view->sceneDrawStartMs.load();
            record.drawEndMs = view->sceneDrawEndMs.load();
        }
        record.windowBindMs = windowBind.load();
        windowBindBeforeSwap.store (record.windowBindMs);
        const auto cpuStart = threadCpuMs();
        record.swapStartMs = nowMs();
        swapStart.store (record.swapStartMs);
        swapping = true;
        sendStart = sendEnd = 0.0;
        const auto result = real (display, surface);
        swapping = false;
        record.swapEndMs = nowMs();
        record.sendStartMs = sendStart;
        record.sendEndMs = sendEnd;
        swapEnd.store (record.swapEndMs);
        record.swapCpuMs = threadCpuMs() - cpuStart;
        swapCpu.store (record.swapCpuMs);
        {
            const std::lock_guard<std::mutex> lock (historyMutex);
            history.push_back (record);
        }
        ++swapCount;
        // Wakes the benchmark's message loop, which sleeps in poll as the application's does.
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            messageManager->callAsync ([] {});
        return result;
    }

    __eglMustCastToProperFunctionPointerType eglGetProcAddress (const char* name)
    {
        static const auto real =
            realEgl<__eglMustCastToProperFunctionPointerType (*) (const char*)> ("eglGetProcAddress");
        auto function = real (name);
        if (function != nullptr && std::strcmp (name, "glBindFramebuffer") == 0)
        {
            realBindFramebuffer.store (reinterpret_cast<BindFramebuffer> (function));
            return reinterpret_cast<__eglMustCastToProperFunctionPointerType> (&timedBindFramebuffer);
        }
        return function;
    }
}

namespace quenbarrow::bench
{

PresentStamps presentStamps()
{
    PresentStamps stamps;
    stamps.swaps = swapCount.load();
    stamps.swapStartMs = swapStart.load();
    stamps.swapEndMs = swapEnd.load();
    stamps.lastWindowBindMs = windowBindBeforeSwap.load();
    stamps.swapCpuMs = swapCpu.load();
    return stamps;
}

bool dispatchUntil (const std::function<bool()>& condition, double timeoutMs)
{
    const auto end = nowMs() + timeoutMs;
    while (!condition())
    {
        if (nowMs() > end)
            return false;
        // Sleeps in poll until a message comes, at most two seconds; every swap sends one.
        juce::detail::dispatchNextMessageOnSystemQueue (false);
    }
    return true;
}

double serverCpuMs()
{
    const auto connection = ConnectionNumber (juce::XWindowSystem::getInstance()->getDisplay());
    ucred peer{};
    socklen_t size = sizeof (peer);
    if (getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
        return 0.0;
    // Fields 14 and 15 of the process's stat line: user and system time in clock ticks.
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/" + juce::String (peer.pid) + "/stat")
                                                           .loadFileAsString()
                                                           .fromLastOccurrenceOf (")", false, false),
                                                       " ", "");
    if (fields.size() < 14)
        return 0.0;
    const auto ticks = fields[12].getLargeIntValue() + fields[13].getLargeIntValue();
    return (double)ticks * 1000.0 / (double)sysconf (_SC_CLK_TCK);
}

double displayHasCaughtUp()
{
    // The swap's image goes through the same connection, so the reply comes after the server
    // has taken it.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync (juce::XWindowSystem::getInstance()->getDisplay(), False);
    return nowMs();
}

bool timeViewFrame (WorkspaceView::Impl& impl, const std::function<void()>& change, FramePhases& phases)
{
    watchedView.store (&impl);
    {
        const std::lock_guard<std::mutex> lock (historyMutex);
        history.clear();
    }
    const auto drawEndBefore = impl.sceneDrawEndMs.load();
    const auto start = nowMs();
    change();
    const auto handled = nowMs();

    // The frame is presented by the first swap after a Scene draw that began after the change.
    SwapRecord frame;
    const auto presented = [&]
    {
        const std::lock_guard<std::mutex> lock (historyMutex);
        for (auto& record : history)
            if (record.drawEndMs > drawEndBefore && record.drawStartMs >= start)
            {
                frame = record;
                return true;
            }
        return false;
    };
    const auto found = dispatchUntil (presented);
    watchedView.store (nullptr);
    if (!found)
        return false;

    const auto onScreen = displayHasCaughtUp();
    // The change's Scene is built by a message queued behind it; the change ends once that
    // Scene is ready to draw.
    const auto changed = impl.sceneReadyMs >= start ? std::max (handled, impl.sceneReadyMs) : handled;
    const auto overlayEnd = std::clamp (frame.windowBindMs, frame.drawEndMs, frame.swapStartMs);

    phases.change = changed - start;
    phases.wait = std::max (0.0, frame.drawStartMs - changed);
    phases.sceneDraw = frame.drawEndMs - frame.drawStartMs;
    phases.overlayPaint = overlayEnd - frame.drawEndMs;
    phases.composite = frame.swapStartMs - overlayEnd;
    phases.swap = frame.swapEndMs - frame.swapStartMs;
    if (frame.sendStartMs > 0.0)
    {
        phases.swapFinish = frame.sendStartMs - frame.swapStartMs;
        phases.swapSend = frame.sendEndMs - frame.sendStartMs;
    }
    phases.swapCpu = frame.swapCpuMs;
    phases.serverCatchUp = onScreen - frame.swapEndMs;
    phases.total = onScreen - start;
    return true;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

double PhaseReport::medianTotal() const
{
    std::vector<double> totals;
    for (auto& frame : frames)
        totals.push_back (frame.total);
    return median (totals);
}

void PhaseReport::report (benchmark::State& state) const
{
    const auto phaseMedian = [this] (double FramePhases::*phase)
    {
        std::vector<double> values;
        for (auto& frame : frames)
            values.push_back (frame.*phase);
        return median (values);
    };
    state.counters["change_ms"] = phaseMedian (&FramePhases::change);
    state.counters["wait_ms"] = phaseMedian (&FramePhases::wait);
    state.counters["draw_ms"] = phaseMedian (&FramePhases::sceneDraw);
    state.counters["overlay_ms"] = phaseMedian (&FramePhases::overlayPaint);
    state.counters["composite_ms"] = phaseMedian (&FramePhases::composite);
    state.counters["swap_ms"] = phaseMedian (&FramePhases::swap);
    state.counters["swap_cpu_ms"] = phaseMedian (&FramePhases::swapCpu);
    state.counters["swap_finish_ms"] = phaseMedian (&FramePhases::swapFinish);
    state.counters["swap_send_ms"] = phaseMedian (&FramePhases::swapSend);
    state.counters["server_ms"] = phaseMedian (&FramePhases::serverCatchUp);
    state.counters["frame_ms"] = phaseMedian (&FramePhases::total);
}

ProcessUsage ProcessUsage::now()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto ms = [] (const timeval& t) { return (double)t.tv_sec * 1000.0 + (double)t.tv_usec / 1000.0; };
    // The second field of statm: resident pages.
    const auto statm = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), " ", "");
    const auto resident = statm.size() > 1 ? (double)statm[1].getLargeIntValue() * (double)sysconf (_SC_PAGESIZE) : 0.0;
    return { ms (usage.ru_utime) + ms (usage.ru_stime), usage.ru_minflt + usage.ru_majflt,
             resident / (1024.0 * 1024.0) };
}

void ProcessUsage::reportSince (const ProcessUsage& earlier, int frames, benchmark::State& state) const
{
    if (frames <= 0)
        return;
    state.counters["cpu_ms"] = (cpuMs - earlier.cpuMs) / frames;
    state.counters["faults"] = (double)(pageFaults - earlier.pageFaults) / frames;
    state.counters["resident_mb"] = residentMb;
}

} // namespace quenbarrow::bench
