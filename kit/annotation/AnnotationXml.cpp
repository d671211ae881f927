/*
 * Converts an AnnotationModel to an "Annotations" XML tree and back. Each record type has a write
 * function that builds one element and a read function that rebuilds the record. The readers'
 * fallbacks match what the writers leave out: flags are written only when they differ from their
 * default and timelines only when not negative, so an absent attribute restores the default. Float
 * arrays travel as base64 text of their raw bytes, checked by isCarriedCount before decoding.
 * restoreFromXml clears the record arrays, reads children in document order, keeps only records
 * that can stand, then notifies listeners once.
 */
#include "AnnotationModel.h"
#include "XmlNumberText.h"

#include <cstring>
#include <iterator>
#include <limits>

namespace
{
/** Made once: looking attributes up and setting them by Identifier saves building names. */
struct Names
{
    // restoreFromXml reads snapshotsOpacity as the default for snapshots without their own
    // opacity, but toXml never writes it.
    const juce::Identifier annotations{ "Annotations" }, version{ "version" }, snapshotsVisible{ "snapshotsVisible" },
        layersVisible{ "layersVisible" }, snapshotsOpacity{ "snapshotsOpacity" };
    // M and S are the children of a Snapshot; SP holds a shown point and SS a drawn point of a
    // stroke.
    const juce::Identifier measurement{ "Measurement" }, band{ "Band" }, modification{ "Modification" },
        stroke{ "Stroke" }, snapshot{ "Snapshot" }, meter{ "M" }, snapshotStroke{ "S" }, shownPoint{ "SP" },
        sourcePoint{ "SS" };
    const juce::Identifier id{ "id" }, freq{ "freq" }, note{ "note" }, colour{ "colour" }, timeline{ "timeline" },
        visible{ "visible" }, labelVisible{ "labelVisible" }, type{ "type" }, value1{ "value1" }, value2{ "value2" },
        bandId{ "bandId" }, delta{ "delta" }, nearIsValue1{ "nearIsValue1" }, nearText{ "nearText" },
        farText{ "farText" }, completed{ "completed" }, pointScale{ "pointScale" }, drawingMode{ "drawingMode" },
        dB{ "dB" }, cap{ "cap" }, bandCount{ "bandCount" }, sampleRate{ "sampleRate" }, fftSize{ "fftSize" },
        source{ "source" }, fftLayerVisible{ "fftLayerVisible" }, rtaLayerVisible{ "rtaLayerVisible" },
        opacity{ "opacity" }, fftMagnitudes{ "fftMagnitudes" }, bandMagnitudes{ "bandMagnitudes" },
        bandDrMin{ "bandDrMin" }, level{ "level" }, drMin{ "drMin" }, drMax{ "drMax" },
        frozenDrUpper{ "frozenDrUpper" }, frozenDrLower{ "frozenDrLower" }, frozenLevelEdge{ "frozenLevelEdge" };
};

const Names& names()
{
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const Names instance;
    return instance;
}

// Written into every root element; the reading code here does not consult it.
constexpr int currentVersion = 6;
// The highest preset index (5), used to clamp opacities read from a tree.
constexpr int maximumOpacity = AnnotationModel::numOpacityPresets - 1;

// The order matches the Source enum values 0 to 4, so writeSnapshot indexes by the enum value and
// readSource converts the matching index back.
const char* const sourceTexts[]{ "left", "right", "mid", "side", "stereo" };

//==============================================================================
// Writing.

void setNumber (juce::XmlElement& e, const juce::Identifier& name, double value)
{
    // The number text comes from xmlNumberText so that readDouble and readInt can parse it back
    // with readXmlNumber and readXmlInt.
    e.setAttribute (name, xmlNumberText (value));
}

void setFalse (juce::XmlElement& e, const juce::Identifier& name)
{
    // Used only for flags whose default is true: an absent attribute then reads as true, and
    // getBoolAttribute reads "0" as false.
    e.setAttribute (name, "0");
}

juce::String encodeFloats (const std::vector<float>& values)
{
    // Raw float bytes in host order, base64-encoded by MemoryBlock, whose text begins with the
    // byte count and a dot: three floats give 12 bytes and a text starting "12.".
    return juce::MemoryBlock (values.data(), values.size() * sizeof (float)).toBase64Encoding();
}

/** Children are prepended, which is constant time, so they are collected first and added
    in reverse; appending walks the whole list of children each time.
*/
class Children
{
public:
    void add (std::unique_ptr<juce::XmlElement> child) { list.push_back (std::move (child)); }

