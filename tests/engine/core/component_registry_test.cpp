// One registration per component type name: the same one again is harmless, another is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/template.hpp"
#include "engine/platform/audio_source.hpp"
#include "engine/platform/platform_services.hpp"

namespace eng {
namespace {

using ::testing::HasSubstr;

struct Lamp : Component {};
struct Bulb : Component {};

// A library's registration function, called as often as the game likes.
void RegisterLamps(ComponentRegistry& r) { r.Register<Lamp>("Lamp"); }

std::string ConflictOf(const std::function<void()>& registration) {
  try {
    registration();
  } catch (const ComponentRegistry::Conflict& e) {
    return e.what();
  }
  return "no conflict";
}

TEST(ComponentRegistry, TheSameRegistrationAgainChangesNothing) {
  ComponentRegistry r;
  RegisterLamps(r);
  const ComponentRegistry::Factory* first = r.Get("Lamp");
  RegisterLamps(r);
  r.Register<Lamp>("Lamp");  // same file, same type: the same registration
  EXPECT_EQ(r.Get("Lamp"), first);
  EXPECT_THAT(r.Registrant("Lamp"), HasSubstr("engine/core/component_registry_test.cpp:"));
  EXPECT_THAT(r.Registrant("Lamp"), HasSubstr("Lamp)"));
  EXPECT_EQ(r.Registrant("Nothing"), "");
}

TEST(ComponentRegistry, AnotherRegistrationUnderATakenNameIsRefusedNamingBoth) {
  ComponentRegistry r;
  RegisterLamps(r);
  std::string other = ConflictOf([&] { r.Register<Bulb>("Lamp"); });
  EXPECT_THAT(other, HasSubstr("component type 'Lamp' is registered twice"));
  EXPECT_THAT(other, HasSubstr("Lamp) and by tests/engine/core/component_registry_test.cpp:"));
  EXPECT_THAT(other, HasSubstr("Bulb)"));
  std::unique_ptr<Component> made = (*r.Get("Lamp"))(Json::object());
  EXPECT_NE(dynamic_cast<Lamp*>(made.get()), nullptr) << "the first registration stays";

  // The same type from another library's file is another registration too.
  RegisterPlatformComponents();
  RegisterPlatformComponents();
  std::string elsewhere = ConflictOf([] { ComponentRegistry::Global().Register<AudioSource>("AudioSource"); });
  EXPECT_THAT(elsewhere, HasSubstr("by engine/platform/platform_services.cpp:"));
  EXPECT_THAT(elsewhere, HasSubstr("and by tests/engine/core/component_registry_test.cpp:"));
}

}  // namespace
}  // namespace eng
