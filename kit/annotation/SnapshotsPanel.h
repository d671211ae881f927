#pragma once

#include "AnnotationModel.h"
#include "kit/ChromePanel.h"

#include <functional>
#include <memory>

/** Side panel listing the model's snapshots as cards: a main row with the note and a summary,
    then a row for each layer the snapshot keeps (FFT, RTA, strokes, meters).
*/
class SnapshotsPanel : public ChromePanel, public AnnotationModel::Listener
{
public:
    explicit SnapshotsPanel (AnnotationModel& model);
    ~SnapshotsPanel() override;

    std::function<void (AnnotationModel::Snapshot&)> onSnapshotClicked;
    std::function<void (AnnotationModel::Snapshot&)> onSnapshotDoubleClicked;
    std::function<void (AnnotationModel::Snapshot&)> onSnapshotDownloadClicked;
    std::function<void()> onSnapshotDeleted;
    /** The argument is the wished value of the model's snapshotsVisible; the host sets it. */
    std::function<void (bool)> onSnapshotsVisibilityToggled;

    enum class RowKind : juce::int32
    {
        snapshot = 0,
        fftLayer = 1,
        rtaLayer = 2,
        stroke = 3,
        meter = 4,
    };

    struct Row
    {
        juce::int32 y = 0;
        juce::int32 height = 0;
        RowKind kind = RowKind::snapshot;
        juce::StringArray lines;
        juce::String subtitle;
        AnnotationModel::Snapshot* snapshot = nullptr;
        juce::int32 index = -1;
    };

    class Content final : public juce::Component
    {
    public:
        explicit Content (SnapshotsPanel& owner);

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

        void rebuild();
        int rowAt (float y) const;

        const juce::Array<Row>& getRows() const noexcept { return rows; }
        int getHoveredRow() const noexcept { return hoveredRow; }
        int getHoverZone() const noexcept { return hoverZone; }

    private:
        void buildIcons (juce::Colour colour);
        /** The first and one past the last row of the card that holds the row. */
        juce::Range<int> cardOf (int row) const;

        SnapshotsPanel& owner;
        juce::Array<Row> rows;
        juce::int32 hoveredRow = -1;
        juce::int32 hoverZone = 0;
        std::unique_ptr<juce::Drawable> visibleIcon, hiddenIcon, downloadIcon, deleteIcon, deleteIconHot;
        juce::Colour iconColour;
    };

    Content& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** "M · FFT · 31-band RTA · 2 drawings · 1 meter" */
    static juce::String summaryOf (const AnnotationModel::Snapshot& snapshot);
    /** "-12 dB · DR 8 dB": the level and the dynamic range, rounded. */
    static juce::String meterValueOf (const SnapshotMeter& meter);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent (juce::Graphics& g) override;
    void themeChanged() override;
    void annotationsChanged() override;

private:
    void buildHeaderIcons (juce::Colour colour);
    juce::Rectangle<int> eyeArea() const { return { getWidth() - 24, 16, 12, 12 }; }

    AnnotationModel& model;
    juce::Viewport viewport;
    Content content;
    std::unique_ptr<juce::Drawable> visibleIcon, hiddenIcon;
    bool visibilityIconHovered = false;
    juce::Colour iconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotsPanel)
};
