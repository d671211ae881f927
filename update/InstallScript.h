#pragma once

#include <juce_core/juce_core.h>

namespace quenbarrow
{

/** The text in single quotes, each single quote inside written as '\'' so that any path,
    spaces and quotes included, reaches the shell unchanged. */
juce::String quoteForShell (const juce::String& text);

/** The install helper's script: waits for process pid to end, then, only if root holds "armed",
    swaps payload in place of target under a lock beside it, keeps the old file at backup,
    restores it on any failure, starts the new target and writes root/result.txt. */
juce::String composeInstallScript (const juce::File& target, const juce::File& payload, const juce::File& root,
                                   const juce::File& backup, int pid);

} // namespace quenbarrow
