/*
 * Sets up a facility from its table row and stored settings, then keeps its income figure up to
 * date. InitBuilding finds the row by object name, restores the level, pairs the equipment pieces
 * with the row's entries and starts RefreshMinGain. It has to run before Unlock, which does
 * nothing while Data is null. RefreshMinGain folds what has gathered in MinGain into lastMinGain
 * and stores the result, so the figure carries over to the next run.
 */
#include "simulation/campus/building.hpp"

#include <algorithm>
#include <cmath>

#include "data/store/stored_keys.hpp"
#include "data/tables/dr_building.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/stored_settings.hpp"
#include "services/event_id.hpp"
#include "services/thinking_sdk.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

namespace {
// The first exam-relevant ground of each map: buying it opens the exam.
constexpr std::string_view kExamGrounds[] = {"M1kemu2",          "M3yalujichangdi",      "M2kemu1",
                                             "M3wajuejichangdi", "M3zhuangzaijichangdi", "M3zhatuchechangdi"};

bool FallsToZeroWhenIdle(int rowId) { return rowId == 1 || rowId == 9 || rowId == 16; }
}  // namespace

void Building::InitBuilding() {
  const std::string& name = gameObject().Name();
  Data = FindRowByName<DRBuilding>(name);
  if (!Data) {
    MyDebug::LogError("找不到" + name + "的数据");
    return;
  }
  GUID = Data->Name();
  const std::string levelKey = StoredKeys::BuildingLevel(GUID);
  Level = eng::StoredSettings::GetInt(levelKey, Data->DefaultLevel());
  if (Level < 0 || Level > 1) {
    // Kept as stored; only the model shown and the income follow the clamped level.
    MyDebug::LogError("stored level " + std::to_string(Level) + " under '" + levelKey + "' is out of 0..1");
    Level = std::clamp(Level, 0, 1);
  }
  ShowLevelModels();

  const std::vector<Equipment*> pieces = gameObject().GetComponentsInChildren<Equipment>(true);
  // This is a copy, so erasing entries below leaves the table row untouched.
  std::vector<DefaultEquipmentData> entries = Data->Equipment().Equipments;
  // On a mismatch the level and model are already in place, but Equipments stays empty and the
  // income routine is not started.
  if (entries.size() != pieces.size()) {
    MyDebug::LogError(Data->Name() + "Equipment数据有误,与设备数量不一致****表数量:" + std::to_string(entries.size()) +
                      "*****场景数量:" + std::to_string(pieces.size()));
    return;
  }
  std::vector<std::pair<Equipment*, DefaultEquipmentData>> paired;
  for (Equipment* piece : pieces) {
    const std::string& pieceName = piece->gameObject().Name();
    auto it = std::find_if(entries.begin(), entries.end(), [&](const DefaultEquipmentData& e) { return e.Id == pieceName; });
    if (it == entries.end()) {
      MyDebug::LogError(name + ": no equipment entry left for '" + pieceName + "'; the piece is left out");
      continue;
    }
    DefaultEquipmentData entry = *it;
    // Each entry is used once. Two pieces with the same name thus take the first and second entry
    // of that name; without the erase both would get the first.
    entries.erase(it);
    if (piece->InitData(*this, entry)) paired.emplace_back(piece, std::move(entry));
  }
  // All pieces are listed before the first LinkData call, so linking can look up any sibling
  // through the building.
  for (auto& [piece, entry] : paired) Equipments.emplace_back(piece);
  for (auto& [piece, entry] : paired) {
    entries.push_back(entry);
    piece->LinkData();
  }

  // Has to come after the pairing, because the default from GetProperty is a sum over Equipments.
  const std::string gainKey = StoredKeys::MinGain(Data->Name());
  if (eng::StoredSettings::HasKey(gainKey)) {
    lastMinGain = eng::StoredSettings::GetFloat(gainKey, 0.0f);
    // A NaN or infinity would survive every later averaging step and be stored again, so it is
    // replaced here.
    if (!std::isfinite(lastMinGain)) {
      MyDebug::LogError("stored '" + gainKey + "' is not a finite number; the default is used");
      lastMinGain = static_cast<float>(GetProperty(5));
    }
  } else {
    lastMinGain = static_cast<float>(GetProperty(5));
  }
  StartCoroutine("RefreshMinGain", RefreshMinGain());
}

