#pragma once

#include <juce_events/juce_events.h>

namespace juce::detail
{
// JUCE's own step of its message loop. The build keeps modal loops off, so that no message box
// or chooser of the application can block, and with them runDispatchLoopUntil; tests and
// benchmarks drive the loop through this step instead.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace quenbarrow::test
{
/** Runs the message loop for a while, so timers, async updates and repaints happen. */
inline void runMessageLoopFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    do
    {
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounterHiRes() < end);
}
} // namespace quenbarrow::test