    // Prepending in reverse restores the order of the add calls: with A, B, C added, C goes in
    // first, then B before it, then A, giving A, B, C.
    void moveInto (juce::XmlElement& parent)
    {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            parent.prependChildElement (it->release());
        // The parent now owns each released element; clearing drops the empty pointers left
        // behind.
        list.clear();
    }

private:
    std::vector<std::unique_ptr<juce::XmlElement>> list;
};

void writePoints (Children& children, const juce::Identifier& tag, const std::vector<StrokePoint>& points,
                  const std::vector<float>& caps)
{
    const auto& n = names();
    for (size_t i = 0; i < points.size(); ++i)
    {
        auto point = std::make_unique<juce::XmlElement> (tag);
        setNumber (*point, n.freq, points[i].freq);
        setNumber (*point, n.dB, points[i].dB);
        // When caps is shorter than points, the later points get no cap attribute, and readPoint
        // then caps them at their own dB, as the Stroke rule expects.
        if (i < caps.size())
            setNumber (*point, n.cap, caps[i]);
        children.add (std::move (point));
    }
}

// Unequal floats, NaN included, count as a difference.
bool listsDiffer (const std::vector<float>& a, const std::vector<float>& b)
{
    // A length mismatch differs at once, so a longer caps list never compares past the shorter
    // one.
    if (a.size() != b.size())
        return true;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return true;
    return false;
}

std::unique_ptr<juce::XmlElement> writeMeasurement (const AnnotationModel::Measurement& m)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.measurement);
    e->setAttribute (n.id, m.id.toString());
    setNumber (*e, n.freq, m.freq);
    e->setAttribute (n.note, m.note);
    e->setAttribute (n.colour, m.colour.toString());
    // A negative timeline means none and is left out; readers fall back to -1.
    if (m.timeline >= 0.0)
        setNumber (*e, n.timeline, m.timeline);
    if (!m.visible)
        setFalse (*e, n.visible);
    if (!m.labelVisible)
        setFalse (*e, n.labelVisible);
    return e;
}

std::unique_ptr<juce::XmlElement> writeBand (const AnnotationModel::Band& b)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.band);
    e->setAttribute (n.id, b.id.toString());
    // Stored as text; readBand maps anything but "volume" back to frequency.
    e->setAttribute (n.type, b.type == AnnotationModel::Band::Type::volume ? "volume" : "frequency");
    setNumber (*e, n.value1, b.value1);
    setNumber (*e, n.value2, b.value2);
    e->setAttribute (n.note, b.note);
    e->setAttribute (n.colour, b.colour.toString());
    if (b.timeline >= 0.0)
        setNumber (*e, n.timeline, b.timeline);
    return e;
}

std::unique_ptr<juce::XmlElement> writeModification (const AnnotationModel::Modification& m)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.modification);
    e->setAttribute (n.id, m.id.toString());
    e->setAttribute (n.bandId, m.bandId.toString());
    setNumber (*e, n.delta, m.delta);
    // Always written as 1 or 0, unlike the omitted flags elsewhere.
    e->setAttribute (n.nearIsValue1, m.nearIsValue1 ? 1 : 0);
    e->setAttribute (n.nearText, m.nearText);
    e->setAttribute (n.farText, m.farText);
    return e;
}

std::unique_ptr<juce::XmlElement> writeStroke (const AnnotationModel::Stroke& s)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.stroke);
    e->setAttribute (n.id, s.id.toString());
    e->setAttribute (n.note, s.note);
    e->setAttribute (n.colour, s.colour.toString());
    if (s.timeline >= 0.0)
        setNumber (*e, n.timeline, s.timeline);
    if (s.completed)
        e->setAttribute (n.completed, 1);
    if (!s.visible)
        setFalse (*e, n.visible);
    if (!s.labelVisible)
        setFalse (*e, n.labelVisible);
    // The as-drawn scale is omitted, and readStroke falls back to it.
    if (s.pointScale != AnnotationModel::pointScaleAsDrawn)
        e->setAttribute (n.pointScale, (int)s.pointScale);
    if (s.drawingMode != 0)
        e->setAttribute (n.drawingMode, (int)s.drawingMode);

    Children children;
    writePoints (children, n.shownPoint, s.points, s.caps);
    // Drawn points are written only when they or their caps differ from the shown ones; with no SS
    // children, readStroke copies the shown points back as the drawn ones.
    if (!s.sourcePoints.empty() && (!samePoints (s.sourcePoints, s.points) || listsDiffer (s.sourceCaps, s.caps)))
        writePoints (children, n.sourcePoint, s.sourcePoints, s.sourceCaps);
    children.moveInto (*e);
    return e;
}

