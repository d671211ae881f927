#pragma once

// Watches the frames the OpenGL render thread presents, for the view's benchmarks.
//
// The benchmark programs that link PresentedFrames.cpp interpose eglSwapBuffers and
// eglGetProcAddress (JUCE calls both directly and fetches every newer GL entry point through
// the second), so they see when a swap begins and ends and when the framework leaves the
// overlay's frame buffer, which ends the overlay paint and starts the composite; and
// xcb_put_image, through which Mesa's EGL sends a software-rendered frame inside the swap.
// Nothing is changed on the way: each call goes on to the real one.

#include "workspace/WorkspaceViewImpl.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quenbarrow::bench
{

/** What the render thread last did, on the high-resolution millisecond counter. */
struct PresentStamps
{
    std::uint64_t swaps = 0;
    double swapStartMs = 0.0, swapEndMs = 0.0;
    /** The last return to the window's frame buffer before the swap began. */
    double lastWindowBindMs = 0.0;
    /** CPU time the render thread spent in the last swap; the rest of it was waiting. */
    double swapCpuMs = 0.0;
};

PresentStamps presentStamps();

/** Blocks in the message loop, as the application's own loop does, until the condition holds
    or the time runs out. Each swap posts an empty message so that the loop wakes for it. */
bool dispatchUntil (const std::function<bool()>& condition, double timeoutMs = 20000.0);

/** The phases of one view frame, in milliseconds: from the start of the change that asked for
    it (on the message thread) until the X server has taken the image its swap sent. */
struct FramePhases
{
    /** The change itself: the handler, then the Scene build and the overlay rebuild, which a
        message queued behind the handler's events makes. */
    double change = 0.0;
    /** From the request to the start of the Scene draw: the render loop's pause and the
        message-thread lock. */
    double wait = 0.0;
    double sceneDraw = 0.0;
    /** The 2-D overlay painted into its texture, while the message thread is locked. */
    double overlayPaint = 0.0;
    /** The overlay's texture drawn over the Scene. */
    double composite = 0.0;
    double swap = 0.0;
    /** The part of the swap the render thread spent computing (the rest it waited). */
    double swapCpu = 0.0;
    /** The swap split in two: the renderer finishing the frame (under llvmpipe: the overlay's
        composite over the multisampled Scene, then resolving the samples), then sending the
        image to the X server. Both 0 when the driver sends it some other way. */
    double swapFinish = 0.0, swapSend = 0.0;
    /** From the end of the swap until the X server has taken the image. */
    double serverCatchUp = 0.0;
    double total = 0.0;
};

/** The CPU time the X server at the other end of the application's connection has used so
    far, in milliseconds (clock-tick resolution); 0 when it cannot be read. */
double serverCpuMs();

/** Returns once the X server has handled every request sent so far on the application's
    connection, the swapped images included; the time then. */
double displayHasCaughtUp();

/** Makes one change on the message thread and waits until the view has presented the frame
    it asked for. Returns false when no frame came. */
bool timeViewFrame (WorkspaceView::Impl& impl, const std::function<void()>& change, FramePhases& phases);

/** Medians of each phase over the iterations, reported as counters in milliseconds. */
class PhaseReport
{
public:
    void add (const FramePhases& phases) { frames.push_back (phases); }
    void report (benchmark::State& state) const;
    double medianTotal() const;

private:
    std::vector<FramePhases> frames;
};

double median (std::vector<double> values);

/** This process's CPU time and page faults, which the machine's load disturbs less than the
    time on the clock. */
struct ProcessUsage
{
    double cpuMs = 0.0;
    long pageFaults = 0;
    double residentMb = 0.0;

    static ProcessUsage now();
    /** Reports CPU milliseconds and page faults per frame since the earlier reading, and the
        resident memory now. */
    void reportSince (const ProcessUsage& earlier, int frames, benchmark::State& state) const;
};

} // namespace quenbarrow::bench
