// Cost of one frame of the engine core: objects with an update hook, running tweens and waiting
// routines, together and one kind at a time. "per_item" is the frame time divided by the number
// of objects, tweens and routines in the frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"
#include "engine/core/world.hpp"

namespace {

using namespace eng;

// Runs a world filled with 10,000 items of one kind, or of three kinds together, and times
// World::Step on it. The benchmarks build their own World, take one untimed step so that start-up
// work stays out of the figures, then step once per iteration. The hook, the tween helper and the
// two routines supply the load, and SetPerItem turns the iteration time into a cost per item.
constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 30;

class Ticker : public Component {
 public:
  int ticks = 0;

 protected:
  void Update() override { ++ticks; }
};

class Host : public Component {};

// The wait is far longer than a run can last, so these routines stay suspended and what gets
// measured is the cost of keeping them waiting.
Routine WaitLong() { co_await WaitSeconds(1e9); }

// The pointer is kept across suspensions, so the int has to outlive the last resume.
Routine EveryFrame(int* counter) {
  for (;;) {
    co_await NextFrame();
    ++*counter;
  }
}

// The rate flag gives items per second over all iterations and kInvert turns that into seconds per
// item: a 3 ms frame with 30,000 items shows as 100 ns. The count passed in must match what the
// benchmark created.
void SetPerItem(benchmark::State& state, int itemsPerFrame) {
  state.counters["per_item"] = benchmark::Counter(static_cast<double>(itemsPerFrame),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void Tween(GameObject* go, int i) {
  // Endless yoyo loops keep the tween from finishing, so the number of running tweens is the same
  // in the first and the last timed frame.
  Tweens::LocalMove(go->transform(), Vec3{static_cast<float>(i % 100), 1, 0}, 2.0f)
      .SetEase(Ease::InOutQuad)
      .SetLoops(-1, LoopType::Yoyo);
}

void BM_FullFrame(benchmark::State& state) {
  World world;
  for (int i = 0; i < kCount; ++i) {
    GameObject* go = world.CreateObject("Actor");
    Ticker* t = go->AddComponent<Ticker>();
    Tween(go, i);
    t->StartCoroutine(WaitLong());
  }
  world.Step(kFrame);  // starts, first tween step
  for (auto _ : state) world.Step(kFrame);
  // An actor here carries one hook, one tween and one routine, hence three items per object.
  SetPerItem(state, 3 * kCount);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

void BM_UpdateHooks(benchmark::State& state) {
  World world;
  for (int i = 0; i < kCount; ++i) world.CreateObject("Actor")->AddComponent<Ticker>();
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  SetPerItem(state, kCount);
}
BENCHMARK(BM_UpdateHooks)->Unit(benchmark::kMicrosecond);

void BM_Tweens(benchmark::State& state) {
  World world;
  for (int i = 0; i < kCount; ++i) Tween(world.CreateObject("Actor"), i);
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  SetPerItem(state, kCount);
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);

void BM_WaitingRoutines(benchmark::State& state) {
  World world;
  Host* host = world.CreateObject("Host")->AddComponent<Host>();
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(WaitLong());
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  SetPerItem(state, kCount);
}
BENCHMARK(BM_WaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_RoutinesResumingEveryFrame(benchmark::State& state) {
  World world;
  Host* host = world.CreateObject("Host")->AddComponent<Host>();
  int counter = 0;
  for (int i = 0; i < kCount; ++i) host->StartCoroutine(EveryFrame(&counter));
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  benchmark::DoNotOptimize(counter);
  SetPerItem(state, kCount);
}
BENCHMARK(BM_RoutinesResumingEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
