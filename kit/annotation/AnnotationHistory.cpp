/*
 * Keeps at most 100 XML copies of the model for undo and redo, with historyIndex counting the
 * stored states that come before the live one. Pushing before an edit drops any redo states. Undo
 * first stores the live state, so redo can return to it.
 */
#include "AnnotationModel.h"

namespace
{
constexpr int maximumStates = 100;
}

void AnnotationModel::pushUndoState()
{
    // An index that names no entry means the live state is not stored.
    if (!juce::isPositiveAndBelow (historyIndex, history.size()))
        historyIndex = history.size();
    history.insert (historyIndex, toXml().release());
    ++historyIndex;

    while (historyIndex < history.size())
        history.removeLast();

    // Dropping the oldest entry shifts every entry down by one, so the index follows it.
    if (history.size() > maximumStates)
    {
        history.remove (0);
        --historyIndex;
    }
}

void AnnotationModel::undo()
{
    if (historyIndex <= 0)
        return;

    if (historyIndex >= history.size())
    {
        historyIndex = history.size();
        history.add (toXml().release());
    }

    --historyIndex;
    restoreFromXml (*history[historyIndex]);
}

void AnnotationModel::redo()
{
    if (!juce::isPositiveAndBelow (historyIndex + 1, history.size()))
        return;

    ++historyIndex;
    restoreFromXml (*history[historyIndex]);
}
