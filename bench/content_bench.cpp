// What the board's content costs at load: building the dancers and their dances.
#include <benchmark/benchmark.h>

#include "engine/render/Model.h"
#include "engine/resources/Resources.h"
#include "game/scenes/DanceClips.h"
#include "game/scenes/DancerFigure.h"
#include "game/scenes/DancerLibrary.h"

namespace {

void BM_RegisterBoardModels(benchmark::State& state) {
  for (auto _ : state) {
    // A new library for every pass means each registration starts from an empty one; its
    // construction and destruction are part of the measured time.
    engine::ModelLibrary library;
    game::registerBoardModels(library);
    benchmark::DoNotOptimize(library.mesh(game::kCellMesh));
  }
}
BENCHMARK(BM_RegisterBoardModels)->Unit(benchmark::kMillisecond);

void BM_BuildOneDancer(benchmark::State& state) {
  size_t triangles = 0;
  for (auto _ : state) {
    const game::DancerModel model = game::buildDancer(0, static_cast<int>(state.range(0)));
    // Three indices make one triangle, so 3000 indices are reported as 1000.
    triangles = model.mesh.indices.size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}
// The range runs from 0 to 10 in steps of 5, giving three runs whose second buildDancer argument
// is 0, 5 and 10.
BENCHMARK(BM_BuildOneDancer)->DenseRange(0, 10, 5)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
