#pragma once

#include "AnnotationModel.h"
#include "kit/ChromePanel.h"

#include <functional>
#include <memory>

/** Side panel listing the model's measurements and drawings, with an eye and a delete icon on
    each row and, with a live level source, each measurement's maximum level.
*/
class LayersPanel : public ChromePanel, public AnnotationModel::Listener, private juce::Timer
{
public:
    explicit LayersPanel (AnnotationModel& model);
    ~LayersPanel() override;

    std::function<void (AnnotationModel::Measurement&)> onMeasurementClicked;
    std::function<void (AnnotationModel::Stroke&)> onStrokeClicked;
    std::function<void (AnnotationModel::Measurement&)> onMeasurementDoubleClicked;
    std::function<void (AnnotationModel::Stroke&)> onStrokeDoubleClicked;
    std::function<void()> onItemDeleted;
    std::function<void()> onStrokeCompletedToggled;
    /** The argument is the wished value of the model's layersVisible; the host sets it. */
    std::function<void (bool)> onLayersVisibilityToggled;
    std::function<void()> onRefreshClicked;

    /** Returns true and writes the level in dB when it has a maximum for the frequency. */
    using MaxLevelSource = std::function<bool (float frequency, float& levelDb)>;
    void setMaxLevelSource (MaxLevelSource source);

    struct Row
    {
        juce::int32 y = 0;
        juce::int32 height = 0;
        bool isHeader = false;
        juce::String text;
        juce::StringArray lines;
        AnnotationModel::Measurement* measurement = nullptr;
        AnnotationModel::Stroke* stroke = nullptr;
    };

    class Content final : public juce::Component
    {
    public:
        explicit Content (LayersPanel& owner);

        void mouseMove (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

        void rebuild();
        /** The item row at the y, -1 for a header row or none. */
        int rowAt (float y) const;

        const juce::Array<Row>& getRows() const noexcept { return rows; }
        int getHoveredRow() const noexcept { return hoveredRow; }
        int getHoverZone() const noexcept { return hoverZone; }

    private:
        void buildIcons (juce::Colour colour);

        LayersPanel& owner;
        juce::Array<Row> rows;
        juce::int32 hoveredRow = -1;
        juce::int32 hoverZone = 0;
        std::unique_ptr<juce::Drawable> visibleIcon, hiddenIcon, deleteIcon, deleteIconHot;
        juce::Colour iconColour;
    };

    Content& getContent() noexcept { return content; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    bool isTimerRunningForLevels() const noexcept { return isTimerRunning(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent (juce::Graphics& g) override;
    void themeChanged() override;
    void annotationsChanged() override;

private:
    void timerCallback() override;
    void buildHeaderIcons (juce::Colour colour);
    juce::Rectangle<int> eyeArea() const { return { getWidth() - 24, 16, 12, 12 }; }
    juce::Rectangle<int> refreshArea() const { return { getWidth() - 44, 16, 12, 12 }; }

    AnnotationModel& model;
    juce::Viewport viewport;
    Content content;
    std::unique_ptr<juce::Drawable> visibleIcon, hiddenIcon;
    bool visibilityIconHovered = false;
    MaxLevelSource maxLevelSource;
    std::unique_ptr<juce::Drawable> refreshIcon;
    bool refreshIconHovered = false;
    juce::Colour iconColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayersPanel)
};
