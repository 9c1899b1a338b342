/*
 * Builds setting names by joining the parts as they are, with no separator or padding. The
 * overloads that take no map index or date fetch the current one and hand it to the explicit
 * forms. Changing the order or text of a part would leave values stored under the old name
 * unfound.
 */
#include "data/store/stored_keys.hpp"

#include "data/store/player_data.hpp"
#include "engine/platform/device.hpp"

namespace GF {

std::string StoredKeys::MapIndexKey(std::string_view name, int mapIndex) {
  return std::string(name) + std::to_string(mapIndex);
}

std::string StoredKeys::MapIndexKey(std::string_view name) { return MapIndexKey(name, PlayerData::CurrentMapIndex()); }

std::string StoredKeys::MapIndexFirstKey(int mapIndex, std::string_view name, std::string_view further) {
  return std::to_string(mapIndex) + std::string(name) + std::string(further);
}

std::string StoredKeys::NumberedKey(std::string_view name, int number) {
  return std::string(name) + std::to_string(number);
}

std::string StoredKeys::DayKey(std::string_view name, std::string_view further) {
  // The date is read on each call, so keys built before and after midnight can differ; DayKeyOn
  // keeps one day across several calls.
  return DayKeyOn(eng::Device::Current().ShortDateText(), name, further);
}

std::string StoredKeys::DayKeyOn(std::string_view dateText, std::string_view name, std::string_view further) {
  return std::string(name) + std::string(dateText) + std::string(further);
}

std::string StoredKeys::EquipmentGuid(std::string_view equipmentName, int index) {
  return std::string(equipmentName) + std::to_string(index);
}

std::string StoredKeys::BuildingIdKey(int buildingId, std::string_view name) {
  return std::to_string(buildingId) + std::string(name);
}

}  // namespace GF
