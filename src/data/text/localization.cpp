/*
 * Text rows live in static storage that Init fills and GetValue searches, running Init itself when
 * nothing has been tried yet. The language code is stored and broadcast separately and plays no
 * part in picking a text.
 */
#include "data/text/localization.hpp"

#include "data/store/serialization.hpp"
#include "data/store/stored_keys.hpp"
#include "data/text/localization_event.hpp"
#include "data/util/design_data_report.hpp"
#include "data/util/package_files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/stored_settings.hpp"

namespace GF {

Localization::LoadResult Localization::LoadRows(const std::filesystem::path& root) {
  LoadResult result;
  auto read = ReadPackageRecord<Serialization<LocalizationData>>(root, FilePath);
  if (!read.value) {
    result.error = std::move(read.error);
    return result;
  }
  result.rows = std::move(read.value->Data);
  result.ok = true;
  return result;
}

void Localization::Init() {
  curLanguage_ = eng::StoredSettings::GetInt(StoredKeys::Language, DefaultLanguage);
  LoadResult loaded = LoadRows(eng::Paths::ContentDir());
  localizationDatas_ = std::move(loaded.rows);
  // Set whatever the outcome, or every lookup after a failed read would run Init again.
  loaded_ = true;
  if (!loaded.ok) DesignDataReport::Add(loaded.error);
  if (loaded.ok && localizationDatas_.empty())
    eng::Log::Warning(std::string(FilePath) + " has no rows; every text will be empty");
}

std::string Localization::GetValue(std::string_view key) {
  if (!loaded_) Init();
  const std::string* found = nullptr;
  // The scan goes on after a match, so with duplicate keys the later row wins.
  for (const LocalizationData& row : localizationDatas_)
    if (row.Key == key) found = &row.Chinese;
  return found ? *found : std::string();
}

void Localization::SetLanguage(int language) {
  curLanguage_ = language;
  // Stored before the broadcast, so listeners that read the language already get the new one.
  eng::StoredSettings::SetInt(StoredKeys::Language, language);
  LocalizationEvent::BroadCast(LocalizationEventType::ChangeLanguage);
}

namespace {
// The constant exists for its initialiser, which registers Reset during static initialisation.
const bool kProcessReset = eng::AddProcessReset("Localization", &Localization::Reset);
}  // namespace

// The language code keeps its value here; the next Init reads it from the settings again.
void Localization::Reset() {
  localizationDatas_.clear();
  loaded_ = false;
}

}  // namespace GF
