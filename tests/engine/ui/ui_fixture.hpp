// A world with a 750 x 1334 screen (UI space equals screen pixels) and helpers that build
// widgets in code.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/testing/ui_test_driver.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/register_ui.hpp"
#include "engine/ui/screen.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace eng::testing {

class UiFixture : public ::testing::Test {
 public:
  UiFixture() { RegisterUiComponents(); }

  GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }

  // A widget whose rectangle has its centre at `centre` (parent space) and the given size.
  GameObject* MakeWidget(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, bool image = true) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    if (image) go->AddComponent<Image>();
    return go;
  }

  // A full-screen child of a canvas (anchors stretched), like a layer root or a window.
  GameObject* MakeStretched(const std::string& name, GameObject* parent, bool image = false) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    if (image) go->AddComponent<Image>();
    return go;
  }

  // A vertical list: a view of viewSize at centre whose content, 900 high and anchored to the
  // view's top, starts scrolled to the top.
  ScrollRect* MakeVerticalList(GameObject* parent, Vec2 centre, Vec2 viewSize, GameObject** content) {
    GameObject* view = MakeWidget("List", parent, centre, viewSize);
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    *content = MakeWidget("Content", view, {0, 0}, {viewSize.x, 900}, false);
    auto* crt = (*content)->GetComponent<RectTransform>();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 900});
    crt->SetAnchoredPosition({0, 0});
    scroll->SetContent(crt);
    return scroll;
  }

  Button* MakeButton(const std::string& name, GameObject* parent, Vec2 centre, Vec2 size, int* clicks) {
    GameObject* go = MakeWidget(name, parent, centre, size);
    auto* b = go->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  World world;
  UiTestDriver ui{world};
};

}  // namespace eng::testing
