/*
 * Checks version ordering: compareVersions' sign over pairs taken in both orders, and
 * isNewerVersion's handling of blank versions.
 */
#include "update/client/UpdateInfo.h"

#include <gtest/gtest.h>

namespace
{

// Only the sign of a comparison is specified, so 7 becomes 1 and -3 becomes -1.
int sign (int value)
{
    return (value > 0) - (value < 0);
}

// Missing pieces count as zero ("1..2" equals "1.2"), pieces compare as numbers (1.10 above 1.9),
// a release ranks above its pre-release, labels compare as text ("rc.10" below "rc.9"), and
// trailing letters are ignored; 4294967297 is 2^32 + 1, so it wraps to 1.
TEST (VersionOrder, ComparesNumbersThenPreReleaseLabels)
{
    struct Row
    {
        const char* a;
        const char* b;
        int expected;
    };
    const Row rows[] = {
        { "1.2", "1.2.0", 0 },
        { "1.10", "1.9", 1 },
        { "1..2", "1.2", 0 },
        { "1.2.0", "1.2.0-beta", 1 },
        { "1.2.0-beta", "1.2.0", -1 },
        { "1.2.0-beta", "1.2.0-alpha", 1 },
        { "1.2.0-rc.10", "1.2.0-rc.9", -1 },
        { "1.2.0-", "1.2.0", 0 },
        { "2.0-beta-1", "2.0-beta", 1 },
        { "next", "1", -1 },
        { "1.2a", "1.2", 0 },
        { "  1.2 \t", "1.2", 0 },
        // Pieces wrap at 32 bits, without undefined arithmetic on the way.
        { "4294967297", "1", 0 },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (sign (osl::compareVersions (row.a, row.b)), row.expected) << row.a << " against " << row.b;
        // Swapping the operands must flip the sign.
        EXPECT_EQ (sign (osl::compareVersions (row.b, row.a)), -row.expected) << row.b << " against " << row.a;
    }
}

// A blank candidate is never newer, while any non-blank one is newer than a blank current version.
TEST (VersionOrder, NewerNeedsAVersionAndWinsAgainstABlankOne)
{
    struct Row
    {
        const char* a;
        const char* b;
        bool newer;
    };
    const Row rows[] = {
        { "", "1.0", false },
        { "  ", "", false },
        { "0.0.1", "", true },
        { "0.1.4", " \t", true },
        { "0.1.4", "0.1.3", true },
        { "0.1.3", "0.1.3", false },
        { "0.1.3-beta", "0.1.3", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ (osl::isNewerVersion (row.a, row.b), row.newer) << "'" << row.a << "' against '" << row.b << "'";
}

} // namespace
