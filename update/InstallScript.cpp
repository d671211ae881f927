/*
 * Builds the POSIX shell script the install helper runs. Every path is single-quoted into a
 * variable, and the script waits for the parent process, then swaps the files only if the armed
 * marker exists. It tracks its progress in moved and installed so that fail can undo exactly the
 * steps already taken.
 */
#include "InstallScript.h"

namespace quenbarrow
{

juce::String quoteForShell (const juce::String& text)
{
    // Example: it's becomes 'it'\''s': the quote closes, an escaped quote follows, and a new
    // quoted part opens.
    return "'" + text.replace ("'", "'\\''") + "'";
}

juce::String composeInstallScript (const juce::File& target, const juce::File& payload, const juce::File& root,
                                   const juce::File& backup, int pid)
{
    // Put inside double quotes in the script, so $root expands there to the staging folder.
    const juce::String failure = "Quenbarrow update failed. Recovery files: $root";

    juce::StringArray lines;
    lines.add ("#!/bin/sh");
    // Keeps every file the script creates readable by the user only.
    lines.add ("umask 077");
    lines.add ("target=" + quoteForShell (target.getFullPathName()));
    lines.add ("source=" + quoteForShell (payload.getFullPathName()));
    lines.add ("root=" + quoteForShell (root.getFullPathName()));
    lines.add ("backup=" + quoteForShell (backup.getFullPathName()));
    // From here all output goes to root/helper.log, since the helper has no terminal once the
    // application ends.
    lines.add ("exec >>\"$root/helper.log\" 2>&1");
    lines.add ("parent=" + juce::String (pid));
    lines.add ("moved=0");
    lines.add ("installed=0");
    lines.add ("locked=0");
    // mkdir of this folder is atomic, so a second helper for the same target fails instead of
    // swapping at the same time.
    lines.add ("lock=\"$target.quenbarrow-update-lock\"");
    lines.add ("release_lock() { if [ \"$locked\" = 1 ]; then /bin/rmdir \"$lock\" || :; fi; }");
    // Removes the lock on any exit, but only if this script created it.
    lines.add ("trap release_lock 0");
    lines.add ("fail() {");
    lines.add ("  if [ \"$installed\" = 1 ]; then");
    // Moves a new payload out of the way first, so the restore below finds the target free.
    lines.add ("    /bin/mv -n \"$target\" \"$root/failed-payload\" || :");
    lines.add ("  fi");
    // Restores the backup only if the target path is empty; mv -n never overwrites anything.
    lines.add ("  if [ \"$moved\" = 1 ] && [ ! -e \"$target\" ] && [ ! -L \"$target\" ]; then");
    lines.add ("    /bin/mv -n \"$backup\" \"$target\" || :");
    lines.add ("  fi");
    lines.add ("  printf '%s\\n' \"" + failure + "\" >\"$root/result.txt\"");
    lines.add ("  if command -v zenity >/dev/null 2>&1; then zenity --error --text=\"" + failure + "\";");
    lines.add ("  elif command -v xmessage >/dev/null 2>&1; then xmessage \"" + failure + "\"; fi");
    lines.add ("  exit 1");
    lines.add ("}");
    // No parent process means nothing to wait for; exiting without ready makes the application
    // fail the ready wait.
    lines.add ("kill -0 \"$parent\" 2>/dev/null || exit 1");
    lines.add ("printf '%s\\n' ready >\"$root/ready\" || exit 1");
    // Polls every 0.2 s until the application process is gone.
    lines.add ("while kill -0 \"$parent\" 2>/dev/null; do /bin/sleep 0.2; done");
    // Without the armed file the script exits 0 with the old app untouched.
    lines.add ("[ -f \"$root/armed\" ] || exit 0");
    lines.add ("/bin/mkdir \"$lock\" || fail");
    lines.add ("locked=1");
    lines.add ("[ ! -L \"$target\" ] && [ ! -L \"$source\" ] && [ ! -L \"$root\" ] || fail");
    lines.add ("[ ! -e \"$backup\" ] && [ ! -L \"$backup\" ] || fail");
    lines.add ("/bin/mv -n \"$target\" \"$backup\" || fail");
    lines.add ("[ ! -e \"$target\" ] && [ ! -L \"$target\" ] || fail");
    lines.add ("moved=1");
    lines.add ("/bin/mv -n \"$source\" \"$target\" || fail");
    // Confirms the rename really moved the payload rather than leaving it in place.
    lines.add ("[ ! -e \"$source\" ] && [ -e \"$target\" ] || fail");
    lines.add ("installed=1");
    lines.add ("[ -x \"$target\" ] || fail");
    // Starts the new app detached, with its output in root/launch.log.
    lines.add ("/usr/bin/nohup \"$target\" >\"$root/launch.log\" 2>&1 </dev/null &");
    lines.add ("printf '%s\\n' \"Installed. Backup: $backup\" >\"$root/result.txt\"");

    return lines.joinIntoString ("\n") + "\n";
}

} // namespace quenbarrow
