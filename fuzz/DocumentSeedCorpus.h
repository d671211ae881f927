#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace quenbarrow
{

/** One input of the fuzzer's seed corpus, with the reader's verdict on it. */
struct DocumentSeed
{
    juce::String name;
    std::string text;
    /** The reader's message, or empty when the seed is a valid document. */
    juce::String expectedMessage;
};

/** Documents made by our writer, valid ones of every version and kind of view and some that
    each break one rule, chosen so that between them they reach every path of the reader
    (the grids for many axes and many siblings, the id index's growth, each refusal); and the
    inputs the fuzzer once found faults with. */
std::vector<DocumentSeed> makeDocumentSeeds();

} // namespace quenbarrow
