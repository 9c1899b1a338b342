// Cost of a frame with an open window that nothing changes, against an empty frame: an idle
// window should cost next to nothing. The window is built from widgets like a real one: a
// canvas, a full-screen panel, a title bar, and a scrolling list of rows laid out by layout
// groups, each row with a background, an icon, two labels and a button.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/content_size_fitter.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace {

using namespace eng;

constexpr double kFrame = 1.0 / 30;

GameObject* Widget(const std::string& name, GameObject* parent, Vec2 size) {
  GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go->AddComponent<RectTransform>()->SetSizeDelta(size);
  return go;
}

GameObject* Stretched(const std::string& name, GameObject* parent) {
  GameObject* go = Widget(name, parent, {0, 0});
  auto* rt = go->GetComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetAnchoredPosition({0, 0});
  return go;
}

GameObject* Label(const std::string& name, GameObject* parent, Vec2 size, const std::string& text) {
  GameObject* go = Widget(name, parent, size);
  go->AddComponent<Text>()->text = text;
  return go;
}

// A list window of `rows` rows: 6 objects each, 7 for the frame around them.
GameObject* BuildWindow(int rows) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  GameObject* window = Stretched("UIList", canvas);
  window->AddComponent<Image>();
  GameObject* title = Widget("Title", window, {750, 120});
  title->AddComponent<Image>();
  Label("txtTitle", title, {500, 80}, "Lessons");
  GameObject* close = Widget("btnClose", title, {80, 80});
  close->AddComponent<Image>();
  close->AddComponent<Button>();
  GameObject* view = Widget("Scroll View", window, {700, 1100});
  view->AddComponent<Image>();
  GameObject* content = Widget("Content", view, {700, 0});
  auto* list = content->AddComponent<VerticalLayoutGroup>();
  list->spacing = 10;
  list->childControlWidth = true;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < rows; ++i) {
    GameObject* row = Widget("Row" + std::to_string(i), content, {700, 100});
    row->AddComponent<Image>();
    auto* line = row->AddComponent<HorizontalLayoutGroup>();
    line->spacing = 8;
    line->padding = {10, 10, 10, 10};
    GameObject* icon = Widget("imgIcon", row, {80, 80});
    icon->AddComponent<Image>();
    Label("txtName", row, {300, 80}, "Lesson " + std::to_string(i));
    Label("txtScore", row, {120, 80}, std::to_string(i * 10));
    GameObject* go = Widget("btnGo", row, {140, 80});
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    Label("txtGo", go, {120, 60}, "Go");
  }
  return canvas;
}

// Frames of a world with nothing in it: the floor the idle window is measured against.
void BM_EmptyFrame(benchmark::State& state) {
  World world;
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Frames with the window open and nothing changing; "objects" counts the window's objects.
void BM_IdleWindowFrame(benchmark::State& state) {
  World world;
  BuildWindow(static_cast<int>(state.range(0)));
  world.RunFrames(3);  // starts, first layout
  for (auto _ : state) world.Step(kFrame);
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_IdleWindowFrame)->Arg(49)->Arg(116)->Unit(benchmark::kMicrosecond);

// The same window with one label's rectangle changing every frame: a rebuild of its canvas.
void BM_ChangingWindowFrame(benchmark::State& state) {
  World world;
  BuildWindow(static_cast<int>(state.range(0)));
  world.RunFrames(3);
  auto* label = GameObject::Find("Canvas/UIList/Title/txtTitle")->GetComponent<RectTransform>();
  float w = 500;
  for (auto _ : state) {
    w = w == 500 ? 501 : 500;
    label->SetSizeDelta({w, 80});
    world.Step(kFrame);
  }
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_ChangingWindowFrame)->Arg(49)->Unit(benchmark::kMicrosecond);

}  // namespace
