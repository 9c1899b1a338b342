// What the campus benches load once before they build a map: the design-data rows, every component
// type, the campus tables, and the package's bundles and materials; quiet below errors.
#pragma once
#include <filesystem>
#include <string>

#include "data/records/data_manager.hpp"
#include "data/tables/data_row_registry.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material_library.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/register_components.hpp"

inline void LoadCampusContent() {
  eng::Log::SetMinLevel(eng::LogLevel::Error);
  GF::RegisterGameDataRows();
  GF::RegisterAllComponentTypes();
  GF::DataTableManager& tables = GF::DataTableManager::Instance();
  tables.SetContentRoot(GAME_CONTENT_DIR);
  for (const char* t : {"Building", "Equipment", "Staff", "StaffBuff"}) tables.LoadFromFile(t);
  GF::AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
  eng::MaterialLibrary::Instance().UseBundleRoot(std::filesystem::path(GAME_CONTENT_DIR) / "AssetBundle/Android");
}
