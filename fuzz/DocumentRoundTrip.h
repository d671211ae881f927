#pragma once

#include <cstddef>

namespace quenbarrow
{

/** The fuzzer's check of the document reader, shared with the reader's tests: whatever the
    reader accepts must be a document that our writer writes and the reader reads back to the
    very same records. Returns what went wrong, or nullptr when the bytes are refused or go
    round unchanged. */
const char* documentRoundTripFault (const char* bytes, std::size_t size);

} // namespace quenbarrow