void Building::ShowLevelModels() {
  eng::Transform& t = transform();
  if (t.ChildCount() > 0) t.GetChild(0)->gameObject().SetActive(Level == 0);
  if (t.ChildCount() > 1) t.GetChild(1)->gameObject().SetActive(Level == 1);
}

eng::Routine Building::RefreshMinGain() {
  for (;;) {
    co_await eng::WaitSeconds(kIncomeStepSeconds);
    // Averages the new minute with the old figure: 300 earned after a figure of 100 gives 200, and
    // an idle minute then gives 100.
    lastMinGain = (MinGain + lastMinGain) * 0.5f;
    // Halving alone would only creep towards 0, so for these rows an idle minute clears the figure
    // at once.
    if (MinGain == 0 && FallsToZeroWhenIdle(Data->Id())) lastMinGain = 0;
    MinGain = 0;
    eng::StoredSettings::SetFloat(StoredKeys::MinGain(Data->Name()), lastMinGain);
    if (Map::Instance) {
      const int t = Map::Instance->GetTotalGain(true);
      // A total of 3500 gives 3 - 1 = 2, so the marks 1000 and 2000 are handled; below 2000 the
      // loop does not run. The stored key is shared by all buildings and keeps a mark from being
      // reported twice.
      for (int i = 1; i <= t / 1000 - 1; ++i) {
        const std::string key = StoredKeys::NumberedKey(StoredKeys::InCome, i);
        if (eng::StoredSettings::HasKey(key)) continue;
        if (ThinkingSDK* sdk = ThinkingSDK::Instance()) sdk->SendEvent(EventID::income, 1000 * i);
        eng::StoredSettings::SetInt(key, 1);
      }
    }
    SendNotification(MSGLiteral::UpdateMinGain);
  }
}

// Pieces may share a row name, so Index tells them apart.
Equipment* Building::GetEquipment(const std::string& name, int index) const {
  for (const eng::Ref<Equipment>& ref : Equipments)
    if (Equipment* e = ref.Get(); e && e->Data && e->Data->Name() == name && e->Index == index) return e;
  MyDebug::LogError(gameObject().Name() + "下不存在名为" + name + "的设备");
  return nullptr;
}

std::vector<Equipment*> Building::GetEquipments(const std::string& name) const {
  std::vector<Equipment*> out;
  for (const eng::Ref<Equipment>& ref : Equipments)
    if (Equipment* e = ref.Get(); e && e->Data && e->Data->Name() == name) out.push_back(e);
  return out;
}

// The totals are rebuilt from nothing on each call, so repeated calls don't add up and level
// changes since the last call are counted.
int Building::GetProperty(int index) {
  m_BuildPropertyData = PropertyData();
  for (const eng::Ref<Equipment>& ref : Equipments)
    if (const Equipment* e = ref.Get()) m_BuildPropertyData.AddProperty(e->GetPropertyData());
  if (const PropertyLevelData* p = m_BuildPropertyData.Find(index)) return p->Value;
  MyDebug::LogError((Data ? Data->Name() : gameObject().Name()) + "不包含Id为" + std::to_string(index) + "的属性");
  return 0;
}

void Building::Unlock() {
  // The level test keeps a second call from paying and granting experience again.
  if (!Data || Level >= 1) return;
  if (std::find(std::begin(kExamGrounds), std::end(kExamGrounds), Data->Name()) != std::end(kExamGrounds)) {
    eng::StoredSettings::SetInt(StoredKeys::GodManGuide, 1);
    SendNotification(MSG::EnableExam);
  }
  SendNotification(MSG::AddExp, 20);
  if (GameManager::Instance)
    GameManager::Instance->UseMoney(static_cast<float>(Data->Cost()));
  else
    MyDebug::LogError("no GameManager to pay " + Data->Name());
  Level = 1;
  ShowLevelModels();
  eng::StoredSettings::SetInt(StoredKeys::BuildingLevel(GUID), 1);
  // Sent last, so a listener that reads the level or the stored value finds the building built.
  SendNotification(MSG::UpdateTaskMsg);
}

}  // namespace GF
