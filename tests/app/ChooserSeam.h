#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenbarrow::test::chooser
{

/** The answers the stand-in file dialog gives, in order: an absolute path, or an empty string
    for a cancel. */
void answer (const juce::StringArray& answers);
/** The arguments of every dialog opened since the last answer call, one line each. */
juce::StringArray calls();
/** While held, the dialog stays open. */
void hold (bool held);

} // namespace quenbarrow::test::chooser

namespace quenbarrow::test::boxes
{

/** The topmost modal alert window, or nullptr. */
juce::AlertWindow* current();
/** Waits for an alert window and returns it, or nullptr after the deadline. */
juce::AlertWindow* waitFor();
/** The box's message text. */
juce::String message (juce::AlertWindow& box);
/** Clicks the button with this text; false when the box has none. */
bool click (juce::AlertWindow& box, const juce::String& text);
/** A key as the box takes it. */
void press (juce::AlertWindow& box, int keyCode);
/** Waits until no alert window is open. */
bool waitUntilClosed();

} // namespace quenbarrow::test::boxes
