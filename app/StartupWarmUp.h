#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <thread>

namespace quenbarrow
{

/** Start-up work that needs neither the message thread nor the window, done on threads of its
    own while the message thread sets up the desktop and builds the window, so that the first
    frame waits for less:

    - the graphics driver: EGL is initialised once on a display of no window system, which loads
      and links the driver and its shader compiler; the window's context later finds them loaded;
    - text: the font list and the Unicode tables are read before the first label is measured;
    - memory: the heap is grown and touched beforehand, and threads made from now on share it,
      so a software renderer's surfaces and the first frame's buffers come out of memory that is
      already mapped instead of being faulted in page by page on the render thread.

    Each part only does earlier what would happen anyway; when one cannot be done, start-up goes
    on as it would without it.
*/
class StartupWarmUp final : private juce::Timer
{
public:
    /** Starts the threads; made on the message thread before the desktop is first used. */
    StartupWarmUp();
    ~StartupWarmUp() override;

    /** Call before the first font is used on the message thread: the font list is built once,
        and not safely from two threads at a time. */
    void waitForFonts();

    /** Call before the window is shown, which makes its OpenGL context. */
    void waitForGraphicsDriver();

    /** Call once the window is shown. firstFrameDrawn is asked now and then on the message
        thread; once it returns true the heap's start-up settings are relaxed again. */
    void windowShown (std::function<bool()> firstFrameDrawn);

    /** The heap kept in advance, in bytes. */
    static constexpr size_t heapReserve = (size_t)72 << 20;

private:
    void timerCallback() override;
    void finish();

    std::thread driverThread;
    /** Reads the fonts and the Unicode tables, then touches the heap. */
    std::thread textAndMemoryThread;
    /** Manual reset: once set it stays set for every later wait. */
    juce::WaitableEvent fontsReady{ true };
    void* driverDisplay = nullptr;
    std::function<bool()> frameDrawn;
    int polls = 0;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE (StartupWarmUp)
};

} // namespace quenbarrow