// A snapshot stroke keeps no id, completed flag, label flag, point scale or drawn points;
// readSnapshotStroke restores those from defaults and the shown points.
std::unique_ptr<juce::XmlElement> writeSnapshotStroke (const AnnotationModel::Stroke& s)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.snapshotStroke);
    e->setAttribute (n.note, s.note);
    e->setAttribute (n.colour, s.colour.toString());
    if (s.timeline >= 0.0)
        setNumber (*e, n.timeline, s.timeline);
    if (!s.visible)
        setFalse (*e, n.visible);
    if (s.drawingMode != 0)
        e->setAttribute (n.drawingMode, (int)s.drawingMode);
    // All three frozen arrays are written together, keyed only on whether the upper one is empty.
    if (!s.frozenDrUpper.empty())
    {
        e->setAttribute (n.frozenDrUpper, encodeFloats (s.frozenDrUpper));
        e->setAttribute (n.frozenDrLower, encodeFloats (s.frozenDrLower));
        e->setAttribute (n.frozenLevelEdge, encodeFloats (s.frozenLevelEdge));
    }

    Children children;
    writePoints (children, n.shownPoint, s.points, s.caps);
    children.moveInto (*e);
    return e;
}

std::unique_ptr<juce::XmlElement> writeMeter (const SnapshotMeter& m)
{
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.meter);
    setNumber (*e, n.freq, m.freq);
    setNumber (*e, n.level, m.level);
    setNumber (*e, n.drMin, m.drMin);
    setNumber (*e, n.drMax, m.drMax);
    e->setAttribute (n.note, m.note);
    e->setAttribute (n.colour, m.colour.toString());
    if (!m.visible)
        setFalse (*e, n.visible);
    return e;
}

std::unique_ptr<juce::XmlElement> writeSnapshot (const AnnotationModel::Snapshot& s)
{
    using Source = AnnotationModel::Snapshot::Source;
    const auto& n = names();
    auto e = std::make_unique<juce::XmlElement> (n.snapshot);
    e->setAttribute (n.id, s.id.toString());
    e->setAttribute (n.bandCount, (int)s.bandCount);
    setNumber (*e, n.sampleRate, s.sampleRate);
    e->setAttribute (n.fftSize, (int)s.fftSize);
    e->setAttribute (n.note, s.note);
    // Mid is the reader's fallback, so it is left out; a value outside the five named ones is
    // written as "mid".
    if (s.source == Source::left || s.source == Source::right || s.source == Source::side || s.source == Source::stereo)
        e->setAttribute (n.source, sourceTexts[(int)s.source]);
    else if (s.source != Source::mid)
        e->setAttribute (n.source, "mid");
    if (s.timeline >= 0.0)
        setNumber (*e, n.timeline, s.timeline);
    if (!s.visible)
        setFalse (*e, n.visible);
    if (!s.fftLayerVisible)
        setFalse (*e, n.fftLayerVisible);
    if (!s.rtaLayerVisible)
        setFalse (*e, n.rtaLayerVisible);
    // Opacity 0 and a white colour are left out; readSnapshot falls back to the root default
    // opacity and to white.
    if (s.opacity != 0)
        e->setAttribute (n.opacity, (int)s.opacity);
    if (s.colour != juce::Colour (0xffffffffu))
        e->setAttribute (n.colour, s.colour.toString());
    // Empty arrays are left out; decodeFloats turns the absent attribute's empty text back into an
    // empty array.
    if (!s.fftMagnitudes.empty())
        e->setAttribute (n.fftMagnitudes, encodeFloats (s.fftMagnitudes));
    if (!s.bandMagnitudes.empty())
        e->setAttribute (n.bandMagnitudes, encodeFloats (s.bandMagnitudes));
    if (!s.bandDrMin.empty())
        e->setAttribute (n.bandDrMin, encodeFloats (s.bandDrMin));

    Children children;
    // Meters go before strokes, though readSnapshot accepts either order.
    for (const auto& meter : s.meters)
        children.add (writeMeter (meter));
    for (const auto& stroke : s.strokes)
        children.add (writeSnapshotStroke (stroke));
    children.moveInto (*e);
    return e;
}

