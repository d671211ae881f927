#include "ChooserSeam.h"

#include "support/TestSupport.h"

#include <cstdlib>

namespace quenbarrow::test
{
namespace
{
    juce::File seamFolder;

    // JUCE decides once per process whether a desktop dialog exists, so the stand-in goes first
    // on PATH before main runs and before any chooser is made.
    const bool seamInstalled = []
    {
        // mkdtemp fills in the trailing XXXXXX in place, so afterwards pattern holds the created
        // folder's path, which is both kept and exported.
        char pattern[] = "/tmp/quenbarrow-chooser-XXXXXX";
        if (::mkdtemp (pattern) == nullptr)
            return false;
        seamFolder = juce::File (juce::String (pattern));
        ::setenv ("QUENBARROW_TEST_CHOOSER_DIR", pattern, 1);
        const auto* path = std::getenv ("PATH");
        const juce::String newPath = juce::String (QUENBARROW_TEST_CHOOSER_BIN) + ":" +
                                     (path != nullptr ? juce::String (path) : juce::String ("/usr/bin:/bin"));
        ::setenv ("PATH", newPath.toRawUTF8(), 1);
        return true;
    }();
} // namespace

void chooser::answer (const juce::StringArray& answers)
{
    // Nothing here works unless the static set-up above succeeded.
    jassert (seamInstalled);
    // Deleting the log here is what makes calls report only the dialogs opened since this answer.
    seamFolder.getChildFile ("log").deleteFile();
    seamFolder.getChildFile ("answers").replaceWithText (answers.joinIntoString ("\n") + "\n");
}

juce::StringArray chooser::calls()
{
    juce::StringArray lines;
    lines.addLines (seamFolder.getChildFile ("log").loadFileAsString());
    // This drops the blank line after the final newline, so an empty or absent log gives no calls.
    lines.removeEmptyStrings();
    return lines;
}

void chooser::hold (bool held)
{
    const auto file = seamFolder.getChildFile ("hold");
    if (held)
        file.create();
    else
        file.deleteFile();
}

juce::AlertWindow* boxes::current()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // Walks the modal stack from the top down and returns the first alert window, passing over any
    // other modal component above it.
    for (int i = modal.getNumModalComponents(); --i >= 0;)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return box;
    return nullptr;
}

juce::AlertWindow* boxes::waitFor()
{
    // Pumps messages for up to 20000 ms; if no box has appeared by then, current gives nullptr.
    pumpUntil ([] { return current() != nullptr; }, 20000);
    return current();
}

juce::String boxes::message (juce::AlertWindow& box)
{
    // The box describes itself as its title, ". " and its message.
    return box.getDescription().fromFirstOccurrenceOf (box.getName() + ". ", false, false);
}

bool boxes::click (juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
        {
            button->triggerClick();
            return true;
        }
    return false;
}

void boxes::press (juce::AlertWindow& box, int keyCode)
{
    // Access is checked on the static type, so going through Component lets the test call
    // keyPressed, while virtual dispatch still runs the box's own handler.
    static_cast<juce::Component&> (box).keyPressed (juce::KeyPress (keyCode));
}

bool boxes::waitUntilClosed()
{
    // True once no alert window is left on the modal stack, false after 20000 ms.
    return pumpUntil ([] { return current() == nullptr; }, 20000);
}

} // namespace quenbarrow::test
