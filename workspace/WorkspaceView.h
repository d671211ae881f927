#pragma once

#include "document/Document.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quenbarrow
{

/** Shows the entered workspace of one Document in 3-D, drawn through OpenGL, and lets the
    user work in it with tools, link modes and camera gestures.

    A thin facade: all state and behaviour live in its Impl. The view keeps a reference to the
    document and must not outlive it; its owner calls documentChanged after every change the
    document reports. Message thread only.
*/
class WorkspaceView final : public juce::Component
{
public:
    explicit WorkspaceView (Document& document);
    ~WorkspaceView() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseMagnify (const juce::MouseEvent&, float scaleFactor) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;
    void resized() override;

    //==============================================================================
    /** The 3-D area starts at the component's top edge. */
    int getTopInset() const noexcept { return 0; }

    /** The tool, 0 to 7: Interact, Inflexion, Axis, Edge, Style Painter, Pan, Zoom, Rotate. */
    int getTool() const noexcept;
    void setTool (int tool);

    /** 0 none, 1 Link Axis, 2 Link Chiral Mirror. */
    int getLinkMode() const noexcept;
    /** Starts a link mode for the selected child of the entered workspace; mode 0 ends one. */
    void beginLink (int mode, const juce::String& childId);

    bool getEdgeLabels() const noexcept;
    bool getAxisLabels() const noexcept;
    bool getSnapToAxis() const noexcept;
    void setEdgeLabels (bool shouldShow);
    void setAxisLabels (bool shouldShow);
    void setSnapToAxis (bool shouldSnap);

    /** The width at the right that the owner's sidebar covers; the 3-D area is what is left. */
    void setRightInset (int inset);

    ViewState captureView() const;
    /** Shows the saved view of a document just opened or replaced. */
    void applyDocumentView();
    void focusSelection();
    void resetView();

    /** The owner's entry after every change the document reports. */
    void documentChanged();

    /** Shows a sentence from outside the view in the status text. */
    void showNotice (const juce::String& text);
    juce::String getStatusText() const;
    juce::StringArray getHintChips() const;

    /** Where the last valid placement preview was. */
    Vec3 getLastPlacementPosition() const;
    juce::String getLastPlacementAxisId() const;
    double getLastPlacementAxisPosition() const;

    /** Succeeds once the renderer is ready and has drawn a frame; otherwise says why not. */
    juce::Result getRendererDiagnostics() const;

    bool travelTo (const juce::String& inflexionId);
    bool travelToParent();

    //==============================================================================
    /** Called after a link mode started or ended. */
    std::function<void()> onLinkModeChanged;
    /** Called with the new status sentence whenever it changes. */
    std::function<void (const juce::String&)> onStatusChanged;

    /** The view's state and behaviour, declared in WorkspaceViewImpl.h for the view's own
        sources and its tests. */
    class Impl;
    Impl& getImpl() noexcept { return *impl; }
    const Impl& getImpl() const noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WorkspaceView)
};

} // namespace quenbarrow
