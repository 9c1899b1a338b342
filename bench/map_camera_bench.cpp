// The map's tap test: three layer casts 1000 long and the walk up to the building and its
// equipment, over 500 box colliders (target: at most 60 us in a Release build).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/shape_colliders.hpp"
#include "engine/ui/camera.hpp"
#include "simulation/camera/camera_control.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"

namespace {

// 50 buildings on layer 8, each with 5 pieces whose models are on layer 12 (300 colliders),
// and 200 blockers on layer 15 scattered between them; the ray ends on the last building's piece.
void BM_TapRayCasts500(benchmark::State& state) {
  eng::World world;
  int colliders = 0;
  eng::GameObject* target = nullptr;
  for (int b = 0; b < 50; ++b) {
    eng::GameObject* bgo = eng::GameObject::Create("B" + std::to_string(b));
    bgo->SetLayer(8);
    bgo->transform().SetPosition({static_cast<float>(b % 10) * 20, 0, static_cast<float>(b / 10) * 20});
    bgo->AddComponent<eng::BoxCollider>()->size = {12, 3, 12};
    bgo->AddComponent<GF::Building>();
    ++colliders;
    for (int p = 0; p < 5; ++p) {
      eng::GameObject* piece = eng::GameObject::Create("P", &bgo->transform());
      piece->AddComponent<GF::Equipment>();
      eng::GameObject* model = eng::GameObject::Create("body", &piece->transform());
      model->transform().SetLocalPosition({static_cast<float>(p) * 2 - 4, 0, 0});
      model->SetLayer(12);
      model->AddComponent<eng::BoxCollider>()->size = {1.5f, 2, 1.5f};
      ++colliders;
      if (b == 49 && p == 2) target = model;
    }
  }
  for (int i = 0; i < 200; ++i) {
    eng::GameObject* tree = eng::GameObject::Create("Tree");
    tree->SetLayer(15);
    tree->transform().SetPosition({static_cast<float>(i % 20) * 10 + 5, 0, static_cast<float>(i / 20) * 10 + 10});
    tree->AddComponent<eng::BoxCollider>()->size = {1, 4, 1};
    ++colliders;
  }
  world.Step(1.0 / 30);
  const eng::Vec3 at = target->transform().Position();
  eng::CameraRay ray{{at.x, 50, at.z - 50}, {0, -0.70710678f, 0.70710678f}};
  if (!GF::CameraControl::PickAt(ray).equipment) state.SkipWithError("the ray misses the piece");
  for (auto _ : state) {
    GF::CameraControl::TapPick pick = GF::CameraControl::PickAt(ray);
    benchmark::DoNotOptimize(pick.equipment);
  }
  state.counters["colliders"] = colliders;
}
BENCHMARK(BM_TapRayCasts500)->Unit(benchmark::kMicrosecond);

}  // namespace
