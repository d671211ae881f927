#include "WorkspaceViewImpl.h"

namespace quenbarrow
{

// The wheel, magnify and key bindings arrive with their own change; until then they are not used.
void WorkspaceView::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
void WorkspaceView::mouseMagnify (const juce::MouseEvent&, float) {}
bool WorkspaceView::keyPressed (const juce::KeyPress&)
{
    return false;
}
bool WorkspaceView::keyStateChanged (bool)
{
    return false;
}

void WorkspaceView::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Cmd/Ctrl switches a move in progress between moving and resizing.
    impl->applyResizeModifier (modifiers);
    impl->rebuildScene();
}

} // namespace quenbarrow
