// The map scenes' generator and validator. The generator turns a compact source (building poses
// and looks, piece poses, anchor lists, walkway polylines) into the full scene the game loads; the
// validator checks a scene against the design tables and the rules of scene_rules.hpp.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"

namespace scenes {

// Loads the Building, Equipment and Staff tables from contentDir and registers every component
// type; false (with the reason) when a table does not load.
bool PrepareTables(const std::filesystem::path& contentDir, std::string& error);

// The scene text for one source (deterministic: the same source gives the same bytes).
std::string GenerateScene(const eng::Json& source, std::string& error);
// The bundle assets the scenes rely on: relative path under AssetBundle/Android -> text.
std::map<std::string, std::string> GenerateBundles();

// The indicator subtree put over every student (rows of kIndicator), also written alone as
// "other/Emoji.json".
eng::Json IndicatorTemplate();

// Where students walk to at a facility piece placed at `at` (its stations' and seats' walk
// targets from the facility description rows); empty for other pieces.
std::vector<eng::Vec3> FacilityWalkTargets(std::string_view building, std::string_view piece, eng::Vec3 at,
                                           int mapIndex);

// Every fault of a scene, each naming the file and the object. mapIndex 0..2.
std::vector<std::string> CheckScene(const eng::Json& scene, const std::string& file, int mapIndex);
// Every fault of the generated bundle assets under bundleRoot (AssetBundle/Android).
std::vector<std::string> CheckBundles(const std::filesystem::path& bundleRoot);

}  // namespace scenes
