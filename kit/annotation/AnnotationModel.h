#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

/** A point of a freehand stroke: a frequency in Hz and a level in dB. */
struct StrokePoint
{
    float freq = 0.0f;
    float dB = 0.0f;
};

/** Whether two point lists hold equal points in the same order; a NaN equals nothing. */
bool samePoints (const std::vector<StrokePoint>& a, const std::vector<StrokePoint>& b);

/** One meter reading kept in a snapshot. */
struct SnapshotMeter
{
    float freq = 1000.0f;
    float level = 0.0f;
    float drMin = 0.0f;
    float drMax = 0.0f;
    juce::String note;
    juce::Colour colour{ 0xff00c9dbu };
    bool visible = true;
};

/** Everything a user has placed on a frequency and level display, with the undo history of
    whole states. A plain structure: the kit's components read and change the members directly,
    then tell the listeners. Message thread only.
*/
class AnnotationModel
{
public:
    /** Told after the model has changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void annotationsChanged() = 0;
    };

    struct Measurement
    {
        juce::Uuid id;
        float freq = 1000.0f;
        juce::String note;
        juce::Colour colour{ 0xff00c9dbu };
        double timeline = -1.0; ///< negative: none
        bool visible = true;
        bool labelVisible = true;
    };

    struct Band
    {
        enum class Type : juce::int32
        {
            frequency = 0, ///< the values are frequencies in Hz
            volume = 1,    ///< the values are levels in dB
        };

        juce::Uuid id;
        Type type = Type::frequency;
        float value1 = 100.0f;
        float value2 = 200.0f;
        juce::String note;
        double timeline = -1.0;
        juce::Colour colour{ 0xff00c9dbu };
    };

    /** A proposed change of one edge of a band. */
    struct Modification
    {
        juce::Uuid id;
        juce::Uuid bandId;
        float delta = 0.0f; ///< from the nearer edge to the proposed value, in the band's unit
        bool nearIsValue1 = true;
        juce::String nearText;
        juce::String farText;
    };

    struct Stroke
    {
        juce::Uuid id;
        std::vector<StrokePoint> points; ///< shown points, rebuilt from sourcePoints by resample
        std::vector<float> caps;         ///< may be shorter than points: the rest cap at their own dB
        double timeline = -1.0;
        juce::String note;
        juce::Colour colour{ 0xffff6b6bu };
        bool completed = false;
        bool visible = true;
        bool labelVisible = true;
        std::vector<StrokePoint> sourcePoints; ///< the points as drawn
        std::vector<float> sourceCaps;
        juce::int32 pointScale = 4; ///< index into the point scale table; 4 keeps the drawn points
        juce::int32 drawingMode = 0;
        std::vector<float> frozenDrUpper; ///< snapshot strokes only, one level per shown point
        std::vector<float> frozenDrLower;
        std::vector<float> frozenLevelEdge;

        /** Rebuilds points and caps from the drawn points for the point scale; bandCount is the
            host's analyser band count, which only the "∞" scale uses. Tells nobody.
        */
        void resample (int bandCount);

        /** Fewer than 2 output points fall back to the drawn points, each capped. */
        void assignShownPoints (std::vector<StrokePoint> outputPoints, std::vector<float> outputCaps);
    };

    struct Snapshot
    {
        enum class Source : juce::int32
        {
            left = 0,
            right = 1,
            mid = 2,
            side = 3,
            stereo = 4,
        };

        juce::Uuid id;
        std::vector<float> fftMagnitudes;
        std::vector<float> bandMagnitudes;
        std::vector<float> bandDrMin;
        juce::int32 bandCount = 0;
        double sampleRate = 44100.0;
        juce::int32 fftSize = 32768;
        Source source = Source::mid;
        double timeline = -1.0;
        juce::String note;
        bool visible = true;
        bool fftLayerVisible = true;
        bool rtaLayerVisible = true;
        juce::int32 opacity = 0; ///< index into the opacity presets
        juce::Colour colour{ 0xffffffffu };
        std::vector<SnapshotMeter> meters;
        std::vector<Stroke> strokes;
    };

    AnnotationModel() = default;

    juce::OwnedArray<Measurement> measurements;
    juce::OwnedArray<Band> bands;
    juce::OwnedArray<Modification> modifications;
    juce::OwnedArray<Stroke> strokes;
    juce::OwnedArray<Snapshot> snapshots;
    juce::ListenerList<Listener> listeners;
    bool snapshotsVisible = true;
    bool layersVisible = true; ///< measurements and strokes shown and pickable
    juce::OwnedArray<juce::XmlElement> history;
    juce::int32 historyIndex = 0; ///< equals history.size() while the live state is not stored
    juce::int32 nextColourIndex = 0;

    /** Tells every listener, safely against listeners that come and go during the call. */
    void notifyListeners();

    /** The palette colour at the counter, then advances the counter. */
    juce::Colour nextColour();

    /** The whole model as an "Annotations" tree. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** Replaces the records and the visibility flags by the tree's, then tells the listeners.
        Never fails: what cannot be read takes its default, what cannot stand is left out.
    */
    void restoreFromXml (const juce::XmlElement& tree);

    /** Stores the live state before an edit and drops the redo states; keeps 100 at most. */
    void pushUndoState();
    void undo();
    void redo();

    //==============================================================================
    static constexpr int paletteSize = 10;
    /** The annotation colour palette; the index wraps. */
    static juce::Colour paletteColour (int index);

    struct OpacityPreset
    {
        float alpha;
        const char* label;
        const char* shortLabel;
    };
    static constexpr int numOpacityPresets = 6;
    /** The snapshot opacity preset; the index is clamped to 0..5. */
    static const OpacityPreset& opacityPreset (int index);

    static constexpr int numPointScales = 10;
    static constexpr int pointScaleAsDrawn = 4;
    static constexpr int pointScaleBandCentres = 9;
    /** "1/16" to "16", "≡" for the points as drawn and "∞" for band centres; index clamped. */
    static juce::String pointScaleLabel (int index);
    /** 1 keeps the drawn points, another positive factor resamples, -1 places band centres. */
    static float pointScaleFactor (int index);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnnotationModel)
};

/** "440 Hz" below 1000 Hz (truncated), "1.5k Hz" from there. */
juce::String formatFrequency (float frequency);

/** "440.0" below 1000 Hz, "2.50k" from there. */
juce::String shortFrequencyLabel (float frequency);

/** The lowest and highest frequency of the points, formatted and joined by " - "; one frequency
    for a span under 0.5 Hz; empty without points. */
juce::String strokeSpanText (const std::vector<StrokePoint>& points);

/** The record with the id; null when no record has it. */
template <typename Record> Record* findRecord (const juce::OwnedArray<Record>& records, const juce::Uuid& id)
{
    for (auto* record : records)
        if (record->id == id)
            return record;
    return nullptr;
}

/** Removes the record with the id; false when no record has it. */
template <typename Record> bool removeRecord (juce::OwnedArray<Record>& records, const juce::Uuid& id)
{
    for (int i = records.size(); --i >= 0;)
        if (records[i]->id == id)
        {
            records.remove (i);
            return true;
        }
    return false;
}

/** A float array as the model's trees store it; empty for anything that is not such a text. */
std::vector<float> decodeFloats (const juce::String& text);
