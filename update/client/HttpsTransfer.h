#pragma once

#include "HttpsFetch.h"

/** The transfer behind fetchHttps with its limits and status rule open, for the client's own
    check and for tests that cannot wait fifteen seconds for a connection time-out. */
namespace osl::detail
{

struct TransferLimits
{
    int connectionTimeoutMs = 15000;
    double deadlineMs = 900000.0;
};

struct TransferRules
{
    /** Any 2xx status ends the redirects as a success, not only 200. */
    bool anySuccessStatus = false;
    /** A complete body of no bytes is a success. */
    bool emptyBodyAllowed = false;
    /** When set, receives the final status that the transfer refused, else stays as it was. */
    int* refusedStatus = nullptr;
};

void fetchHttps (juce::String url, juce::OutputStream& out, juce::int64 maxBytes, const std::shared_ptr<Work>& work,
                 juce::int64 expectedBytes, const TransferLimits& limits, const TransferRules& rules = {});

} // namespace osl::detail
