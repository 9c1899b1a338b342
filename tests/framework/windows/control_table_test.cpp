// A window's control table: default paths, paths moved by the template, optional controls, and
// one error line naming the window and every missing control.
#include <gtest/gtest.h>

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "framework/windows/control_table.hpp"

namespace GF::test {
namespace {

// Builds a small window by hand and binds a ControlTable to it, once with every required control
// present and once with several missing. The tree has an image at "Bar/imgFill" and an inactive
// text at "txtTitle". Each test registers its controls with Add(), may change paths with
// ReadFields(), and then calls Bind(), which fills the fixture's pointers. Paths have to be
// changed before Bind(), because that is when they are looked up.
class ControlTableTest : public ::testing::Test {
 protected:
  ControlTableTest() {
    root = world.CreateObject("UIWindow");
    eng::GameObject* bar = world.CreateObject("Bar");
    bar->transform().SetParent(&root->transform(), false);
    eng::GameObject* img = world.CreateObject("imgFill");
    img->transform().SetParent(&bar->transform(), false);
    img->AddComponent<eng::Image>();
    eng::GameObject* label = world.CreateObject("txtTitle");
    label->transform().SetParent(&root->transform(), false);
    label->AddComponent<eng::Text>();
    label->SetActive(false);  // inactive controls are bound too
  }
  eng::World world;
  eng::GameObject* root = nullptr;
  eng::Image* img = nullptr;
  eng::Ref<eng::Text> title;
  eng::GameObject* hint = nullptr;
};

TEST_F(ControlTableTest, BindsDefaultAndTemplatePathsAndLeavesOptionalOnesNull) {
  ControlTable table;
  // Three forms of Add(): a field name with a separate default path, a name that is also the path,
  // and an optional control whose absence is no error.
  table.Add("imgFill", "Fill", img).Add("txtTitle", title).Add("objHint", hint, ControlTable::kOptional);
  // Moves the image from its default "Fill", which does not exist here, to its real place; the
  // other two keep their defaults.
  table.ReadFields(eng::Json{{"imgFill", "Bar/imgFill"}});
  eng::LogCapture log;
  EXPECT_TRUE(table.Bind(*root, "UITest"));
  EXPECT_EQ(img, root->transform().Find("Bar/imgFill")->gameObject().GetComponent<eng::Image>());
  EXPECT_NE(title.Get(), nullptr);
  EXPECT_EQ(hint, nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ControlTableTest, MissingControlsAreNamedInOneErrorLineAndAWrongFieldIsRefused) {
  ControlTable table;
  // Three different failures: "Fill" is not moved by a template this time, "txtMissing" does not
  // exist, and "Bar" exists but lacks the wanted component.
  table.Add("imgFill", "Fill", img).Add("txtMissing", title).Add("txtTitle", "Bar", title);
  eng::LogCapture log;
  EXPECT_FALSE(table.Bind(*root, "UITest"));
  // One line for the whole window, not one for each control.
  ASSERT_EQ(log.Count("UITest"), 1u);
  EXPECT_TRUE(log.Contains("'Fill', 'txtMissing', 'Bar'"));  // "Bar" holds no text
  // A path has to be a string, so the number 3 is refused by an exception and not by a false
  // result.
  EXPECT_THROW(table.ReadFields(eng::Json{{"imgFill", 3}}), eng::FieldError);
}

}  // namespace
}  // namespace GF::test
