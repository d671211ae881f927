#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenbarrow::test
{
/** Runs the message loop for a while, so timers, async updates and repaints happen. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds; false when it timed out. The default
    deadline is generous: a machine loaded to several times its cores may hand a message over
    seconds late, and a deadline costs nothing until it is missed. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 20000);

/** Runs the message loop until every message posted before the call has been handled, so a
    check that something posted did not happen cannot pass before it would have. Timers that
    fall due later are not waited for. False when it timed out. */
bool pumpPostedMessages (int timeoutMilliseconds = 20000);

/** Waits until no alert window is left on the desktop: a dismissed box deletes itself on a
    later turn of the loop, and one left over at exit is reported as a leak. */
bool waitUntilAlertWindowsAreGone (int timeoutMilliseconds = 10000);

/** A fresh, empty folder under the system's temporary folder. */
juce::File temporaryFolder();
} // namespace quenbarrow::test
