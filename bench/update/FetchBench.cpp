// The artifact transfer from the loopback HTTPS server into a file: its speed, and the growth
// of the process's peak resident memory, which must stay far below the artifact's size
// because the body is streamed, never held. Run through tests/update/harness/trusted-run.sh.

#include "update/client/HttpsFetch.h"

#include "HttpsTestServer.h"
#include "PeakResident.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr juce::int64 artifactBytes = 256 * 1048576;

using quenbarrow::bench::peakResidentKiB;

void fetchArtifactIntoFile (benchmark::State& state)
{
    quenbarrow::test::HttpsTestServer server;
    if (const auto started = server.start(); started.failed())
    {
        state.SkipWithError (started.getErrorMessage().toRawUTF8());
        return;
    }
    quenbarrow::test::HttpsRoute artifact;
    artifact.bodyBytes = artifactBytes;
    server.setRoute ("/artifact", artifact);

    const auto target = juce::File::createTempFile ("quenbarrow-bench-artifact");
    const auto peakBefore = peakResidentKiB();
    for (auto _ : state)
    {
        target.deleteFile();
        juce::FileOutputStream out (target, 16384);
        try
        {
            osl::fetchHttps (server.url ("/artifact"), out, 1073741824, std::make_shared<osl::Work>(), artifactBytes);
        }
        catch (const osl::Failure& failure)
        {
            state.SkipWithError (failure.message.toRawUTF8());
            break;
        }
        out.flush();
    }
    target.deleteFile();

    state.SetBytesProcessed (state.iterations() * artifactBytes);
    state.counters["peakGrowthMiB"] = (double)(peakResidentKiB() - peakBefore) / 1024.0;
}

BENCHMARK (fetchArtifactIntoFile)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (3);

} // namespace

BENCHMARK_MAIN();
