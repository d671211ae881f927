#pragma once

#include "kit/Theme.h"
#include "kit/annotation/AnnotationModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small floating editor for the note of one measurement, band, stroke or snapshot. Every
    edit goes straight into the record's note, with no undo state and no notification; the host
    learns that editing ended through onHidden and onDismissed. Closes on its button, on Escape
    and when the keyboard focus leaves it. Message thread only.

    The popover keeps a raw pointer to its record. The kit's own gestures delete records
    without warning (a right press on a bubble, a panel's delete, undo, redo), so the host must
    hide the popover from its model listener as soon as the edited record's id has gone from
    the model; isShowingFor compares the kept id and never touches the record, so it is safe to
    ask there.
*/
class NotePopover : public juce::Component, public Theme::Listener
{
public:
    enum class TargetKind
    {
        none,
        measurement,
        band,
        stroke,
        snapshot,
    };

    static constexpr int popoverWidth = 248;
    static constexpr int popoverHeight = 188;
    static constexpr int margin = 14;

    NotePopover();
    ~NotePopover() override;

    void showFor (AnnotationModel::Measurement* record, juce::Point<int> anchor, juce::Rectangle<int> area);
    void showFor (AnnotationModel::Band* record, juce::Point<int> anchor, juce::Rectangle<int> area);
    void showFor (AnnotationModel::Stroke* record, juce::Point<int> anchor, juce::Rectangle<int> area);
    void showFor (AnnotationModel::Snapshot* record, juce::Point<int> anchor, juce::Rectangle<int> area);
    void placeNear (juce::Point<int> anchor, juce::Rectangle<int> area);
    void hide();
    void dismiss();

    bool isShowingFor (const AnnotationModel::Measurement& record) const;
    bool isShowingFor (const AnnotationModel::Band& record) const;
    bool isShowingFor (const AnnotationModel::Stroke& record) const;
    bool isShowingFor (const AnnotationModel::Snapshot& record) const;
    /** The edited record's id (null while hidden), for a host checking whether it still exists. */
    juce::Uuid getTargetId() const { return targetId; }
    TargetKind getTargetKind() const { return targetKind; }

    juce::Rectangle<int> getCardBounds() const;
    void applyTheme();
    void rebuildShadow();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void themeChanged() override;

    std::function<void()> onDismissed;
    std::function<void()> onHidden;
    juce::DrawableButton closeButton{ "Close", juce::DrawableButton::ImageFitted };
    juce::TextEditor editor;
    juce::Image shadow;
    AnnotationModel::Measurement* measurement = nullptr;
    AnnotationModel::Band* band = nullptr;
    AnnotationModel::Stroke* stroke = nullptr;
    AnnotationModel::Snapshot* snapshot = nullptr;
    juce::String title;

private:
    void showTarget (TargetKind kind, const juce::Uuid& id, const juce::String& note, juce::Point<int> anchor,
                     juce::Rectangle<int> area);
    void clearTarget();
    bool showsKind (TargetKind kind, const juce::Uuid& id) const;

    juce::Uuid targetId = juce::Uuid::null();
    TargetKind targetKind = TargetKind::none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotePopover)
};
