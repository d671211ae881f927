/*
 * Tests AnnotationModel's XML writing and reading, along with the number helpers from
 * XmlNumberText.h. fillEveryKind builds a model holding one record of every kind, and the
 * round-trip test writes it, restores it, compares field by field, and checks that a second write
 * is stable. Further tests hand restoreFromXml written-out XML to pin down what the reader drops,
 * clamps or fills with defaults. decodeFloats is checked against byte counts its text cannot
 * cover, and xmlNumberText, readXmlNumber and readXmlInt are compared with JUCE's own number text
 * and integer parsing.
 */
#include "AnnotationTestSupport.h"
#include "kit/annotation/XmlNumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using annotationtest::parse;
using annotationtest::textOf;
using Source = AnnotationModel::Snapshot::Source;

juce::String encode (const void* data, size_t bytes)
{
    // JUCE's base64 form puts a byte count before a dot and the data, which is the layout the
    // decodeFloats cases below vary.
    return juce::MemoryBlock (data, bytes).toBase64Encoding();
}

juce::String encode (const std::vector<float>& values)
{
    // The floats are encoded as their raw bytes in the machine's own byte order.
    return encode (values.data(), values.size() * sizeof (float));
}

/** One record of every kind, every field away from its default. */
void fillEveryKind (AnnotationModel& model)
{
    // Both root flags are set against their default of true, which the last reader case expects
    // when they are absent.
    model.snapshotsVisible = false;
    model.layersVisible = false;

    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    m->freq = 432.5f;
    // The note holds an ampersand, angle brackets and double quotes, so attribute escaping must
    // survive the round trip.
    m->note = "kick & <snare> \"x\"";
    // A colour that is not opaque checks that the alpha channel is kept as well.
    m->colour = juce::Colour (0x80123456u);
    m->timeline = 12.25;
    m->visible = false;
    m->labelVisible = false;

    auto* b = model.bands.add (new AnnotationModel::Band());
    b->type = AnnotationModel::Band::Type::volume;
    b->value1 = -40.5f;
    b->value2 = -12.1f;
    b->note = "band";
    b->timeline = 0.0;
    b->colour = juce::Colour (0xff112233u);

    auto* mod = model.modifications.add (new AnnotationModel::Modification());
    // The modification refers to its band by id; the reader keeps a modification only when its
    // band has already been read.
    mod->bandId = b->id;
    mod->delta = -3.5f;
    mod->nearIsValue1 = false;
    mod->nearText = "near";
    mod->farText = "far";

    // Shown as drawn, with a cap list one short.
    auto* plain = model.strokes.add (new AnnotationModel::Stroke (annotationtest::makeStroke (
        { { 100.0f, -20.0f }, { 200.0f, -25.5f }, { 400.0f, -30.0f } }, { -10.0f, -12.0f })));
    plain->colour = juce::Colour (0xff445566u);

    // Resampled, so its drawn points are written too; frozen lists are a snapshot's only.
    auto* resampled = model.strokes.add (new AnnotationModel::Stroke (
        annotationtest::makeStroke ({ { 50.0f, -60.0f }, { 500.0f, -40.0f }, { 5000.0f, -50.0f } })));
    resampled->pointScale = 5;
    // With pointScale 5, resampling turns these three drawn points into six shown ones, as the
    // round-trip test counts.
    resampled->resample (0);
    resampled->note = "line";
    resampled->timeline = 7.5;
    resampled->completed = true;
    resampled->visible = false;
    resampled->labelVisible = false;
    resampled->drawingMode = 3;
    resampled->frozenDrUpper = { 1.0f };

    auto* s = model.snapshots.add (new AnnotationModel::Snapshot());
    // Three, two and one values make the snapshot's arrays of different lengths, so each one is
    // encoded separately.
    s->fftMagnitudes = { 1.0f, 2.0f, 3.5f };
    s->bandMagnitudes = { -10.0f, -20.0f };
    s->bandDrMin = { -30.0f };
    s->bandCount = 2;
    s->sampleRate = 48000.0;
    s->fftSize = 4096;
    s->source = Source::side;
    s->timeline = 3.0;
    s->note = "snap";
    s->visible = false;
    s->fftLayerVisible = false;
    s->rtaLayerVisible = false;
    s->opacity = 3;
    s->colour = juce::Colour (0xff00ff00u);
    // Every meter field is set away from what an empty M element reads as, such as a frequency of
    // 1000.
    SnapshotMeter meter;
    meter.freq = 250.0f;
    meter.level = -12.4f;
    meter.drMin = -20.0f;
    meter.drMax = -11.6f;
    meter.note = "meter";
    meter.colour = juce::Colour (0xff010203u);
    meter.visible = false;
    s->meters.push_back (meter);
    // Only the frozen lists, note, timeline, visibility, drawing mode and points of this snapshot
    // stroke come back unchanged. The round-trip test expects a new id, completed true,
    // labelVisible true and pointScale 4 instead of the values set below.
    auto frozen = annotationtest::makeStroke ({ { 80.0f, -5.0f }, { 90.0f, -6.0f } }, { -1.0f, -2.0f });
    frozen.frozenDrUpper = { 1.0f, 2.0f };
    frozen.frozenDrLower = { 3.0f, 4.0f };
    frozen.frozenLevelEdge = { 5.0f, 6.0f };
    frozen.note = "frozen";
    frozen.timeline = 1.5;
    frozen.visible = false;
    frozen.drawingMode = 2;
    frozen.completed = false;
    frozen.labelVisible = false;
    frozen.pointScale = 7;
    s->strokes.push_back (frozen);

    // Beyond the presets: clamped on reading.
    auto* dim = model.snapshots.add (new AnnotationModel::Snapshot());
    dim->fftMagnitudes = { 1.0f };
    // Read back as 5, the last preset index.
    dim->opacity = 8;
}

