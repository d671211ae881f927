#pragma once

#include "kit/Theme.h"
#include "kit/annotation/AnnotationModel.h"
#include "kit/annotation/ViewportRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The transparent layer a host lays over its spectrum display: it draws the bands, their
    modifications, the freehand strokes with their live envelopes, the strokes frozen in
    snapshots, the stroke being drawn and a crosshair readout, and it places measurements,
    draws strokes, picks annotations and steps through the history (Ctrl+Z, Ctrl+Shift+Z).
    Its bounds are the plot area. Message thread only.

    A new measurement's timeline, and a new stroke's drawing mode, caps and timeline, are set
    after the model's listeners were told, so a host that saves from annotationsChanged sees
    the record without them.
*/
class AnnotationLayer : public juce::Component,
                        public AnnotationModel::Listener,
                        public ViewportRange::Listener,
                        public juce::Timer,
                        public Theme::Listener
{
public:
    enum Mode : juce::int32
    {
        measure = 0,
        draw = 1,
        select = 2,
    };

    struct LiveEnvelope
    {
        juce::Uuid strokeId;
        std::vector<float> upper;
        std::vector<float> lower;
        std::vector<float> levelEdge;
    };

    AnnotationLayer (AnnotationModel& model, ViewportRange& range);
    ~AnnotationLayer() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void annotationsChanged() override;
    void viewportRangeChanged() override;
    void timerCallback() override;
    void themeChanged() override;

    LiveEnvelope* findLiveEnvelope (const juce::Uuid& strokeId);
    void freezeLiveEnvelope (AnnotationModel::Stroke& stroke);
    void refreshLiveEnvelopes();
    void fillEnvelopeBand (juce::Graphics& g, const AnnotationModel::Stroke& stroke, const std::vector<float>& a,
                           const std::vector<float>& b, float alpha);
    void updateTimerState();
    void syncBandCount();

    void setMode (int newMode);
    void setSelection (const juce::Uuid& band, const juce::Uuid& stroke, const juce::Uuid& snapshot,
                       const juce::Uuid& measurement);
    void selectBand (const juce::Uuid& id);
    void selectStroke (const juce::Uuid& id);
    void selectSnapshot (const juce::Uuid& id);
    void selectMeasurement (const juce::Uuid& id);
    void clearSelection();
    bool hasSelection() const;

    AnnotationModel::Measurement* measurementAt (float px);
    AnnotationModel::Band* bandAt (juce::Point<float> p);
    int bandEdgeAt (const AnnotationModel::Band& band, juce::Point<float> p);
    AnnotationModel::Modification* modificationAt (juce::Point<float> p, int& handle);
    AnnotationModel::Stroke* strokeAt (juce::Point<float> p);
    AnnotationModel::Snapshot* snapshotAt (juce::Point<float> p);
    AnnotationModel::Measurement* placeMeasurement (float px);
    void addModification (const AnnotationModel::Band& band, juce::Point<float> p);

    // The mapping between the plot and frequency and level; everything follows the current size.
    float xForFrequency (float f) const;
    float yForLevel (float dB) const;
    float frequencyForX (float x) const;
    float levelForY (float y) const;

    std::function<void (AnnotationModel::Measurement*, juce::Point<int>)> onMeasurementDoubleClicked;
    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::function<void (AnnotationModel::Stroke*, juce::Point<int>)> onStrokeDoubleClicked;
    std::function<void (AnnotationModel::Snapshot*, juce::Point<int>)> onSnapshotDoubleClicked;
    std::function<void()> onSelectionChanged;
    std::function<double()> getTimeline;
    /** Non-finite answers count as none. */
    std::function<bool (float hz, float& level, float& drFrom, float& drTo)> getReadoutLevels;
    /** Non-finite answers count as none. */
    std::function<bool (float hz, float& level, float& follow, float& drMin, float& drMax)> getLevelAt;
    std::function<int()> getSnapBandCount;
    std::function<int()> getBandCount;

    AnnotationModel& model;
    ViewportRange& range;
    juce::int32 mode = measure;
    juce::Uuid selectedBandId = juce::Uuid::null();
    juce::Uuid selectedStrokeId = juce::Uuid::null();
    juce::Uuid selectedSnapshotId = juce::Uuid::null();
    juce::Uuid selectedMeasurementId = juce::Uuid::null();
    bool drawing = false;
    std::vector<juce::Point<float>> livePoints;
    juce::int32 newStrokeDrawingMode = 0;
    std::vector<LiveEnvelope> liveEnvelopes;
    juce::int32 lastBandCount = 0;
    juce::Point<float> pointer{ -1.0f, -1.0f };
    bool pressed = false;
    bool hovering = false;

private:
    bool windowIsUsable() const;
    bool levelAt (float hz, float& level, float& follow, float& drMin, float& drMax) const;
    void resampleBandCentreStrokes (int bandCount);
    static bool placesBandCentres (const AnnotationModel::Stroke& stroke);
    /** A restore from the history brings "∞" strokes as they were fitted when their state was
        stored; one fitted to another count than the current one is fitted again, every other
        stroke keeps its points. */
    bool isFittedToEarlierBandCount (const AnnotationModel::Stroke& stroke) const;
    void refitStaleBandCentreStrokes();
    void rememberCheckedStrokes();
    void cancelDrawing();
    void finishStroke();
    void paintBandsAndModifications (juce::Graphics& g);
    void paintStrokes (juce::Graphics& g);
    void paintSnapshotStrokes (juce::Graphics& g);
    void paintReadout (juce::Graphics& g);

    struct Shape;
    /** A snapshot's strokes as its transparency layer holds them, kept between paints. */
    struct SnapshotLayer
    {
        std::vector<juce::uint32> key;
        juce::Rectangle<int> area;
        juce::Image image;
    };
    bool buildEnvelopeBand (const AnnotationModel::Stroke& stroke, const std::vector<float>& a,
                            const std::vector<float>& b, juce::Path& band) const;
    void makeSnapshotLayerKey (const AnnotationModel::Snapshot& snapshot, std::vector<juce::uint32>& key) const;
    juce::Rectangle<int> buildSnapshotShapes (const AnnotationModel::Snapshot& snapshot,
                                              std::vector<Shape>& shapes) const;
    /** A plain stroke's line and the outline stroking it gave, kept between paints. */
    struct StrokeOutline
    {
        juce::Uuid strokeId;
        juce::Path line;
        float scale = 0.0f;
        juce::Path outline;
        bool used = false;
    };
    const juce::Path& outlineOf (const juce::Uuid& strokeId, juce::Path&& line, float scale);
    bool mapsOntoWholePixels (juce::Graphics& g) const;
    static void drawShapes (juce::Graphics& g, const std::vector<Shape>& shapes);
    /** One live fill of a paint, its path kept elsewhere for the paint's length. */
    struct Fill
    {
        const juce::Path* path;
        juce::Colour colour;
    };
    static void drawFills (juce::Graphics& g, const std::vector<Fill>& fills);
    void prepareStrokeFills (juce::Graphics& g);
    void startStrips (juce::Graphics& g);
    void rasteriseStrips();
    void finishStrips (juce::Graphics& g);
    struct Strip
    {
        juce::Rectangle<int> area;
        juce::Image image;
    };
    /** The strips of one paint, handed out in turn to whichever thread asks first. */
    struct StripRun
    {
        int count = 0;
        std::atomic<int> next{ 0 };
    };

    /** The band counts "∞" strokes were fitted to, the current one last, a few at most. */
    std::vector<int> fittedBandCounts;
    static constexpr int maximumFittedBandCounts = 8;
    /** The points of each "∞" stroke when last checked against the current count, so a change
        that leaves them alone costs a comparison, not a fit. */
    struct CheckedStroke
    {
        juce::Uuid strokeId;
        std::vector<StrokePoint> points;
    };
    std::vector<CheckedStroke> checkedStrokes;

    std::vector<SnapshotLayer> snapshotLayers;
    std::vector<juce::uint32> snapshotKeyScratch; // reused, so a paint that keeps its layers allocates nothing
    std::vector<StrokeOutline> strokeOutlines;
    std::vector<juce::Path> bandPaths; // reused, so their storage stays from paint to paint
    std::vector<float> levelScratch;
    std::vector<Fill> strokeFills;
    std::vector<Strip> strips;
    StripRun stripRun;
    std::unique_ptr<juce::ThreadPool> stripWorkers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnotationLayer)
};
