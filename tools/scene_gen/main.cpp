// scene_gen: writes content/Scenes/MapN.json from content/SceneSources/MapN.json and the templates
// the scenes rely on, then validates what it wrote. `scene_gen [content-dir]`; exit 1 on a fault.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/json.hpp"
#include "scene_rules.hpp"
#include "scene_tools.hpp"

namespace {
// Writes the map scenes and the asset bundle templates, then validates them. After the tables are
// prepared, each map's source is parsed, turned into scene text, written and checked; the bundles
// follow in one pass. Faults are counted and printed instead of ending the run, and only failed
// table preparation stops it at once. Output whose bytes already match stays untouched on disk.
bool WriteIfChanged(const std::filesystem::path& p, const std::string& text) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream old;
  if (in) old << in.rdbuf();
  if (in && old.str() == text) return true;
  // The output stream creates no directories, so the parent path has to exist before it opens.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path content = argc > 1 ? argv[1] : GAME_CONTENT_DIR;
  std::string error;
  if (!scenes::PrepareTables(content, error)) {
    std::cerr << "scene_gen: " << error << "\n";
    return 1;
  }
  int faults = 0;
  for (int i = 0; i < scenes::kMapCount; ++i) {
    const std::string name(scenes::kMapNames[i]);
    const auto srcPath = content / "SceneSources" / (name + ".json");
    std::ifstream in(srcPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    eng::Json source;
    try {
      source = eng::ParseJson(ss.str());
    } catch (const std::exception& e) {
      std::cerr << srcPath.string() << ": " << e.what() << "\n";
      ++faults;
      continue;
    }
    const std::string text = scenes::GenerateScene(source, error);
    // Empty text is the generator's sign of failure, with the reason left in error.
    if (text.empty()) {
      std::cerr << srcPath.string() << ": " << error << "\n";
      ++faults;
      continue;
    }
    const auto out = content / "Scenes" / (name + ".json");
    if (!WriteIfChanged(out, text)) {
      std::cerr << out.string() << ": cannot write\n";
      ++faults;
    }
    // Checks the generated text parsed afresh, so the rules still run when the write failed; the
    // path only labels messages.
    for (const std::string& e : scenes::CheckScene(eng::ParseJson(text), out.string(), i)) {
      std::cerr << e << "\n";
      ++faults;
    }
  }
  const auto bundles = content / "AssetBundle" / "Android";
  for (const auto& [rel, text] : scenes::GenerateBundles())
    if (!WriteIfChanged(bundles / rel, text)) {
      std::cerr << (bundles / rel).string() << ": cannot write\n";
      ++faults;
    }
  // Reads the templates back from disk, so it has to follow the writes above.
  for (const std::string& e : scenes::CheckBundles(bundles)) {
    std::cerr << e << "\n";
    ++faults;
  }
  if (faults) std::cerr << "scene_gen: " << faults << " fault(s)\n";
  return faults ? 1 : 0;
}