//==============================================================================
// Reading: an absent attribute takes its default; a present one reads as JUCE's getters would.

const juce::String* findAttribute (const juce::XmlElement& e, const juce::Identifier& name)
{
    // A pointer separates an absent attribute from a present empty one, which getStringAttribute
    // alone cannot do; it stays valid only while the element is unchanged.
    if (!e.hasAttribute (name))
        return nullptr;
    return &e.getStringAttribute (name);
}

double readDouble (const juce::XmlElement& e, const juce::Identifier& name, double fallback)
{
    // A present attribute is always parsed, even when empty, so the fallback applies only when the
    // attribute is absent.
    if (const auto* text = findAttribute (e, name))
        return readXmlNumber (*text);
    return fallback;
}

/** Rounds as the float conversion does, without its undefined behaviour beyond the float range:
    up to half a unit above the largest float (the text written for it is such a value) gives
    the largest float, from there on an infinity, the halfway point included as it rounds to
    even.
*/
float narrowToFloat (double value)
{
    constexpr auto largest = (double)std::numeric_limits<float>::max();
    constexpr auto halfwayToOverflow = 0x1.ffffffp127; // 2^128 - 2^103
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    // At or beyond the halfway point the value rounds to infinity, as the comparison includes
    // equality.
    if (value >= halfwayToOverflow)
        return infinity;
    if (value <= -halfwayToOverflow)
        return -infinity;
    // Between the largest float and the halfway point the value rounds down to the largest float,
    // so 3.40282357e38 reads back as FLT_MAX.
    if (value > largest)
        return std::numeric_limits<float>::max();
    if (value < -largest)
        return -std::numeric_limits<float>::max();
    // A NaN fails every comparison above and reaches the cast, which keeps it NaN.
    return (float)value; // NaN included
}

float readFloat (const juce::XmlElement& e, const juce::Identifier& name, float fallback)
{
    // The float fallback widens to double and narrows back unchanged.
    return narrowToFloat (readDouble (e, name, fallback));
}

int readInt (const juce::XmlElement& e, const juce::Identifier& name, int fallback)
{
    if (const auto* text = findAttribute (e, name))
        return readXmlInt (*text);
    return fallback;
}

bool readBool (const juce::XmlElement& e, const juce::Identifier& name, bool fallback)
{
    return e.getBoolAttribute (name, fallback);
}

juce::String readText (const juce::XmlElement& e, const juce::Identifier& name)
{
    return e.getStringAttribute (name);
}

juce::Colour readColour (const juce::XmlElement& e, const juce::Identifier& name, const char* fallback)
{
    // Present text goes straight to Colour::fromString; the fallback is also given as hex text.
    if (const auto* text = findAttribute (e, name))
        return juce::Colour::fromString (*text);
    return juce::Colour::fromString (fallback);
}

juce::Uuid readId (const juce::XmlElement& e, const juce::Identifier& name)
{
    return juce::Uuid (e.getStringAttribute (name));
}

std::vector<float> readFloats (const juce::XmlElement& e, const juce::Identifier& name)
{
    // An absent attribute gives empty text, which decodeFloats returns as an empty array.
    return decodeFloats (e.getStringAttribute (name));
}

void readPoint (const juce::XmlElement& e, std::vector<StrokePoint>& points, std::vector<float>& caps)
{
    const auto& n = names();
    // dB is read first because the cap falls back to it, so every point read gets a cap and caps
    // ends as long as points.
    const auto dB = readFloat (e, n.dB, 0.0f);
    const auto freq = readFloat (e, n.freq, 0.0f);
    points.push_back ({ freq, dB });
    caps.push_back (readFloat (e, n.cap, dB));
}

