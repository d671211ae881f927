// The updater's download road from Install to the host's question: transfer from the loopback
// HTTPS server, SHA-256 of the written file, signature test and staging. Its speed, and the
// growth of the process's peak resident memory, which must stay far below the artifact's size
// because the artifact goes to disk and is hashed from there. Run through
// tests/update/harness/trusted-run.sh, which makes the test CA trusted.

#include "update/AppUpdater.h"
#include "update/AppUpdaterImpl.h"
#include "update/AppUpdaterTestSeam.h"

#include "HttpsTestServer.h"
#include "PeakResident.h"
#include "tests/support/MessagePump.h"

#include <juce_cryptography/juce_cryptography.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

constexpr juce::int64 artifactBytes = 256 * 1048576;

using quenbarrow::bench::peakResidentKiB;

/** A type-2 AppImage's first bytes, then zeros up to the size. */
juce::File makeArtifact (const juce::File& folder)
{
    const auto file = folder.getChildFile ("release.AppImage");
    juce::FileOutputStream out (file);
    out.write ("\x7f"
               "ELFfillAI\x02\n",
               12);
    juce::HeapBlock<char> zeros (1048576, true);
    for (auto written = (juce::int64)12; written < artifactBytes;)
    {
        const auto count = (int)std::min<juce::int64> (1048576, artifactBytes - written);
        out.write (zeros.get(), (size_t)count);
        written += count;
    }
    return file;
}

juce::String sha256Of (const juce::File& file)
{
    juce::FileInputStream in (file);
    return juce::SHA256 (in).toHexString();
}

void downloadVerifyAndStage (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    quenbarrow::test::HttpsTestServer server;
    if (const auto started = server.start(); started.failed())
    {
        state.SkipWithError (started.getErrorMessage().toRawUTF8());
        return;
    }

    const auto folder = juce::File::createTempFile ("quenbarrow-stage-bench");
    folder.createDirectory();
    const auto artifact = makeArtifact (folder);
    quenbarrow::test::HttpsRoute route;
    route.bodyFile = artifact;
    server.setRoute ("/release.AppImage", route);

    osl::UpdateInfo release;
    release.available = true;
    release.version = "0.1.4";
    release.url = server.url ("/release.AppImage");
    release.sha256 = sha256Of (artifact);
    release.size = artifactBytes;

    // The running "AppImage" beside which the road stages, and the mount that holds this program.
    const auto running = folder.getChildFile ("Quenbarrow.AppImage");
    artifact.copyFileTo (running);
    ::setenv ("APPIMAGE", running.getFullPathName().toRawUTF8(), 1);
    ::setenv ("APPDIR",
              juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                  .getParentDirectory()
                  .getFullPathName()
                  .toRawUTF8(),
              1);

    juce::Component parent;
    const auto peakBefore = peakResidentKiB();
    for (auto _ : state)
    {
        // Held past the updater: dropped while it lives, the answer would postpone the install.
        std::function<void()> proceed;
        quenbarrow::AppUpdater updater (parent);
        bool asked = false;
        juce::String failure;
        updater.unsavedDocumentGuard = [&] (std::function<void()> answer)
        {
            proceed = std::move (answer);
            asked = true;
        };
        updater.onStatus = [&] (juce::String text)
        {
            if (!text.startsWith ("Downloading"))
                failure = text;
        };

        quenbarrow::AppUpdaterTestSeam::impl (updater).download (release);
        while (!asked && failure.isEmpty())
            if (!juce::detail::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        if (failure.isNotEmpty())
        {
            state.SkipWithError (failure.toRawUTF8());
            break;
        }
        for (const auto& staging : folder.findChildFiles (juce::File::findDirectories, false, ".quenbarrow-update-*"))
            staging.deleteRecursively();
    }
    folder.deleteRecursively();

    state.SetBytesProcessed (state.iterations() * artifactBytes);
    state.counters["peakGrowthMiB"] = (double)(peakResidentKiB() - peakBefore) / 1024.0;
}

BENCHMARK (downloadVerifyAndStage)->Unit (benchmark::kSecond)->UseRealTime()->Iterations (3);

} // namespace
