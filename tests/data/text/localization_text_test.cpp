// The localised label: shows its key's text when created and when the key or language changes.
#include <gtest/gtest.h>

#include "data/data_test_env.hpp"
#include "data/text/localization.hpp"
#include "data/text/localization_event.hpp"
#include "data/text/localization_text.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace {

using GF::LocalizationText;

class LocalizationTextTest : public datatest::DataTest {
 protected:
  // Builds a label on an object of its own and runs one frame, so its start-up is over when the
  // test looks at it. The pointer is borrowed: the component belongs to the object and is gone
  // once that is destroyed.
  LocalizationText* MakeLabel(const std::string& key, const std::string& templateText) {
    eng::GameObject* go = world_.CreateObject("Label");
    // As a template builds it: fields first, then the component joins its object.
    auto made = std::make_unique<LocalizationText>();
    // The key has to be in place before AddComponent, because the label looks up its text when it
    // is created.
    made->ReadFields(eng::Json{{"text", templateText}, {"key", key}});
    auto* label = static_cast<LocalizationText*>(go->AddComponent(std::move(made)));
    world_.Step(1.0 / 30);
    return label;
  }
  eng::World world_;
};

// An empty key means that the template text stays. A key that is set but unknown does replace it,
// with an empty text.
TEST_F(LocalizationTextTest, ShowsItsKeysTextOrKeepsTheTemplateText) {
  EXPECT_EQ(MakeLabel("93030", "placeholder")->text, "任务完成");
  EXPECT_EQ(MakeLabel("", "placeholder")->text, "placeholder");
  EXPECT_EQ(MakeLabel("missing key", "placeholder")->text, "");
}

TEST_F(LocalizationTextTest, SettingTheKeyRefreshesAtOnce) {
  LocalizationText* label = MakeLabel("", "x");
  label->SetKey("dup");
  // No frame is stepped between SetKey and this check.
  EXPECT_EQ(label->text, "第二");
}

TEST_F(LocalizationTextTest, ListensWhileAliveOnly) {
  const auto type = GF::LocalizationEventType::ChangeLanguage;
  LocalizationText* label = MakeLabel("93030", "");
  EXPECT_EQ(GF::LocalizationEvent::ListenerCount(type), 1u);
  // Overwriting the text by hand makes the refresh visible, since the key's text is the same
  // before and after the language change.
  label->text = "changed by hand";
  GF::Localization::SetLanguage(10);
  EXPECT_EQ(label->text, "任务完成");
  eng::GameObject::Destroy(&label->gameObject());
  // The count is read after a frame, in which the destruction is carried out. The label pointer
  // must not be used from here on.
  world_.Step(1.0 / 30);
  EXPECT_EQ(GF::LocalizationEvent::ListenerCount(type), 0u);
  GF::Localization::SetLanguage(40);  // nothing left to call
}

}  // namespace