/** The shown points of a stroke or snapshot stroke, and with sourceChildren its drawn ones. */
void readPoints (const juce::XmlElement& e, AnnotationModel::Stroke& s, bool sourceChildren)
{
    const auto& n = names();
    // Unknown tags are skipped; SP and SS children may interleave, and each kind keeps its own
    // order.
    for (auto* child = e.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        const auto& tag = child->getTagName();
        if (tag == n.shownPoint.toString())
            readPoint (*child, s.points, s.caps);
        else if (sourceChildren && tag == n.sourcePoint.toString())
            readPoint (*child, s.sourcePoints, s.sourceCaps);
    }
}

std::unique_ptr<AnnotationModel::Measurement> readMeasurement (const juce::XmlElement& e)
{
    const auto& n = names();
    auto m = std::make_unique<AnnotationModel::Measurement>();
    m->id = readId (e, n.id);
    m->freq = readFloat (e, n.freq, 1000.0f);
    m->note = readText (e, n.note);
    m->colour = readColour (e, n.colour, "ff00c9db");
    m->timeline = readDouble (e, n.timeline, -1.0);
    m->visible = readBool (e, n.visible, true);
    m->labelVisible = readBool (e, n.labelVisible, true);
    return m;
}

std::unique_ptr<AnnotationModel::Band> readBand (const juce::XmlElement& e)
{
    const auto& n = names();
    auto b = std::make_unique<AnnotationModel::Band>();
    b->id = readId (e, n.id);
    b->type =
        readText (e, n.type) == "volume" ? AnnotationModel::Band::Type::volume : AnnotationModel::Band::Type::frequency;
    b->value1 = readFloat (e, n.value1, 100.0f);
    b->value2 = readFloat (e, n.value2, 200.0f);
    b->note = readText (e, n.note);
    b->colour = readColour (e, n.colour, "ff00c9db");
    b->timeline = readDouble (e, n.timeline, -1.0);
    return b;
}

std::unique_ptr<AnnotationModel::Modification> readModification (const juce::XmlElement& e)
{
    const auto& n = names();
    auto m = std::make_unique<AnnotationModel::Modification>();
    m->id = readId (e, n.id);
    m->bandId = readId (e, n.bandId);
    m->delta = readFloat (e, n.delta, 0.0f);
    m->nearIsValue1 = readBool (e, n.nearIsValue1, true);
    m->nearText = readText (e, n.nearText);
    m->farText = readText (e, n.farText);
    return m;
}

std::unique_ptr<AnnotationModel::Stroke> readStroke (const juce::XmlElement& e)
{
    const auto& n = names();
    auto s = std::make_unique<AnnotationModel::Stroke>();
    s->id = readId (e, n.id);
    s->note = readText (e, n.note);
    s->colour = readColour (e, n.colour, "ffff6b6b");
    s->timeline = readDouble (e, n.timeline, -1.0);
    s->completed = readBool (e, n.completed, false);
    s->visible = readBool (e, n.visible, true);
    s->labelVisible = readBool (e, n.labelVisible, true);
    // The scale index is not clamped here; the point scale lookups clamp it when it is used.
    s->pointScale = readInt (e, n.pointScale, AnnotationModel::pointScaleAsDrawn);
    s->drawingMode = readInt (e, n.drawingMode, 0);
    readPoints (e, *s, true);
    // No SS children means the drawn points were equal to the shown ones when written.
    if (s->sourcePoints.empty())
    {
        s->sourcePoints = s->points;
        s->sourceCaps = s->caps;
    }
    // The shown points are rebuilt from the drawn ones with band count 0, since a Stroke element
    // stores no band count.
    s->resample (0);
    // A stroke with fewer than two shown points after resampling is dropped, returned as an empty
    // pointer.
    if (s->points.size() < 2)
        return {};
    return s;
}

