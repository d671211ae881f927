#pragma once

#include <cstddef>

namespace quenbarrow::bench
{
/** Bytes currently allocated through operator new in this process. */
std::size_t liveHeapBytes() noexcept;
} // namespace quenbarrow::bench
