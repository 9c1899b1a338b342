/*
 * Finds materials by name through a replaceable source and remembers both successes and failures,
 * so each name is read at most once per source. Changing the source forgets both, which lets a
 * name that failed before be tried again.
 */
#include "engine/render/material_library.hpp"

#include "engine/core/field_readers.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/asset_bundle.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

MaterialLibrary& MaterialLibrary::Instance() {
  static MaterialLibrary library;
  return library;
}

MaterialLibrary::MaterialLibrary() { Reset(); }

// Defined here because the header only declares AssetBundle, and bundle_ needs the complete type
// to be destroyed.
MaterialLibrary::~MaterialLibrary() = default;

void MaterialLibrary::Forget() {
  found_.clear();
  failed_.clear();
}

void MaterialLibrary::UseBundleRoot(const std::filesystem::path& root) { UseBundle(root); }

void MaterialLibrary::UseBundle(std::optional<std::filesystem::path> root) {
  Forget();
  bundle_.reset();
  // The folder is opened on first use, so a game that never draws never touches it, and the
  // package folder is the one chosen on the command line by then.
  source_ = [this, root, opened = false](const std::string& asset) mutable -> std::shared_ptr<const Json> {
    if (!opened) {
      // Set before opening, so a bundle that cannot be opened is tried once and later lookups just
      // get null.
      opened = true;
      bundle_ = AssetBundle::Open(root ? *root : Paths::ContentDir() / "AssetBundle" / "Android", kBundle);
    }
    return bundle_ ? bundle_->LoadJson(asset) : nullptr;
  };
}

void MaterialLibrary::SetSource(Source source) {
  Forget();
  bundle_.reset();
  source_ = std::move(source);
}

void MaterialLibrary::Reset() { UseBundle(std::nullopt); }

std::shared_ptr<const MaterialDefinition> MaterialLibrary::Find(const std::string& name) {
  if (auto it = found_.find(name); it != found_.end()) return it->second;
  if (failed_.count(name)) return nullptr;
  auto fail = [&](const std::string& why) -> std::shared_ptr<const MaterialDefinition> {
    failed_.insert(name);
    Log::Error("Material '" + name + "' of bundle '" + kBundle + "' " + why);
    return nullptr;
  };
  // An empty name never reaches the source and is reported as not found.
  std::shared_ptr<const Json> json = name.empty() ? nullptr : (source_ ? source_(name) : nullptr);
  if (!json) return fail("not found; the renderer keeps its material");
  auto kind = json->is_object() ? json->find("kind") : json->end();
  if (!json->is_object() || kind == json->end() || *kind != "Material")
    return fail("(" + name + ".json) is not a material: expected an object with \"kind\": \"Material\"");
  // Starts from default values, so absent fields keep those. It enters found_ only after a full
  // read; an error discards it. Callers share ownership, so a definition they hold outlives
  // Forget().
  auto definition = std::make_shared<MaterialDefinition>();
  definition->name = name;
  try {
    ReadMaterialValues(*json, definition->values);
  } catch (const FieldError& e) {
    return fail("(" + name + ".json), field '" + e.field + "': " + e.what());
  }
  found_.emplace(name, definition);
  return definition;
}

}  // namespace eng
