// Object-reference fields: kept as paths when read, resolved from the component's object on waking.
#include "engine/core/object_ref.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

// Works in two stages. ReadFields stores the paths while the object tree is being built, and Awake
// turns them into pointers, by which time siblings and children that a path names can be found.
class RefHolder : public Component {
 public:
  ObjectRef targetRef, groupRef;
  GameObject* target = nullptr;
  std::vector<GameObject*> group;
  void ReadFields(const Json& j) {
    targetRef = ReadObjectRef(j, "target");
    // The last argument is the path used when the field is absent: a holder without "points" still
    // gets the children of its child named points.
    groupRef = ReadObjectRef(j, "points", "points");
  }

 protected:
  void Awake() override {
    target = ResolveObjectRef(*this, targetRef, "target");
    group = ResolveGroupRef(*this, groupRef, "points");
  }
};

// Builds Map with the children Holder and the inactive MiniGame, and returns Holder's component,
// or null if the tree could not be built. The caller makes a World first. holderFields is pasted
// right after the type's value, so it is either empty or starts with a comma, as in: , "target":
// "points/p1".
RefHolder* Build(const std::string& holderFields) {
  // Runs on each call, so registering the same name again has to be harmless.
  ComponentRegistry::Global().Register<RefHolder>("RefHolderForTest");
  const std::string text = R"({"name": "Map", "children": [
      {"name": "Holder", "components": [{"type": "RefHolderForTest")" + holderFields + R"(}],
       "children": [{"name": "points", "children": [{"name": "p0"}, {"name": "p1"}, {"name": "p2"}]}]},
      {"name": "MiniGame", "active": false, "children": [{"name": "Board"}]}]})";
  TemplateError err;
  auto t = Template::Parse(text, "Scenes/Test.json", &err);
  EXPECT_TRUE(t) << err.What();
  GameObject* root = Instantiate(*t, nullptr, &err, true);
  EXPECT_TRUE(root) << err.What();
  return root ? root->transform().GetChild(0)->gameObject().GetComponent<RefHolder>() : nullptr;
}

TEST(ObjectRef, PathsResolveFromTheOwnerWhenItWakes) {
  struct Case {
    std::string path;
    std::string expected;  // the found object's path
  } cases[] = {
      {"points/p1", "Map/Holder/points/p1"},
      {"..", "Map"},
      {"../MiniGame/Board", "Map/MiniGame/Board"},  // inactive objects are found too
      {".", "Map/Holder"},
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the Map of an earlier case out of the lookup.
    World world;
    LogCapture log;
    RefHolder* h = Build(R"(, "target": ")" + c.path + "\"");
    ASSERT_TRUE(h && h->target) << c.path;
    EXPECT_EQ(h->target->Path(), c.expected) << c.path;
    // The log is captured from before Build, so a path that resolves but also reports an error
    // would fail here.
    EXPECT_FALSE(log.Contains("no object")) << c.path;
  }
}

TEST(ObjectRef, AGroupIsTheChildrenOfTheNamedObjectInOrder) {
  World world;
  RefHolder* h = Build("");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->target, nullptr);  // an absent field names no object, quietly
  std::vector<std::string> names;
  for (GameObject* g : h->group) names.push_back(g->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"p0", "p1", "p2"}));
}

TEST(ObjectRef, AnUnresolvedPathIsALoadErrorNamingFileObjectAndField) {
  World world;
  LogCapture log;
  // "Missing" replaces the default path. The child named points does exist, so an empty group
  // shows that there is no fall-back to it.
  RefHolder* h = Build(R"(, "target": "../Nowhere", "points": "Missing")");
  // An unresolved path is logged and leaves the pointer null, but the holder is still built. Each
  // of the two fields gets its own message.
  ASSERT_TRUE(h);
  EXPECT_EQ(h->target, nullptr);
  EXPECT_TRUE(h->group.empty());
  EXPECT_TRUE(log.Contains("Scenes/Test.json: object 'Map/Holder': field 'target': no object at '../Nowhere'"))
      << testing::PrintToString(log.Lines());
  EXPECT_TRUE(log.Contains("Scenes/Test.json: object 'Map/Holder': field 'points': no object at 'Missing'"));
}

TEST(ObjectRef, ANonStringFieldIsAFieldError) {
  World world;
  // Build is not used here, so the type has to be registered by hand.
  ComponentRegistry::Global().Register<RefHolder>("RefHolderForTest");
  TemplateError err;
  auto t = Template::Parse(R"({"name": "A", "components": [{"type": "RefHolderForTest", "target": 3}]})", "a.json", &err);
  // Parsing accepts the number 3, since fields are read only when the component is made.
  // Instantiate is what fails, returning null and naming the field and file in err.
  ASSERT_TRUE(t);
  LogCapture log;
  EXPECT_EQ(Instantiate(*t, nullptr, &err), nullptr);
  EXPECT_EQ(err.field, "target");
  EXPECT_EQ(err.file, "a.json");
}

}  // namespace
}  // namespace eng