/** A stroke frozen with a snapshot: it stores no id, flags or drawn points of its own. */
bool readSnapshotStroke (const juce::XmlElement& e, AnnotationModel::Stroke& s)
{
    const auto& n = names();
    s.note = readText (e, n.note);
    s.colour = readColour (e, n.colour, "ffff6b6b");
    s.timeline = readDouble (e, n.timeline, -1.0);
    s.visible = readBool (e, n.visible, true);
    s.drawingMode = readInt (e, n.drawingMode, 0);
    // Snapshot strokes always read as completed, and their shown points stand in as the drawn
    // ones.
    s.completed = true;
    readPoints (e, s, false);
    // Fewer than two points rejects the stroke before any frozen arrays are read.
    if (s.points.size() < 2)
        return false;
    s.sourcePoints = s.points;
    s.sourceCaps = s.caps;
    // Absent frozen arrays decode to empty.
    s.frozenDrUpper = readFloats (e, n.frozenDrUpper);
    s.frozenDrLower = readFloats (e, n.frozenDrLower);
    s.frozenLevelEdge = readFloats (e, n.frozenLevelEdge);
    return true;
}

SnapshotMeter readMeter (const juce::XmlElement& e)
{
    const auto& n = names();
    SnapshotMeter m;
    m.freq = readFloat (e, n.freq, 1000.0f);
    m.level = readFloat (e, n.level, 0.0f);
    m.drMin = readFloat (e, n.drMin, 0.0f);
    m.drMax = readFloat (e, n.drMax, 0.0f);
    m.note = readText (e, n.note);
    m.colour = readColour (e, n.colour, "ff00c9db");
    m.visible = readBool (e, n.visible, true);
    return m;
}

AnnotationModel::Snapshot::Source readSource (const juce::XmlElement& e)
{
    // An absent or unrecognised text, compared case-sensitively, gives mid.
    const auto text = readText (e, names().source);
    for (int i = 0; i < (int)std::size (sourceTexts); ++i)
        if (text == sourceTexts[i])
            return (AnnotationModel::Snapshot::Source)i;
    return AnnotationModel::Snapshot::Source::mid;
}

bool hasChildElement (const juce::XmlElement& e)
{
    // Text nodes are ignored; any element counts, even one that is neither M nor S.
    for (auto* child = e.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (!child->isTextElement())
            return true;
    return false;
}

std::unique_ptr<AnnotationModel::Snapshot> readSnapshot (const juce::XmlElement& e, int defaultOpacity)
{
    const auto& n = names();
    auto s = std::make_unique<AnnotationModel::Snapshot>();
    s->id = readId (e, n.id);
    s->bandCount = readInt (e, n.bandCount, 0);
    s->sampleRate = readDouble (e, n.sampleRate, 44100.0);
    s->fftSize = readInt (e, n.fftSize, 32768);
    s->note = readText (e, n.note);
    s->source = readSource (e);
    s->timeline = readDouble (e, n.timeline, -1.0);
    s->visible = readBool (e, n.visible, true);
    s->fftLayerVisible = readBool (e, n.fftLayerVisible, true);
    s->rtaLayerVisible = readBool (e, n.rtaLayerVisible, true);
    // The root default applies when the attribute is absent, and any value is clamped: "9" gives 5
    // and "-2" gives 0.
    s->opacity = juce::jlimit (0, maximumOpacity, readInt (e, n.opacity, defaultOpacity));
    s->colour = readColour (e, n.colour, "ffffffff");
    s->fftMagnitudes = readFloats (e, n.fftMagnitudes);
    s->bandMagnitudes = readFloats (e, n.bandMagnitudes);
    s->bandDrMin = readFloats (e, n.bandDrMin);

    // The dynamic-range floor alone is no snapshot.
    if (s->fftMagnitudes.empty() && s->bandMagnitudes.empty() && !hasChildElement (e))
        return {};

    // M children become meters and S children strokes; an S with fewer than two points is dropped,
    // and other tags are ignored.
    for (auto* child = e.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->hasTagName (n.meter.toString()))
        {
            s->meters.push_back (readMeter (*child));
        }
        else if (child->hasTagName (n.snapshotStroke.toString()))
        {
            AnnotationModel::Stroke stroke;
            if (readSnapshotStroke (*child, stroke))
                s->strokes.push_back (std::move (stroke));
        }
    }
    return s;
}

