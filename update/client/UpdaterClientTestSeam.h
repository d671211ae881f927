#pragma once

/** Lets tests see when the client's background fetches have ended. Not for use by hosts. */
namespace osl::detail
{
/** Fetch threads of checkForUpdateAsync that have not yet posted their reply. */
int runningChecks();
} // namespace osl::detail
