// Cost of the notification hub: one send to many listeners of one name (the copy of the list plus
// the calls), a send nobody listens to, and a component registering and unregistering.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "framework/hub/component_ex.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"

namespace {

class Counter : public GF::ComponentEx {
 public:
  int heard = 0;
  std::vector<std::string> ListNotificationInterests() override { return {GF::MSG::BuildEquipment, GF::MSG::ChangeData}; }
  void HandleNotification(const GF::MVC::INotification&) override { ++heard; }
};

void BM_SendToListeners(benchmark::State& state) {
  eng::World world;
  for (int i = 0; i < state.range(0); ++i) world.CreateObject("L")->AddComponent<Counter>();
  auto& hub = GF::MVC::Facade::getInstance();
  for (auto _ : state) hub.SendNotification(GF::MSG::BuildEquipment, 1);
  state.counters["per_listener"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SendToListeners)->Arg(1)->Arg(20)->Arg(200);

void BM_SendToNobody(benchmark::State& state) {
  eng::World world;
  auto& hub = GF::MVC::Facade::getInstance();
  for (auto _ : state) hub.SendNotification(GF::MSG::LevelUp);
}
BENCHMARK(BM_SendToNobody);

void BM_RegisterAndUnregister(benchmark::State& state) {
  eng::World world;
  // Others already listening, as on a busy map.
  for (int i = 0; i < 200; ++i) world.CreateObject("L")->AddComponent<Counter>();
  Counter* c = world.CreateObject("C")->AddComponent<Counter>();
  for (auto _ : state) c->CreateMediator();
}
BENCHMARK(BM_RegisterAndUnregister);

}  // namespace
