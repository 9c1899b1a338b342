/*
 * Reads the eight JSON files under a package root in turn into one GameDataFiles. List files go
 * from ReadList through ReadInto, single records straight to ReadInto, and both append to the same
 * errors list, so a file reported as unreadable does not keep the later ones from loading.
 */
#include "data/records/game_data_files.hpp"

#include "data/store/serialization.hpp"
#include "data/util/package_files.hpp"

namespace GF {
namespace {

template <class T>
void ReadInto(const std::filesystem::path& root, std::string_view file, T& out, std::vector<std::string>& errors) {
  // Without a value, out keeps what it held, which for a fresh GameDataFiles means its defaults.
  PackageRecord<T> read = ReadPackageRecord<T>(root, file);
  if (read.value)
    out = std::move(*read.value);
  else
    errors.push_back(std::move(read.error));
}

template <class T>
void ReadList(const std::filesystem::path& root, std::string_view file, std::vector<T>& out,
              std::vector<std::string>& errors) {
  // Starts empty, so a failed read leaves out empty too.
  Serialization<T> list;
  ReadInto(root, file, list, errors);
  out = std::move(list.Data);
}

}  // namespace

GameDataFiles GameDataFiles::Load(const std::filesystem::path& root) {
  GameDataFiles f;
  ReadList(root, ToastDataFile, f.toastDatas, f.errors);
  ReadList(root, DailyFile, f.dailyDatas, f.errors);
  ReadList(root, NormalEventFile, f.normalEventDatas, f.errors);
  ReadList(root, PickEventFile, f.pickEventDatas, f.errors);
  ReadList(root, AdsParameterFile, f.adsParameters, f.errors);
  ReadList(root, LocalNotificationFile, f.localNotificationDatas, f.errors);
  ReadInto(root, DicNameFile, f.dicName, f.errors);
  ReadInto(root, ConfigFile, f.config, f.errors);
  return f;
}

}  // namespace GF
