// Feeds arbitrary bytes to the document reader. Whatever it accepts must be a document that
// our writer writes and the reader reads back to the very same records; a JUCE assertion on
// the way counts as a crash too.

#include "DocumentRoundTrip.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
class AbortOnAssertion final : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
        if (message.startsWith ("JUCE Assertion failure"))
            std::abort();
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Never deleted: JUCE reports leaks through it while static objects are destroyed.
    juce::Logger::setCurrentLogger (new AbortOnAssertion());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (auto* fault = quenbarrow::documentRoundTripFault (reinterpret_cast<const char*> (data), size))
    {
        std::fprintf (stderr, "document_reader_fuzz: %s\n", fault);
        std::abort();
    }
    return 0;
}
