#pragma once

#include "document/Document.h"

#include <gtest/gtest.h>

namespace quenbarrow::test
{
/** Checks every rule a document's content must keep: one root, unique ids, placement,
    links, chiral pairs, edges and axes. Returns the first broken rule. */
::testing::AssertionResult contentIsValid (const DocumentState& state);

/** contentIsValid, plus the workspace and selection rules of a live document. */
::testing::AssertionResult documentIsValid (const Document& document);
} // namespace quenbarrow::test