TEST (AnnotationXml, ANewModelWritesOnlyItsVersion)
{
    AnnotationModel model;
    // Every field left at its default is omitted, so only the version attribute is written.
    EXPECT_EQ (textOf (model), "<Annotations version=\"6\"/>");
}

TEST (AnnotationXml, EveryKindRoundTripsExceptForWhatTheTreeDoesNotKeep)
{
    AnnotationModel original;
    fillEveryKind (original);
    // Captured before any restore, for the comparison with the restored model's text at the end.
    const auto firstText = textOf (original);

    AnnotationModel restored;
    // Attached before the restore, the listener shows that a whole restore gives exactly one
    // notification, not one per record.
    annotationtest::CountingListener listener (restored);
    // A non-zero colour index shows that restoring leaves the rotation alone.
    restored.nextColourIndex = 4;
    restored.restoreFromXml (*original.toXml());
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (restored.nextColourIndex, 4);
    EXPECT_FALSE (restored.snapshotsVisible);
    EXPECT_FALSE (restored.layersVisible);

    ASSERT_EQ (restored.measurements.size(), 1);
    const auto& m = *restored.measurements[0];
    const auto& m0 = *original.measurements[0];
    EXPECT_EQ (m.id, m0.id);
    EXPECT_EQ (m.freq, m0.freq);
    EXPECT_EQ (m.note, m0.note);
    EXPECT_EQ (m.colour, m0.colour);
    EXPECT_EQ (m.timeline, 12.25);
    EXPECT_FALSE (m.visible);
    EXPECT_FALSE (m.labelVisible);

    ASSERT_EQ (restored.bands.size(), 1);
    const auto& b = *restored.bands[0];
    EXPECT_EQ (b.id, original.bands[0]->id);
    EXPECT_EQ (b.type, AnnotationModel::Band::Type::volume);
    EXPECT_EQ (b.value1, -40.5f);
    EXPECT_EQ (b.value2, -12.1f);
    EXPECT_EQ (b.note, "band");
    EXPECT_EQ (b.timeline, 0.0);
    EXPECT_EQ (b.colour, juce::Colour (0xff112233u));

    ASSERT_EQ (restored.modifications.size(), 1);
    const auto& mod = *restored.modifications[0];
    EXPECT_EQ (mod.id, original.modifications[0]->id);
    EXPECT_EQ (mod.bandId, b.id);
    EXPECT_EQ (mod.delta, -3.5f);
    EXPECT_FALSE (mod.nearIsValue1);
    EXPECT_EQ (mod.nearText, "near");
    EXPECT_EQ (mod.farText, "far");

    ASSERT_EQ (restored.strokes.size(), 2);
    const auto& plain = *restored.strokes[0];
    EXPECT_EQ (plain.id, original.strokes[0]->id);
    EXPECT_EQ (plain.colour, juce::Colour (0xff445566u));
    ASSERT_EQ (plain.points.size(), 3u);
    EXPECT_EQ (plain.points[1].dB, -25.5f);
    // The missing cap reads as the point's own level.
    EXPECT_EQ (plain.caps, (std::vector<float>{ -10.0f, -12.0f, -30.0f }));
    // With no drawn points written for this stroke, the drawn caps and points are rebuilt from the
    // shown ones.
    EXPECT_EQ (plain.sourceCaps, plain.caps);
    EXPECT_EQ (plain.sourcePoints.size(), 3u);

    const auto& resampled = *restored.strokes[1];
    const auto& resampled0 = *original.strokes[1];
    EXPECT_EQ (resampled.pointScale, 5);
    // Both lists come back because the shown and drawn points differ here.
    ASSERT_EQ (resampled.points.size(), 6u);
    ASSERT_EQ (resampled.sourcePoints.size(), 3u);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ (resampled.points[i].freq, resampled0.points[i].freq);
        EXPECT_EQ (resampled.points[i].dB, resampled0.points[i].dB);
    }
    EXPECT_EQ (resampled.note, "line");
    EXPECT_EQ (resampled.timeline, 7.5);
    EXPECT_TRUE (resampled.completed);
    EXPECT_FALSE (resampled.visible);
    EXPECT_FALSE (resampled.labelVisible);
    EXPECT_EQ (resampled.drawingMode, 3);
    // A frozen list set on a model-level stroke is not written, so it reads back empty.
    EXPECT_TRUE (resampled.frozenDrUpper.empty());

    ASSERT_EQ (restored.snapshots.size(), 2);
    const auto& s = *restored.snapshots[0];
    const auto& s0 = *original.snapshots[0];
    EXPECT_EQ (s.id, s0.id);
    EXPECT_EQ (s.fftMagnitudes, s0.fftMagnitudes);
    EXPECT_EQ (s.bandMagnitudes, s0.bandMagnitudes);
    EXPECT_EQ (s.bandDrMin, s0.bandDrMin);
    EXPECT_EQ (s.bandCount, 2);
    EXPECT_EQ (s.sampleRate, 48000.0);
    EXPECT_EQ (s.fftSize, 4096);
    EXPECT_EQ (s.source, Source::side);
    EXPECT_EQ (s.timeline, 3.0);
    EXPECT_EQ (s.note, "snap");
    EXPECT_FALSE (s.visible);
    EXPECT_FALSE (s.fftLayerVisible);
    EXPECT_FALSE (s.rtaLayerVisible);
    EXPECT_EQ (s.opacity, 3);
    EXPECT_EQ (s.colour, juce::Colour (0xff00ff00u));
    ASSERT_EQ (s.meters.size(), 1u);
    EXPECT_EQ (s.meters[0].freq, 250.0f);
    EXPECT_EQ (s.meters[0].level, -12.4f);
    EXPECT_EQ (s.meters[0].drMin, -20.0f);
    EXPECT_EQ (s.meters[0].drMax, -11.6f);
    EXPECT_EQ (s.meters[0].note, "meter");
    EXPECT_EQ (s.meters[0].colour, juce::Colour (0xff010203u));
    EXPECT_FALSE (s.meters[0].visible);

    ASSERT_EQ (s.strokes.size(), 1u);
    const auto& frozen = s.strokes[0];
    // A snapshot stroke gets a fresh, non-null id on reading, not the one it was written with.
    EXPECT_NE (frozen.id, s0.strokes[0].id);
    EXPECT_FALSE (frozen.id.isNull());
    EXPECT_EQ (frozen.points.size(), 2u);
    EXPECT_EQ (frozen.caps, (std::vector<float>{ -1.0f, -2.0f }));
    EXPECT_EQ (frozen.sourceCaps, frozen.caps);
    EXPECT_EQ (frozen.sourcePoints.size(), 2u);
    EXPECT_EQ (frozen.frozenDrUpper, (std::vector<float>{ 1.0f, 2.0f }));
    EXPECT_EQ (frozen.frozenDrLower, (std::vector<float>{ 3.0f, 4.0f }));
    EXPECT_EQ (frozen.frozenLevelEdge, (std::vector<float>{ 5.0f, 6.0f }));
    EXPECT_EQ (frozen.note, "frozen");
    EXPECT_EQ (frozen.timeline, 1.5);
    EXPECT_FALSE (frozen.visible);
    EXPECT_EQ (frozen.drawingMode, 2);
    // These three fields come back as the reader's defaults, not as written.
    EXPECT_TRUE (frozen.completed);
    EXPECT_TRUE (frozen.labelVisible);
    EXPECT_EQ (frozen.pointScale, 4);

    EXPECT_EQ (restored.snapshots[1]->opacity, 5);

    // Once restored, the text no longer changes.
    const auto secondText = textOf (restored);
    // The texts differ because restoring filled in or reset values, as checked above; a second
    // cycle then reproduces the text exactly.
    EXPECT_NE (secondText, firstText);
    AnnotationModel again;
    again.restoreFromXml (*restored.toXml());
    EXPECT_EQ (textOf (again), secondText);
}