//==============================================================================
// The count before the dot is what JUCE sizes its block from; only a count the characters
// after the dot can carry, six bits each, is let through to it.
bool isCarriedCount (const juce::String& text)
{
    const auto dot = text.indexOfChar ('.');
    // indexOfChar gives -1 without a dot and 0 for a leading one.
    if (dot <= 0)
        return dot < 0; // no dot: JUCE reads nothing; a bare dot declares nothing

    juce::uint64 count = 0;
    auto p = text.getCharPointer();
    for (int i = 0; i < dot; ++i)
    {
        const auto c = p.getAndAdvance();
        // A non-digit rejects the text; stopping once the count passes 10^12 keeps count * 10 and
        // count * 8 within 64 bits.
        if (c < '0' || c > '9' || count > 1000000000000ull)
            return false;
        count = count * 10 + (juce::uint64) (c - '0');
    }
    const auto characters = (juce::uint64) (text.length() - dot - 1);
    // Each character carries six bits, so "12.abcdefghijklmnop" passes with 12 * 8 = 96 <= 16 * 6
    // = 96, but a 15-character tail fails.
    return count * 8 <= characters * 6;
}
} // namespace

//==============================================================================
std::vector<float> decodeFloats (const juce::String& text)
{
    // Empty text or a count its characters cannot carry gives an empty array without calling JUCE.
    if (text.isEmpty() || !isCarriedCount (text))
        return {};

    juce::MemoryBlock block;
    block.fromBase64Encoding (text);
    // Trailing bytes short of a whole float are dropped: 10 bytes give 2 floats.
    const auto count = block.getSize() / sizeof (float);
    std::vector<float> values (count);
    // memcpy copies the bytes without reinterpreting the block's pointer; the copy is skipped at
    // zero since the block may have no data.
    if (count > 0)
        std::memcpy (values.data(), block.getData(), count * sizeof (float));
    return values;
}

std::unique_ptr<juce::XmlElement> AnnotationModel::toXml() const
{
    const auto& n = names();
    // The version is always written, and the two visibility flags only when false.
    auto root = std::make_unique<juce::XmlElement> (n.annotations);
    root->setAttribute (n.version, currentVersion);
    if (!snapshotsVisible)
        setFalse (*root, n.snapshotsVisible);
    if (!layersVisible)
        setFalse (*root, n.layersVisible);

    // Bands are written before modifications, which restoreFromXml needs in order to keep each
    // modification with its band.
    Children children;
    for (const auto* m : measurements)
        children.add (writeMeasurement (*m));
    for (const auto* b : bands)
        children.add (writeBand (*b));
    for (const auto* m : modifications)
        children.add (writeModification (*m));
    for (const auto* s : strokes)
        children.add (writeStroke (*s));
    for (const auto* s : snapshots)
        children.add (writeSnapshot (*s));
    children.moveInto (*root);
    return root;
}

void AnnotationModel::restoreFromXml (const juce::XmlElement& tree)
{
    const auto& n = names();
    // The old records are deleted by their OwnedArrays; history, nextColourIndex and the listeners
    // are left untouched.
    measurements.clear();
    bands.clear();
    modifications.clear();
    strokes.clear();
    snapshots.clear();

    snapshotsVisible = readBool (tree, n.snapshotsVisible, true);
    layersVisible = readBool (tree, n.layersVisible, true);
    // The root's default snapshot opacity is clamped to 0..5 before snapshots use it.
    const auto defaultOpacity = juce::jlimit (0, maximumOpacity, readInt (tree, n.snapshotsOpacity, 0));

    // Children with unknown tags are ignored.
    for (auto* child = tree.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        const auto& tag = child->getTagName();
        if (tag == n.measurement.toString())
        {
            measurements.add (readMeasurement (*child).release());
        }
        else if (tag == n.band.toString())
        {
            bands.add (readBand (*child).release());
        }
        else if (tag == n.modification.toString())
        {
            // Only a band that stands before it can own it.
            auto m = readModification (*child);
            // The band lookup sees only bands read so far, so a modification placed before its
            // band in the tree is dropped.
            if (findRecord (bands, m->bandId) != nullptr)
                modifications.add (m.release());
        }
        else if (tag == n.stroke.toString())
        {
            if (auto s = readStroke (*child))
                strokes.add (s.release());
        }
        else if (tag == n.snapshot.toString())
        {
            if (auto s = readSnapshot (*child, defaultOpacity))
                snapshots.add (s.release());
        }
    }

    // Listeners are told once, after every record has been read.
    notifyListeners();
}
