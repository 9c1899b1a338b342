/*
 * Turns a per-map value and a map index into the name of a stored setting. The index comes from a
 * replaceable callback, and the table holds pointers to the header's strings, so a look-up returns
 * a reference and builds no text.
 */
#include "data/store/player_data.hpp"
#include "engine/core/process_state.hpp"

#include <array>

namespace GF {

namespace {
// Once the reset has run, CurrentMapIndex gives 0 until a new source is set.
const bool kProcessReset = eng::AddProcessReset("PlayerData", [] { PlayerData::SetMapIndexSource(nullptr); });
}  // namespace
namespace {

std::function<int()>& MapIndexSource() {
  static std::function<int()> source;
  return source;
}

}  // namespace

const std::string& PlayerData::MapKey(MapValue value, int mapIndex) {
  // The enumerator's number is the row, so rows must keep the order of MapValue: TaskData is 9,
  // and with map index 1 it gives Map2TaskData.
  static const std::array<std::array<const std::string*, 3>, 10> keys = {{
      {&Map1Money, &Map2Money, &Map3Money},
      {&Map1StarCount, &Map2StarCount, &Map3StarCount},
      {&Map1CurStudentCount, &Map2CurStudentCount, &Map3CurStudentCount},
      {&Map1GraduateStudentCount, &Map2GraduateStudentCount, &Map3GraduateStudentCount},
      {&Map1TotalStudentCount, &Map2TotalStudentCount, &Map3TotalStudentCount},
      {&Map1ExamCD, &Map2ExamCD, &Map3ExamCD},
      {&Map1MaxStudentCount, &Map2MaxStudentCount, &Map3MaxStudentCount},
      {&Map1StudentData, &Map2StudentData, &Map3StudentData},
      {&Map1TemporaryData, &Map2TemporaryData, &Map3TemporaryData},
      {&Map1TaskData, &Map2TaskData, &Map3TaskData},
  }};
  const int map = mapIndex == 0 ? 0 : mapIndex == 1 ? 1 : 2;
  return *keys[static_cast<size_t>(value)][map];
}

const std::string& PlayerData::MapKey(MapValue value) { return MapKey(value, CurrentMapIndex()); }

int PlayerData::CurrentMapIndex() {
  auto& source = MapIndexSource();
  // Calling an empty std::function would throw, hence the test.
  return source ? source() : 0;
}

void PlayerData::SetMapIndexSource(std::function<int()> source) { MapIndexSource() = std::move(source); }

}  // namespace GF