TEST (AnnotationXml, DrawnPointsAreWrittenOnlyWhenTheyDifferFromTheShownOnes)
{
    const auto countDrawn = [] (const AnnotationModel::Stroke& stroke)
    {
        AnnotationModel model;
        model.strokes.add (new AnnotationModel::Stroke (stroke));
        // Child elements minus shown points counts the drawn points written. For "same", two shown
        // points give 2 - 2 = 0.
        return model.toXml()->getChildByName ("Stroke")->getNumChildElements() - (int)stroke.points.size();
    };

    const auto same = annotationtest::makeStroke ({ { 100.0f, -20.0f }, { 200.0f, -25.0f } }, { -1.0f, -2.0f });
    EXPECT_EQ (countDrawn (same), 0);

    auto changedCap = same;
    changedCap.sourceCaps[1] = -3.0f;
    // One differing cap makes every drawn point written: 4 children minus 2 shown points gives 2.
    EXPECT_EQ (countDrawn (changedCap), 2);

    auto shorterCaps = same;
    shorterCaps.sourceCaps.pop_back();
    // A drawn cap list shorter than the point list also counts as a difference.
    EXPECT_EQ (countDrawn (shorterCaps), 2);

    auto notDrawn = same;
    notDrawn.sourcePoints.clear();
    notDrawn.sourceCaps = {};
    // With no drawn points at all, there is nothing extra to write.
    EXPECT_EQ (countDrawn (notDrawn), 0);

    // NaN equals nothing, itself included.
    auto withNaN = same;
    withNaN.points[0].dB = withNaN.sourcePoints[0].dB = std::numeric_limits<float>::quiet_NaN();
    // Even with the same NaN in both lists, the comparison fails, so the drawn points are written.
    EXPECT_EQ (countDrawn (withNaN), 2);
}

