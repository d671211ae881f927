#pragma once

#include "document/Geometry.h"
#include "document/format/DocumentReader.h"
#include "document/format/DocumentWriter.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{
/** The small valid document the format tests mutate, built from records with readable ids.

    Root "root" (radius 0.45) has axes "ax" along (1, 0, 0) and "ay" along (0, 1, 0) and, in
    this order, the children: "free" (radius 0.5 at (0, 0, 5)), "linked" (on ay at 0.5),
    "pair" and "mirror" (chiral mirrors on ax at 0.3 and -0.3), "big" (radius 1 at
    (0, 0, -5)). Edge "edge" joins free and linked. "free" holds "inner" (radius 1 at
    (0, 0, 3)), which holds "deep" (radius 2 at the centre). Every linked node sits exactly
    on its axis point. Properties are all different, colours included. */
DocumentState makeFormatFixture();

/** A valid view of the fixture: the root entered, "free" selected and anchored. */
ViewState makeFixtureView();

/** The fixture (and view) as a JSON value tree, ready to be mutated. */
juce::var fixtureJson (bool withView = true);

/** The object of the node with this id in a document value tree, or null. */
juce::DynamicObject* findNodeJson (const juce::var& document, const juce::String& id);

/** The text our writer makes of a value tree (for mutated trees; saving renders records). */
juce::String documentText (const juce::var& document);

/** A file holding exactly these bytes, in a fresh temporary folder. */
juce::File writeBytesToFile (const void* data, std::size_t size, const juce::String& name = "document.inflexion");
juce::File writeTextToFile (const juce::String& text, const juce::String& name = "document.inflexion");

/** readInflexionDocument on a file holding the text. */
juce::Result readText (const juce::String& text, DocumentState& state, std::optional<ViewState>& view);

/** Whether two doubles have the same bits (tells 0.0 from -0.0). */
bool sameBits (double a, double b);

/** Every node field, compared bit for bit. */
::testing::AssertionResult sameNodesBitForBit (const NodeMap& a, const NodeMap& b);

/** Files in the folder, for proving that no temporary file was left behind. */
juce::StringArray fileNamesIn (const juce::File& folder);
} // namespace quenbarrow::test
