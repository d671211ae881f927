#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quenbarrow::test
{
/** Runs the message loop for a while, so timers, async updates and repaints happen. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds; false when it timed out. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

/** A fresh, empty folder under the system's temporary folder. */
juce::File temporaryFolder();
} // namespace quenbarrow::test
