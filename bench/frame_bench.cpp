// Drawing one frame at 540 x 960 with the software renderer: a window of 60 widgets (panels,
// filled bars, masked rows, a faded group) and 40 texts, Chinese among them; and the same window
// over a map of 300 box models and 150 figures seen by an orthographic map camera. The texts do
// not change between frames, so after the first frame none is rendered again.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/model_renderer.hpp"
#include "engine/render/register_render.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_mask.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register_ui.hpp"
#include "engine/ui/text.hpp"
#include "frontend/desktop_window.hpp"

namespace {

// Builds a user interface and a map out of plain engine objects and times drawing them off screen.
// Objects are created without naming a world, so both benchmarks construct the World first, then
// attach the frame and build the content. One step and one untimed draw follow, after which the
// loop calls Draw alone; the world is not stepped again, so the same picture is drawn throughout.
// Both benchmarks share BuildWindow, so the difference between their times is what the map adds.
eng::GameObject* Widget(const std::string& name, eng::GameObject* parent, eng::Vec2 at, eng::Vec2 size) {
  eng::GameObject* go = eng::GameObject::Create(name, &parent->transform());
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  return go;
}

void BuildWindow(eng::GameObject* canvas) {
  eng::GameObject* back = Widget("Back", canvas, {0, 0}, {700, 1200});
  back->AddComponent<eng::Image>()->color = {0.18f, 0.5f, 0.78f, 1};
  eng::GameObject* list = Widget("List", back, {0, -100}, {640, 800});
  list->AddComponent<eng::RectMask2D>();
  list->AddComponent<eng::CanvasGroup>()->alpha = 0.95f;
  // With Back and List these rows make the 60 widgets. The first 29 sit in the masked, faded list
  // and the other 29 directly on the back panel, so both clipped and plain drawing are covered.
  for (int i = 0; i < 58; ++i) {
    // Even rows go to x = -150 and odd ones to x = 150, 30 units lower each time: row 0 is at y =
    // 380 and row 28 at y = -460. Row 29 starts again at 380 under the other parent.
    eng::GameObject* row = Widget("Row" + std::to_string(i), i < 29 ? list : back,
                                  {static_cast<float>((i % 2) * 300 - 150), 380.0f - (i % 29) * 30.0f}, {280, 26});
    auto* image = row->AddComponent<eng::Image>();
    // Green falls by 0.01 a row and ends at 0.23 for row 57, so it stays in range; many more rows
    // would push it below zero.
    image->color = {0.9f, 0.8f - 0.01f * i, 0.3f, 1};
    if (i % 3 == 0) image->SetSprite({"uiatlas", "row_panel"});  // missing art: rounded panels
    // Twelve rows are filled bars: multiples of 10 fill horizontally, and 5, 15, 25 and so on
    // radially, six of each.
    if (i % 5 == 0) {
      image->imageType = eng::ImageType::Filled;
      image->fillMethod = i % 10 == 0 ? eng::FillMethod::Horizontal : eng::FillMethod::Radial360;
      image->SetFillAmount(0.6f);
    }
    // Forty rows get a label, 29 of them inside the mask and 11 outside it.
    if (i < 40) {
      eng::GameObject* label = Widget("Label", row, {0, 0}, {260, 26});
      auto* text = label->AddComponent<eng::Text>();
      // Odd labels mix Chinese with digits, and even ones carry a colour tag, so both kinds of
      // text are rendered in the first frame.
      text->text = i % 2 ? "学员 " + std::to_string(i) + " 号: 科目二" : "<color=#ffffffff>Lesson</color> " + std::to_string(i);
      text->fontSize = 20;
      text->alignment = eng::TextAnchor::MiddleLeft;
    }
  }
}

void BM_DrawWidgetFrame(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  eng::RegisterUiComponents();
  eng::World world;
  fe::OffscreenFrame frame(540, 960);
  // Declared after the world it is attached to, so it is destroyed before that world.
  frame.Attach(world);
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>();
  BuildWindow(canvas);
  world.Step(1.0 / 30);
  frame.Draw(world);  // the first frame renders the texts
  // The baseline for the counter below. Zero means that the timed draws reused the texts; anything
  // above it means that text rendering got into the timings.
  const int renders = frame.TextRenders();
  for (auto _ : state) frame.Draw(world);
  state.counters["text_renders_after_first"] = frame.TextRenders() - renders;
}
BENCHMARK(BM_DrawWidgetFrame)->Unit(benchmark::kMillisecond);

// A campus-sized map: 300 boxes (some with roofs) on a grid and 150 figures between them.
void BuildMap() {
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 60, -60});
  cam->transform().SetEulerAngles({45, 45, 0});
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 40;
  for (int i = 0; i < 300; ++i) {
    eng::GameObject* go = eng::GameObject::Create("Box" + std::to_string(i));
    // Twenty columns 4 apart and fifteen rows 5 apart: x runs from -40 to 36 and z from -35 to 35.
    go->transform().SetPosition({static_cast<float>(i % 20) * 4 - 40, 0, static_cast<float>(i / 20) * 5 - 35});
    auto* r = go->AddComponent<eng::ModelRenderer>();
    r->shape.kind = eng::ShapeKind::Box;
    // Heights cycle through 1, 2, 3 and 4, so neighbouring boxes differ.
    r->shape.size = {2.5f, 1.0f + static_cast<float>(i % 4), 3};
    r->shape.color = {0.6f, 0.55f + 0.001f * static_cast<float>(i), 0.5f, 1};
    if (i % 3 == 0) r->shape.roofColor = eng::Color{0.7f, 0.2f, 0.2f, 1};
  }
  for (int i = 0; i < 150; ++i) {
    eng::GameObject* go = eng::GameObject::Create("Figure" + std::to_string(i));
    // Fifteen columns by ten rows, x from -38 to 32 and z from -33 to 30, which keeps the figures
    // within the area of the boxes.
    go->transform().SetPosition({static_cast<float>(i % 15) * 5 - 38, 0, static_cast<float>(i / 15) * 7 - 33});
    auto* r = go->AddComponent<eng::ModelRenderer>();
    r->shape.kind = eng::ShapeKind::Figure;
    r->shape.height = 1.7f;
    r->shape.color = {0.2f, 0.3f, 0.8f, 1};
  }
}

void BM_DrawMapAndWindowFrame(benchmark::State& state) {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  eng::RegisterUiComponents();
  // The map's models need the render components as well as the user interface ones registered
  // above.
  eng::RegisterRenderComponents();
  eng::World world;
  fe::OffscreenFrame frame(540, 960);
  frame.Attach(world);
  BuildMap();
  eng::GameObject* canvas = eng::GameObject::Create("Canvas");
  canvas->AddComponent<eng::RectTransform>();
  canvas->AddComponent<eng::Canvas>();
  BuildWindow(canvas);
  world.Step(1.0 / 30);
  frame.Draw(world);
  const int renders = frame.TextRenders();
  for (auto _ : state) frame.Draw(world);
  state.counters["text_renders_after_first"] = frame.TextRenders() - renders;
}
BENCHMARK(BM_DrawMapAndWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace
