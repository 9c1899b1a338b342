// The map scenes: the generator reproduces the committed files, the validator passes them and
// names the file and the object on a wrong count, order or path, and each map loads cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "scene_rules.hpp"
#include "scene_tools.hpp"
#include "simulation/campus/map.hpp"

namespace {

using eng::Json;
// GAME_CONTENT_DIR has to be defined when this is compiled. The paths below hang off it:
// SceneSources for the generator's input, Scenes for the files its output must equal,
// AssetBundle/Android for the templates.
const std::filesystem::path kContent = GAME_CONTENT_DIR;

// Binary mode matters to the byte-for-byte comparison, since text mode may translate line ends on
// some platforms. A file that can't be opened gives an empty string and no error here, so the
// trouble surfaces later, in the comparison or the parse.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Scenes : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, because generator and validator both work against the
  // design tables. A fatal failure here keeps the test body from running, so a broken table is
  // reported as such and not as a string of scene errors.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(scenes::PrepareTables(kContent, error)) << error;
  }
  static std::string MapName(int i) { return std::string(scenes::kMapNames[i]); }
  // Parses the file anew on every call and returns the tree by value, so a caller may damage its
  // copy without spoiling another test's scene.
  static Json Scene(int i) { return eng::ParseJson(ReadText(kContent / "Scenes" / (MapName(i) + ".json"))); }
};

TEST_F(Scenes, TheGeneratorReproducesTheCommittedScenesAndTemplatesByteForByte) {
  for (int i = 0; i < scenes::kMapCount; ++i) {
    std::string error;
    // The text is rebuilt from the scene's source and held against the file in Scenes. Editing a
    // file in Scenes by hand therefore fails here; the change belongs in SceneSources or the
    // generator, followed by a run of scene_gen.
    const std::string text =
        scenes::GenerateScene(eng::ParseJson(ReadText(kContent / "SceneSources" / (MapName(i) + ".json"))), error);
    // Empty text is taken as the generator's failure and its error is printed. Stopping here
    // avoids a misleading advice to run scene_gen, which would fail in the same way.
    ASSERT_FALSE(text.empty()) << error;
    EXPECT_TRUE(text == ReadText(kContent / "Scenes" / (MapName(i) + ".json"))) << MapName(i) << ": run scene_gen";
  }
  // The templates have no source file to read: the generator returns pairs of a path relative to
  // the bundle folder and the expected text.
  for (const auto& [rel, text] : scenes::GenerateBundles())
    EXPECT_TRUE(text == ReadText(kContent / "AssetBundle/Android" / rel)) << rel << ": run scene_gen";
}

// Comparing with an empty list instead of testing for emptiness makes a failure print the
// validator's messages, which name the object at fault.
TEST_F(Scenes, TheValidatorPassesEveryMapAndTheTemplates) {
  for (int i = 0; i < scenes::kMapCount; ++i)
    EXPECT_EQ(scenes::CheckScene(Scene(i), MapName(i) + ".json", i), std::vector<std::string>{}) << MapName(i);
  EXPECT_EQ(scenes::CheckBundles(kContent / "AssetBundle/Android"), std::vector<std::string>{});
}

// Returns a reference into the tree, so edits through it change the scene itself. It is good until
// the array that holds the child is resized. Among siblings of one name the first wins. A missing
// name throws, which fails the test instead of letting a case damage nothing.
Json& Child(Json& node, const std::string& name) {
  for (Json& c : node["children"])
    if (c["name"] == name) return c;
  throw std::runtime_error("no child " + name);
}

TEST_F(Scenes, TheValidatorNamesFileAndObjectOnAWrongCountOrderOrPath) {
  // breakIt receives the map's root object, objects[0], and not the whole scene, so a case can't
  // reach the navigation graph. expected is a substring to be found in one of the messages; one
  // break may cause several other messages without failing the case.
  struct Case {
    const char* what;
    std::function<void(Json& root)> breakIt;
    std::string expected;
  } cases[] = {
      {"a piece missing",
       [](Json& r) { Child(Child(Child(r, "Buildings"), "M1kemu1"), "built")["children"].erase(7); },
       "Map1.json: object 'Map1/Buildings/M1kemu1': holds 6 pieces; Building.txt lists 7"},
      {"buildings out of chain order",
       [](Json& r) { std::swap(Child(r, "Buildings")["children"][0], Child(r, "Buildings")["children"][1]); },
       "Map1.json: object 'Map1/Buildings/M1kemu1': building 0 in chain order is M1baomingchu, not M1kemu1"},
      {"pieces out of table order",
       [](Json& r) {
         // kids has to be a reference, or the swap would reorder a copy. With the chair at 8, the
         // validator meets it where the desk of place 1 should stand and names the chair as the
         // object at fault.
         Json& kids = Child(Child(Child(r, "Buildings"), "M1baomingchu"), "built")["children"];
         std::swap(kids[8], kids[9]);  // the second desk and the first chair
       },
       "Map1.json: object 'Map1/Buildings/M1baomingchu/built/M1baomingchu_yizi': piece 1 must be M1baomingchu_zhuozi"},
      {"a level model missing",
       [](Json& r) {
         // The pieces' children are their level models. Removing index 4, the fifth, leaves 4
         // models for a row with 5 levels, the two numbers in the expected message.
         Child(Child(Child(Child(r, "Buildings"), "M1kemu1"), "built"), "M1kemu1_pingtai")["children"].erase(4);
       },
       "Map1.json: object 'Map1/Buildings/M1kemu1/built/M1kemu1_pingtai': has 4 models for 5 levels"},
      {"an unresolved path",
       [](Json& r) { Child(r, "MapPoint")["components"][0]["GatePos"] = "Nowhere"; },
       "Map1.json: object 'Map1/MapPoint': field 'GatePos' of MapPoint: no object at '\"Nowhere\"'"},
      {"a wrong anchor count",
       [](Json& r) { Child(Child(r, "MapPoint"), "TemporaryCarPos")["children"].erase(3); },
       "Map1.json: object 'Map1/MapPoint': MapPoint.TemporaryCarPos has 3 points; exactly 4 needed"},
      {"an odd toilet queue",
       [](Json& r) { Child(Child(r, "MapPoint"), "ToiletPos")["children"].push_back(Json{{"name", "extra"}}); },
       "MapPoint.ToiletPos has 7 points; the queue must be even"},
      {"a wrong default experience",
       [](Json& r) { Child(r, "GameManager")["components"][0]["DefaultExp"] = 50; },
       "Map1.json: object 'Map1/GameManager': DefaultExp is 50; the map's rows give 57"},
      {"a child under GameManager",
       [](Json& r) { Child(r, "GameManager")["children"] = Json::array({Json{{"name", "car"}}}); },
       "Map1.json: object 'Map1/GameManager': GameManager has no children"},
      {"a desk without its station",
       [](Json& r) {
         Json& desk = Child(Child(Child(r, "Buildings"), "M1baomingchu"), "built")["children"][8];
         // The components to keep are copied into a new array, because erasing from the list while
         // a range loop walks it would invalidate the loop. Selecting by type also keeps the case
         // independent of the component's position.
         Json kept = Json::array();
         for (const Json& c : desk["components"])
           if (c["type"] != "Registration_OfficeTable") kept.push_back(c);
         desk["components"] = kept;
       },
       "Map1.json: object 'Map1/Buildings/M1baomingchu/built/M1baomingchu_zhuozi': no Registration_OfficeTable"},
      {"an office without its facility",
       [](Json& r) { Child(Child(r, "Buildings"), "M1baomingchu")["components"].erase(1); },
       "Map1.json: object 'Map1/Buildings/M1baomingchu': no Registration"},
      {"a chair moved off its walk target",
       [](Json& r) {
         // Children are addressed by position here: index 9 must stay the first chair, as in the
         // swap case above. Reordering the pieces in Building.txt means updating these indices.
         Child(Child(Child(r, "Buildings"), "M1baomingchu"), "built")["children"][9]["transform"]["position"] =
             Json::array({30, 0, 30});
       },
       "Map1.json: object 'Map1/Buildings/M1baomingchu/built/M1baomingchu_yizi': (d) its walk target has no interior"},
      {"a station without its component",
       [](Json& r) {
         // Component 1 has to be the DiningHall_Counter for this case to work. If the generator
         // writes the components in another order, a different one is removed and the expected
         // message won't appear.
         Child(Child(Child(Child(r, "Buildings"), "M1canting"), "built"), "M1canting_guitai")["components"].erase(1);
       },
       "Map1.json: object 'Map1/Buildings/M1canting/built/M1canting_guitai': a M1canting_guitai carries DiningHall_Counter"},
      {"a station on a row with no student place",
       [](Json& r) {
         Child(Child(Child(Child(r, "Buildings"), "M1kemu1"), "built"), "M1kemu1_pingtai")["components"].push_back(
             Json{{"type", "SubjectOne_Computer"}});
       },
       "Map1.json: object 'Map1/Buildings/M1kemu1/built/M1kemu1_pingtai': DataTables/Equipment.txt line 10: row "
       "M1kemu1_pingtai has no StudentPos or StudentRotate"},
      {"a scaled building",
       [](Json& r) { Child(Child(r, "Buildings"), "M1kemu4")["transform"]["scale"] = Json::array({2, 2, 2}); },
       "Map1.json: object 'Map1/Buildings/M1kemu4': a building stands at world scale 1"},
  };
  // The file is read once and copied for each case. Every case thus starts from the undamaged
  // scene, and one break can't hide or cause the error of the next.
  const Json good = Scene(0);
  for (const Case& c : cases) {
    Json scene = good;
    c.breakIt(scene["objects"][0]);
    // The damaged tree is checked in memory and never written to disk. Index 0 has to go with
    // Map1, since the expected texts quote that map's rows.
    const auto errors = scenes::CheckScene(scene, "Map1.json", 0);
    bool found = false;
    for (const std::string& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << "\n" << testing::PrintToString(errors);
  }
  // A walkway cut off: the way in of registration is no longer reached from the street.
  Json scene = good;
  // Collects the edges that survive. Nodes stay as they are, so the way in still exists and the
  // validator has to notice that it can't be reached, not that it is missing.
  Json kept = Json::array();
  for (const Json& e : scene["navigation"]["edges"]) {
    // a works as a flag: it is set when either end of the edge is a junction node. An edge between
    // a junction and a door is dropped, while one between two nodes with other masks is kept.
    const Json* a = nullptr;
    for (const Json& n : scene["navigation"]["nodes"])
      if (n["id"] == e[0] || n["id"] == e[1])
        if (n["mask"] == scenes::kJunction) a = &n;
    if (!a) kept.push_back(e);
  }
  scene["navigation"]["edges"] = kept;
  bool unreached = false;
  for (const std::string& e : scenes::CheckScene(scene, "Map1.json", 0))
    unreached = unreached || e.find("object 'Map1/MapPoint/RegistrationPos/RegistrationPos0': (a): not reached") != std::string::npos;
  EXPECT_TRUE(unreached);
}

TEST_F(Scenes, TheValidatorNamesAVehicleModelWithoutItsWorkClipAndAPracticalGroundWithoutFour) {
  const struct {
    const char* what;
    std::function<void(Json& root)> breakIt;
    std::string expected;
  } cases[] = {
      {"a roller model without its clip",
       [](Json& r) {
         // children[0] is the model of level 1, as the path in the expected message shows. Its
         // Animation component stays and just the clip list is emptied, so the message is about
         // the clip and not about a missing component.
         Json& roller = Child(Child(Child(Child(r, "Buildings"), "M3yalujichangdi"), "built"), "M3yalujichangdi_yaluji");
         for (Json& c : roller["children"][0]["components"])
           if (c["type"] == "Animation") c["clips"] = Json::array();
       },
       "Map3.json: object 'Map3/Buildings/M3yalujichangdi/built/M3yalujichangdi_yaluji/level1': needs the work clip "
       "'yaluji_yalu'"},
      {"three practical vehicles",
       [](Json& r) {
         // The loop removes the first practical vehicle and stops. Without the break, further
         // vehicles could go too and the count would no longer be the 3 that the message states;
         // going on after the erase would also step over the element that moved into place i.
         Json& kids = Child(Child(Child(r, "Buildings"), "M3shicaochangdi"), "built")["children"];
         for (size_t i = 0; i < kids.size(); ++i)
           if (kids[i]["name"] == "M3shicaochangdi_shicaoche") {
             kids.erase(i);
             break;
           }
       },
       "Map3.json: object 'Map3/Buildings/M3shicaochangdi': 3 practical vehicles; the ground needs exactly 4"},
  };
  // Index 2 is the third map. The same index goes to CheckScene below, together with the name
  // Map3.json, and the three have to agree.
  const Json good = Scene(2);
  for (const auto& c : cases) {
    Json scene = good;
    c.breakIt(scene["objects"][0]);
    const auto errors = scenes::CheckScene(scene, "Map3.json", 2);
    bool found = false;
    for (const std::string& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << "\n" << testing::PrintToString(errors);
  }
}

// Map 1's car grounds: the route lists, the cars' parts and clips, the roads by place, and the
// walks of the students to the cars and of the maintainers from the garage.
TEST_F(Scenes, TheValidatorNamesTheCarGroundsListsPartsAndWalks) {
  // The explicit Json& return type is needed: a plain auto return would give a copy, and the edits
  // of the cases would be lost. With several pieces of one name it yields the first.
  auto piece = [](Json& r, const char* building, const char* name) -> Json& {
    return Child(Child(Child(Child(r, "Buildings"), building), "built"), name);
  };
  // Removes all components of the type by rebuilding the list. If none has that type the object
  // stays unchanged, and the case then fails because its message never comes.
  auto without = [](Json& o, const char* type) {
    Json kept = Json::array();
    for (const Json& c : o["components"])
      if (c["type"] != type) kept.push_back(c);
    o["components"] = kept;
  };
  const struct {
    const char* what;
    std::function<void(Json& root)> breakIt;
    std::string expected;
  } cases[] = {
      {"a road list of two points", [](Json& r) { Child(Child(r, "MapPoint"), "BPathPos")["children"].erase(2); },
       "Map1.json: object 'Map1/MapPoint': MapPoint.BPathPos has 2 points; exactly 3 needed"},
      {"a road list of four points",
       [](Json& r) { Child(Child(r, "MapPoint"), "CPathPos")["children"].push_back(Json{{"name", "extra"}}); },
       "Map1.json: object 'Map1/MapPoint': MapPoint.CPathPos has 4 points; exactly 3 needed"},
      {"no gate point", [](Json& r) { Child(r, "MapPoint")["components"][0].erase("OutPos"); },
       "Map1.json: object 'Map1/MapPoint': MapPoint.OutPos is not set"},
      {"an empty route", [](Json& r) { Child(Child(r, "MapPoint"), "Path")["children"] = Json::array(); },
       "Map1.json: object 'Map1/MapPoint': MapPoint.Path has 0 points; at least 2 needed"},
      {"a short subject-two queue", [](Json& r) { Child(Child(r, "MapPoint"), "SubjectTwoPos")["children"].erase(5); },
       "MapPoint.SubjectTwoPos has 5 points; the way in, the way out and a queue of at least 4 needed"},
      {"the second road without its class",
       [&](Json& r) {
         // The roads of this ground share the name M1kemu2_daolu, so piece() would return the
         // first and not the wanted one. The second is recognised by finding TwoRoad in its
         // components' text.
         Json& kids = Child(Child(Child(r, "Buildings"), "M1kemu2"), "built")["children"];
         for (Json& k : kids)
           if (k["name"] == "M1kemu2_daolu" && k["components"].dump().find("TwoRoad") != std::string::npos)
             without(k, "SubjectTwo_TwoRoad");
       },
       "object 'Map1/Buildings/M1kemu2/built/M1kemu2_daolu': a M1kemu2_daolu at place 1 carries SubjectTwo_TwoRoad"},
      {"a car model without its manoeuvre clip",
       [&](Json& r) {
         // children[2] is the model of level 3, and the clip is addressed by its position in the
         // list. A change in clip order would remove another clip and miss the expected message.
         for (Json& c : piece(r, "M1kemu2", "M1kemu2_che")["children"][2]["components"])
           if (c["type"] == "Animation") c["clips"].erase(4);  // "3"
       },
       "object 'Map1/Buildings/M1kemu2/built/M1kemu2_che/level3': needs the clip '3' on its animation"},
      {"a car without its broken models", [&](Json& r) { Child(piece(r, "M1kemu3", "M1kemu3_che"), "objBreakCar")["children"] = Json::array(); },
       "object 'Map1/Buildings/M1kemu3/built/M1kemu3_che/objBreakCar': 0 broken models; 5 needed"},
      {"a silent car", [&](Json& r) { without(piece(r, "M1kemu3", "M1kemu3_che"), "AudioSource"); },
       "object 'Map1/Buildings/M1kemu3/built/M1kemu3_che': a practice car needs the audio source"},
      {"an indicator nobody can tap", [&](Json& r) { without(Child(piece(r, "M1kemu2", "M1kemu2_che"), "objEmoji"), "CarEmoji"); },
       "object 'Map1/Buildings/M1kemu2/built/M1kemu2_che/objEmoji': the car's indicator needs CarEmoji"},
      {"an indicator without its countdown",
       [&](Json& r) { Child(piece(r, "M1kemu2", "M1kemu2_che"), "objEmoji")["children"][0]["children"].erase(3); },
       "M1kemu2_che/objEmoji': the car's indicator needs child 0 with the icon, ring, wrench and countdown"},
      {"a gate whose arms are gone", [](Json& r) {
         Json& kids = Child(Child(Child(r, "Buildings"), "M1kemu3"), "built")["children"];
         for (size_t i = 0; i < kids.size(); ++i)
           if (kids[i]["name"] == "zhagan") kids.erase(i);
       },
       "object 'Map1/Buildings/M1kemu3/built/M1kemu3_ganzi': field 'In' of SubjectThree_Pole: no object"},
      {"a car parked off every walk",
       [&](Json& r) { piece(r, "M1kemu3", "M1kemu3_che")["transform"]["position"] = Json::array({200, 0, 200}); },
       "object 'Map1/Buildings/M1kemu3/built/M1kemu3_che': (g) from the maintainer's seat M1weixiuchang_yizi: not reached"},
      {"a boarding point off the interior graph",
       [&](Json& r) { piece(r, "M1kemu2", "M1kemu2_che")["transform"]["position"] = Json::array({-8.5, 0, -30}); },
       "object 'Map1/Buildings/M1kemu2/built/M1kemu2_che': (f) the car's boarding point: not reached on nav mask 2"},
  };
  // As in the tests above, a fresh copy per case and a substring match. A failure prints the
  // case's name and the complete list of messages, which shows whether the wording or the rule has
  // changed.
  const Json good = Scene(0);
  for (const auto& c : cases) {
    Json scene = good;
    c.breakIt(scene["objects"][0]);
    const auto errors = scenes::CheckScene(scene, "Map1.json", 0);
    bool found = false;
    for (const std::string& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << c.what << "\n" << testing::PrintToString(errors);
  }
}

TEST_F(Scenes, EachMapLoadsWithoutReferenceOrDataErrors) {
  for (int i = 0; i < scenes::kMapCount; ++i) {
    // A new in-memory store for each map keeps saved progress on the machine, and whatever the
    // previous map stored, from changing how this one loads. It is installed before the map is
    // created.
    eng::StoredSettings::Install(eng::SettingsStore::InMemory());
    eng::World world;
    // The capture must exist before the template is loaded and instantiated, since messages logged
    // earlier would be missed by the check at the end.
    eng::LogCapture log;
    eng::TemplateError err;
    auto t = eng::Template::Load((kContent / "Scenes" / (MapName(i) + ".json")).string(), &err);
    ASSERT_TRUE(t) << err.What();
    // A scene file wraps its objects in a list, while Instantiate is given a single node. The
    // map's root is therefore copied out and wrapped in a template of its own.
    Json root = t->Root()["objects"][0];
    eng::Template node(std::make_shared<const Json>(root), MapName(i) + ".json");
    ASSERT_TRUE(eng::Instantiate(node, nullptr, &err, true)) << err.What();
    ASSERT_TRUE(GF::Map::Instance);
    // The counts equal the lengths of the building lists in content_test.cpp: 8, 7 and 9. A new
    // building needs a change in both places.
    EXPECT_EQ(GF::Map::Instance->Buildings.size(), i == 0 ? 8u : i == 1 ? 7u : 9u);
    // Problems that don't stop the load are looked for in the log by phrase. The Chinese ones mean
    // "cannot be found", "data is wrong" and "does not exist". A message reworded in the game code
    // would slip past this check.
    for (const char* bad : {"no object", "找不到", "数据有误", "不存在"})
      EXPECT_FALSE(log.Contains(bad)) << MapName(i) << ": " << testing::PrintToString(log.Lines());
  }
}

}  // namespace
