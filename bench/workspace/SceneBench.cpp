// Scene building on generated workspaces, in a 1200 x 800 view at the default camera.
//
// Triangle counts by the segment rules (29.33 px per unit):
// - frame: 4 rings of radius 12 (352 px): 168 segments of one piece each, 1344 triangles;
//   pivot cross: 2 lines of one piece, 4 triangles.
// - a child of radius 2 (58.7 px): sphere of 38 longitudes and 19 bands, 1368 triangles;
//   outline of 68 segments, 136 triangles.
// - a default-size child at the top level (13.2 px): sphere of 18 longitudes, 288 triangles;
//   outline of 32 segments, 64 triangles.
// - a default-size grandchild (2.2 px): sphere of 12 longitudes, 120 triangles; outline 64.
// So 20 children with 5 grandchildren each: 1348 + 20 x (1504 + 5 x 184) = 49,828 triangles;
// n flat children: 1348 + 352 n, that is 50,628 for 140, 71,748 for 200, 198,468 for 560 and
// 282,948 for 800 (140 and 560, 200 and 800 are the pairs with four times the triangles).

#include "tests/support/workspace/WorkspaceFixture.h"
#include "workspace/SceneBuilder.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace quenbarrow;

/** Builds the fixture's scene repeatedly; the triangle count must be what the segment rules give. */
void buildSceneOf (benchmark::State& state, const test::WorkspaceFixture& fixture, std::size_t expectedTriangles)
{
    SceneInputs inputs;
    inputs.viewWidth = 1200;
    inputs.viewHeight = 800;
    const auto contents = fixture.contents();

    std::size_t triangles = 0;
    for (auto _ : state)
    {
        auto scene = buildScene (contents, inputs);
        triangles = scene->vertices.size() / 3;
        benchmark::DoNotOptimize (scene);
    }
    if (triangles != expectedTriangles)
        state.SkipWithError ("the scene's triangle count differs from the segment rules");
    state.counters["triangles"] = (double)triangles;
    state.counters["rule_triangles"] = (double)expectedTriangles;
    state.counters["triangles_per_s"] =
        benchmark::Counter ((double)triangles, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SceneNestedTwentyByFive (benchmark::State& state)
{
    buildSceneOf (state, test::WorkspaceFixture::nested(), 1348 + 20 * (1504 + 5 * 184));
}

void BM_SceneFlatChildren (benchmark::State& state)
{
    const auto children = (std::size_t)state.range (0);
    buildSceneOf (state, test::WorkspaceFixture::flat ((int)children), 1348 + children * 352);
}

BENCHMARK (BM_SceneNestedTwentyByFive)->Unit (benchmark::kMillisecond)->Repetitions (9)->ReportAggregatesOnly (true);
BENCHMARK (BM_SceneFlatChildren)
    ->Arg (140)
    ->Arg (200)
    ->Arg (560)
    ->Arg (800)
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (9)
    ->ReportAggregatesOnly (true);
} // namespace

BENCHMARK_MAIN();