TEST (AnnotationXml, TheReaderLeavesOutWhatCannotStand)
{
    const auto sixBytes = []
    {
        const unsigned char bytes[]{ 0x00, 0x00, 0x80, 0x3f, 0x12, 0x34 }; // 1.0f, then two stray bytes
        return encode (bytes, sizeof (bytes));
    }();
    // A freshly made Uuid gives the band and its modifications a well-formed id to share.
    const auto bandId = juce::Uuid().toString();

    struct Case
    {
        const char* name;
        juce::String xml;
        std::function<void (const AnnotationModel&)> check;
    };
    const std::vector<Case> cases{
        { "a modification before its band",
          "<Annotations><Modification bandId=\"" + bandId + "\"/><Band id=\"" + bandId + "\"/><Modification bandId=\"" +
              bandId + "\" delta=\"2\"/></Annotations>",
          [] (const AnnotationModel& m)
          {
              // The first modification, read before its band, is dropped, while the one after it
              // is kept with its delta of 2.
              EXPECT_EQ (m.bands.size(), 1);
              ASSERT_EQ (m.modifications.size(), 1);
              EXPECT_EQ (m.modifications[0]->delta, 2.0f);
          } },
        { "a one-point stroke", "<Annotations><Stroke><SP freq=\"100\" dB=\"-10\"/></Stroke></Annotations>",
          [] (const AnnotationModel& m) { EXPECT_EQ (m.strokes.size(), 0); } },
        { "a band-centre stroke with drawn points only",
          "<Annotations><Stroke pointScale=\"9\"><SS freq=\"100\" dB=\"-10\"/><SS freq=\"1000\" dB=\"-20\"/>"
          "</Stroke></Annotations>",
          [] (const AnnotationModel& m) { EXPECT_EQ (m.strokes.size(), 0); } },
        { "missing caps and attributes",
          "<Annotations><Stroke><SP dB=\"-10\"/><SP freq=\"1000\" dB=\"-20\" cap=\"-3\"/></Stroke></Annotations>",
          [] (const AnnotationModel& m)
          {
              ASSERT_EQ (m.strokes.size(), 1);
              const auto& s = *m.strokes[0];
              // A missing id reads as null and a missing colour as the rotation's first entry. A
              // missing freq reads as 0, and the missing first cap takes the point's own dB of
              // -10.
              EXPECT_TRUE (s.id.isNull());
              EXPECT_EQ (s.colour, juce::Colour (0xffff6b6bu));
              EXPECT_EQ (s.points[0].freq, 0.0f);
              EXPECT_EQ (s.caps, (std::vector<float>{ -10.0f, -3.0f }));
              EXPECT_EQ (s.sourcePoints.size(), 2u);
          } },
        { "a snapshot with only its dynamic-range floor",
          "<Annotations><Snapshot bandDrMin=\"" + encode ({ 1.0f, 2.0f }) + "\"/></Annotations>",
          [] (const AnnotationModel& m) { EXPECT_EQ (m.snapshots.size(), 0); } },
        { "a snapshot with one meter", "<Annotations><Snapshot><M/></Snapshot></Annotations>",
          [] (const AnnotationModel& m)
          {
              ASSERT_EQ (m.snapshots.size(), 1);
              ASSERT_EQ (m.snapshots[0]->meters.size(), 1u);
              // An empty meter element is enough to keep a snapshot, and the meter's missing
              // fields take the defaults checked here.
              EXPECT_EQ (m.snapshots[0]->meters[0].freq, 1000.0f);
              EXPECT_EQ (m.snapshots[0]->meters[0].colour, juce::Colour (0xff00c9dbu));
              EXPECT_EQ (m.snapshots[0]->colour, juce::Colour (0xffffffffu));
          } },
        { "a snapshot stroke of one point and sources in other cases",
          "<Annotations><Snapshot source=\"Left\"><S><SP freq=\"1\"/></S></Snapshot>"
          "<Snapshot source=\"stereo\"><M/></Snapshot></Annotations>",
          [] (const AnnotationModel& m)
          {
              ASSERT_EQ (m.snapshots.size(), 2);
              EXPECT_EQ (m.snapshots[0]->source, Source::mid);
              // A snapshot stroke of one point is dropped while its snapshot stays.
              EXPECT_TRUE (m.snapshots[0]->strokes.empty());
              EXPECT_EQ (m.snapshots[1]->source, Source::stereo);
          } },
        { "opacities beyond the presets",
          "<Annotations snapshotsOpacity=\"3\"><Snapshot opacity=\"9\"><M/></Snapshot><Snapshot><M/></Snapshot>"
          "<Snapshot opacity=\"-2\"><M/></Snapshot></Annotations>",
          [] (const AnnotationModel& m)
          {
              ASSERT_EQ (m.snapshots.size(), 3);
              // 9 clamps to 5 and -2 to 0, and the snapshot without an opacity takes the root's
              // snapshotsOpacity of 3.
              EXPECT_EQ (m.snapshots[0]->opacity, 5);
              EXPECT_EQ (m.snapshots[1]->opacity, 3);
              EXPECT_EQ (m.snapshots[2]->opacity, 0);
          } },
        { "six declared bytes", "<Annotations><Snapshot fftMagnitudes=\"" + sixBytes + "\"/></Annotations>",
          [] (const AnnotationModel& m)
          {
              ASSERT_EQ (m.snapshots.size(), 1);
              // Six declared bytes hold one whole float; the two stray bytes are ignored.
              EXPECT_EQ (m.snapshots[0]->fftMagnitudes, (std::vector<float>{ 1.0f }));
          } },
        { "a hostile byte count", "<Annotations><Snapshot fftMagnitudes=\"-4.AAAA\"/></Annotations>",
          [] (const AnnotationModel& m) { EXPECT_EQ (m.snapshots.size(), 0); } },
        { "other elements and no root flags", "<Whatever><Thing/><Measurement freq=\"20\"/></Whatever>",
          [] (const AnnotationModel& m)
          {
              // The root's name is not checked, unknown children are skipped, missing root flags
              // read as true and a missing timeline reads as -1.
              EXPECT_TRUE (m.snapshotsVisible);
              EXPECT_TRUE (m.layersVisible);
              ASSERT_EQ (m.measurements.size(), 1);
              EXPECT_EQ (m.measurements[0]->freq, 20.0f);
              EXPECT_EQ (m.measurements[0]->timeline, -1.0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AnnotationModel model;
        // Whatever stood in the model before is replaced.
        model.measurements.add (new AnnotationModel::Measurement());
        model.snapshotsVisible = false;
        // Restoring over a model that already holds a measurement and a cleared flag shows the
        // restore replaces rather than merges.
        model.restoreFromXml (*parse (c.xml));
        c.check (model);
    }
}

TEST (AnnotationXml, DecodeFloatsTrustsNoByteCountTheTextCannotCarry)
{
    struct Case
    {
        const char* text;
        size_t floats;
    };
    // "", "no dot" and ".AAAA" lack a count and a separator, or just a count, and the negative,
    // non-numeric and out-of-range counts are refused. Each base64 character carries 6 bits: ten
    // characters give 60 bits, short of the 64 that 8 bytes need, so nothing is read, while eleven
    // give 66 and so 2 floats. "5.AAAAAAA" has 42 bits for 40, so 5 bytes yield 1 whole float.
    const Case cases[]{
        { "", 0 },
        { "no dot", 0 },
        { ".AAAA", 0 },
        { "-4.AAAA", 0 },
        { "2000000000.A", 0 },
        { "99999999999999999999999999.AAAA", 0 },
        { "4294967300.AAAAAAAA", 0 }, // wraps to 4 in a 32-bit count
        { "x8.AAAAAAAAAAA", 0 },
        { "8.AAAAAAAAAA", 0 },  // 60 bits for 64
        { "8.AAAAAAAAAAA", 2 }, // 66 bits for 64
        { "5.AAAAAAA", 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decodeFloats (c.text).size(), c.floats) << c.text;

    // Whatever the encoder writes comes back bit for bit.
    juce::Random random (7);
    for (size_t count = 0; count < 12; ++count)
    {
        std::vector<juce::uint32> bits (count);
        for (auto& b : bits)
            b = (juce::uint32)random.nextInt();
        const auto decoded = decodeFloats (encode (bits.data(), count * 4));
        ASSERT_EQ (decoded.size(), count);
        std::vector<juce::uint32> decodedBits;
        for (const auto value : decoded)
        {
            juce::uint32 b = 0;
            // Comparing bit patterns rather than floats keeps NaN patterns checkable, since NaN
            // never compares equal as a float.
            std::memcpy (&b, &value, sizeof (b));
            decodedBits.push_back (b);
        }
        EXPECT_EQ (decodedBits, bits);
    }
}

TEST (AnnotationXml, NonFiniteValuesRoundTrip)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    AnnotationModel model;
    auto* m = model.measurements.add (new AnnotationModel::Measurement());
    m->freq = nan;
    m->timeline = std::numeric_limits<double>::infinity();
    auto* b = model.bands.add (new AnnotationModel::Band());
    b->value1 = inf;
    b->value2 = -inf;
    model.strokes.add (new AnnotationModel::Stroke (
        annotationtest::makeStroke ({ { 100.0f, nan }, { 200.0f, -inf } }, { nan, -inf })));

    const auto text = textOf (model);
    // Non-finite values are written as the plain texts nan, inf and -inf.
    EXPECT_TRUE (text.contains ("freq=\"nan\""));
    EXPECT_TRUE (text.contains ("timeline=\"inf\""));
    EXPECT_TRUE (text.contains ("value2=\"-inf\""));

    AnnotationModel restored;
    restored.restoreFromXml (*parse (text));
    // The same texts read back as NaN and signed infinities in attributes and in stroke points
    // alike.
    EXPECT_TRUE (std::isnan (restored.measurements[0]->freq));
    EXPECT_EQ (restored.measurements[0]->timeline, std::numeric_limits<double>::infinity());
    EXPECT_EQ (restored.bands[0]->value1, inf);
    EXPECT_EQ (restored.bands[0]->value2, -inf);
    const auto& s = *restored.strokes[0];
    ASSERT_EQ (s.points.size(), 2u);
    EXPECT_TRUE (std::isnan (s.points[0].dB));
    EXPECT_TRUE (std::isnan (s.caps[0]));
    EXPECT_EQ (s.points[1].dB, -inf);
    EXPECT_EQ (s.caps[1], -inf);
}

/** The shortest text that reads back as exactly this double. */
juce::String exactText (double value)
{
    char buffer[64];
    // Without a format argument, std::to_chars gives the shortest text that reads back as exactly
    // this value, and 64 characters are more than any double needs.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    return juce::String (buffer, (size_t)(result.ptr - buffer));
}

TEST (AnnotationXml, FloatFieldsReadAsTheFloatConversionRounds)
{
    constexpr auto largest = std::numeric_limits<float>::max();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto halfwayToOverflow = 0x1.ffffffp127; // 2^128 - 2^103
    struct Case
    {
        juce::String text;
        float expected;
    };
    // Texts just below the halfway point to overflow must round down to the largest float, texts
    // at or beyond it must become infinity, and too small a value must underflow to the smallest
    // denormal or to zero.
    const Case cases[] = {
        { "3.402823466385289e38", largest }, // the text written for the largest float
        { "-3.402823466385289e38", -largest },
        { exactText (std::nextafter (halfwayToOverflow, 0.0)), largest },
        { exactText (-std::nextafter (halfwayToOverflow, 0.0)), -largest },
        { exactText (halfwayToOverflow), inf }, // the tie goes to the even neighbour, infinity
        { exactText (-halfwayToOverflow), -inf },
        { "1e39", inf },
        { "-1e400", -inf },
        { "inf", inf },
        { "1.401298464324817e-45", std::numeric_limits<float>::denorm_min() },
        { "1e-50", 0.0f },
        { "432.5", 432.5f },
    };
    for (const auto& c : cases)
    {
        // The same text goes into a measurement frequency, a point's dB and the second point's
        // cap, covering each float-reading path.
        auto tree = parse ("<Annotations><Measurement freq=\"" + c.text + "\"/><Stroke><SP freq=\"100\" dB=\"" +
                           c.text + "\"/><SP freq=\"200\" dB=\"0\" cap=\"" + c.text + "\"/></Stroke></Annotations>");
        AnnotationModel model;
        model.restoreFromXml (*tree);
        ASSERT_EQ (model.measurements.size(), 1);
        ASSERT_EQ (model.strokes.size(), 1);
        EXPECT_EQ (model.measurements[0]->freq, c.expected) << c.text;
        EXPECT_EQ (model.strokes[0]->points[0].dB, c.expected) << c.text;
        EXPECT_EQ (model.strokes[0]->caps[1], c.expected) << c.text;
    }
}

TEST (AnnotationXml, ExtremeFloatsRoundTrip)
{
    // These values sit at the edges of the float range: the largest, the one just below it, the
    // smallest denormal and the negative smallest normal.
    for (const auto value : { std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                              std::nextafter (std::numeric_limits<float>::max(), 0.0f),
                              std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::min() })
    {
        AnnotationModel model;
        model.measurements.add (new AnnotationModel::Measurement())->freq = value;
        auto* b = model.bands.add (new AnnotationModel::Band());
        b->value2 = value;
        auto* mod = model.modifications.add (new AnnotationModel::Modification());
        mod->bandId = b->id;
        mod->delta = value;
        model.strokes.add (new AnnotationModel::Stroke (
            annotationtest::makeStroke ({ { value, value }, { 200.0f, -1.0f } }, { value, value })));
        auto* s = model.snapshots.add (new AnnotationModel::Snapshot());
        SnapshotMeter meter;
        meter.level = value;
        s->meters.push_back (meter);

        AnnotationModel restored;
        restored.restoreFromXml (*model.toXml());
        // These checks stop the loop early because the reader could drop these records, and
        // indexing them below would then fail.
        ASSERT_EQ (restored.strokes.size(), 1) << value;
        ASSERT_EQ (restored.modifications.size(), 1) << value;
        ASSERT_EQ (restored.snapshots.size(), 1) << value;
        EXPECT_EQ (restored.measurements[0]->freq, value);
        EXPECT_EQ (restored.bands[0]->value2, value);
        EXPECT_EQ (restored.modifications[0]->delta, value);
        EXPECT_EQ (restored.strokes[0]->points[0].freq, value);
        EXPECT_EQ (restored.strokes[0]->points[0].dB, value);
        EXPECT_EQ (restored.strokes[0]->caps[0], value);
        EXPECT_EQ (restored.snapshots[0]->meters[0].level, value);
    }
}

TEST (AnnotationXml, IntegersReadAsGetIntAttributeDoes)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // As with getIntAttribute, one leading sign and leading spaces are accepted and trailing junk
    // is ignored. A second sign, a space after the sign or no digits at all give 0.
    const Case cases[] = {
        { "+5", 5 }, { "-5", -5 }, { " +7", 7 }, { "+-5", 0 }, { "-+5", 0 }, { "++5", 0 },
        { "+", 0 },  { "+ 5", 0 }, { "5x", 5 },  { "x", 0 },   { "", 0 },
    };
    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        auto tree = parse ("<Annotations><Stroke drawingMode=\"" + text + "\" pointScale=\"" + text +
                           "\"><SP freq=\"100\" dB=\"0\"/><SP freq=\"200\" dB=\"0\"/></Stroke>"
                           "<Snapshot bandCount=\"" +
                           text + "\" fftSize=\"" + text + "\"><M/></Snapshot></Annotations>");
        const auto& strokeElement = *tree->getChildByName ("Stroke");
        // Checking JUCE itself first ensures the table states JUCE's behaviour and not a guess at
        // it.
        ASSERT_EQ (strokeElement.getIntAttribute ("drawingMode"), c.expected) << text; // the reference agrees

        AnnotationModel model;
        model.restoreFromXml (*tree);
        ASSERT_EQ (model.strokes.size(), 1) << text;
        ASSERT_EQ (model.snapshots.size(), 1) << text;
        EXPECT_EQ (model.strokes[0]->drawingMode, c.expected) << text;
        EXPECT_EQ (model.strokes[0]->pointScale, c.expected) << text;
        EXPECT_EQ (model.snapshots[0]->bandCount, c.expected) << text;
        EXPECT_EQ (model.snapshots[0]->fftSize, c.expected) << text;
    }
}

/** The text JUCE writes for a double attribute. */
juce::String juceText (double value)
{
    juce::XmlElement e ("x");
    e.setAttribute ("v", value);
    return e.getStringAttribute ("v");
}

TEST (AnnotationXml, NumberTextsMatchJuceAndReadBackTheSame)
{
    // Hand-picked values come first, then 20000 random floats spread across powers of ten from
    // 1e-9 to 1e9, each stored as a double.
    std::vector<double> values{ 0.0,     1.0,       -3.0,     100.0,         0.1f,       1.0e-5,  1.0000001e-5,
                                9.99e-6, 1.0e6,     999999.9, 123456.78f,    1234.5678f, 20000.0, 19.9f,
                                -102.0,  1.0e-3,    0.05f,    3.4028235e38,  1.4e-45,    1.0e300, -2.5e-7,
                                44100.0, 0.9999999, 65.4321,  -0.0009765625, 2.0e9,      1.5e-4,  -999999.5 };
    juce::Random random (3);
    for (int i = 0; i < 20000; ++i)
    {
        const auto mantissa = random.nextFloat() * 2.0f - 1.0f;
        // The value is a float widened to double, so narrowing it back is exact.
        values.push_back ((float)(mantissa * std::pow (10.0, random.nextInt ({ -9, 9 }))));
    }

    for (const auto value : values)
    {
        const auto expected = juceText (value);
        // The text must match JUCE's character for character; on failure, the value is printed to
        // 20 digits.
        ASSERT_EQ (xmlNumberText (value), expected) << juce::String (value, 20);
        // JUCE's own parser rounds 19-digit texts a unit off; narrowed, both are the float written.
        if (std::abs (value) <= (double)std::numeric_limits<float>::max())
        {
            EXPECT_EQ ((float)readXmlNumber (expected), (float)value) << expected;
            EXPECT_EQ ((float)readXmlNumber (expected), (float)expected.getDoubleValue()) << expected;
        }
    }

    // readXmlNumber skips a leading space, accepts a plus sign and reads junk as 0.
    EXPECT_EQ (readXmlNumber (" 12.5"), 12.5);
    EXPECT_EQ (readXmlNumber ("+3"), 3.0);
    EXPECT_EQ (readXmlNumber ("junk"), 0.0);
    // readXmlInt reads the lowest int exactly, stops at the first non-digit after a leading space,
    // and reads junk as 0.
    EXPECT_EQ (readXmlInt ("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ (readXmlInt (" 42x"), 42);
    EXPECT_EQ (readXmlInt ("x"), 0);
}
} // namespace
