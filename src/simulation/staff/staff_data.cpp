/*
 * Rolls staff candidates from the staff and buff tables. The steps run in a fixed order: the star
 * comes first because it selects the buff pool and the value ranges, then the template and the
 * buffs, and last the sex, name and price, which are worked out from the template name and the
 * buffs. A missing row is logged and its part of the record stays as it was, while the later steps
 * still run. The two Change2 methods put an existing record through the same steps after clearing
 * its buffs.
 */
#include "simulation/staff/staff_data.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/dr_staff.hpp"
#include "data/tables/dr_staff_buff.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/format.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/stored_settings.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

namespace {

// A null table is reported like a missing row, so callers have a single null to test.
const DRStaff* StaffRow(int id) {
  const DataTable<DRStaff>* t = CampusTable<DRStaff>();
  const DRStaff* row = t ? t->GetDataRow(id) : nullptr;
  if (!row) MyDebug::LogError("staff row " + std::to_string(id) + " does not exist");
  return row;
}

const DRStaffBuff* BuffRow(int id) {
  const DataTable<DRStaffBuff>* t = CampusTable<DRStaffBuff>();
  const DRStaffBuff* row = t ? t->GetDataRow(id) : nullptr;
  if (!row) MyDebug::LogError("staff buff row " + std::to_string(id) + " does not exist");
  return row;
}

// The template and type of a row; false (logged) when the row has no template to draw.
bool TakeTemplate(StaffData& d, const DRStaff& row) {
  // Type is written before the template list is tested, so a row without templates still changes
  // Type but leaves ObjName as it was.
  d.Type = row.Type();
  const auto& names = row.Name();
  if (names.empty()) {
    MyDebug::LogError("staff row " + std::to_string(row.Id()) + " lists no character template");
    return false;
  }
  d.ObjName = names[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(names.size())))];
  return true;
}

// [min, max] of a star range; a range of one number is that number, an empty one 0 (logged).
std::pair<float, float> RangeOf(const DRStaffBuff& row, int star) {
  const std::vector<float>& r = row.StarValue(star);
  if (r.size() >= 2) return {r[0], r[1]};
  // A single number is logged too, although it is then used as both ends of the range.
  MyDebug::LogError("staff buff row " + std::to_string(row.Id()) + " star " + std::to_string(star) +
                    " has a range of " + std::to_string(r.size()) + " numbers");
  return r.empty() ? std::pair{0.0f, 0.0f} : std::pair{r[0], r[0]};
}

// The integer after the first "_" of a template name; 0 when there is none.
int SexOf(std::string_view name) {
  const size_t us = name.find('_');
  if (us == std::string_view::npos) return 0;
  std::string_view rest = name.substr(us + 1);
  // Without a second "_" find returns npos and the whole rest is kept. "a_1_3" gives 1, "a_1b"
  // stops at the letter and gives 1, and "a_b" gives 0.
  rest = rest.substr(0, rest.find('_'));
  int v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return v;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

int SchoolStarCount() { return GameManager::Instance ? GameManager::Instance->GetStarCount() : 0; }

// With 0 to 3 school stars a draw of 10 gives one star more than the school has; from 4 on the
// result stops at 4. At s = 2, draws 1 to 3 give 1 star, 4 to 9 give 2 and 10 gives 3.
int StaffData::StarFor(int s, int a) {
  switch (s) {
    case 0: return a == 10 ? 1 : 0;
    case 1: return a == 10 ? 2 : 1;
    case 2: return a <= 3 ? 1 : a == 10 ? 3 : 2;
    case 3: return a == 1 ? 1 : a <= 3 ? 2 : a == 10 ? 4 : 3;
    case 4: return a == 1 ? 2 : a <= 3 ? 3 : 4;
    case 5: return 4;
    default: return 0;
  }
}

// Negative buffs raise the price as much as positive ones. Buffs of 30 and -20 at star 2 sum to
// 50, so the cost is (5 + 1) x 200 + 200 = 1400.
int StaffData::MoneyCost(const std::vector<Buff>& buffs, int star) {
  float sum = 0;
  for (const Buff& b : buffs) sum += std::fabs(b.Value);
  const float cost = (sum / 100.0f * 10.0f + 1.0f) * 200.0f + 100.0f * static_cast<float>(star);
  return static_cast<int>(cost);
}

std::string StaffData::BuffDes(const std::string& rowDes, float value) {
  return rowDes + "   <color=#35ba16><size=28>" + (value > 0 ? "+" : "") + eng::ToStringF(value, 1) +
         "%</size></color>";
}

StaffData::StaffData(std::string bid, std::string eid, int Id) : BID(std::move(bid)), EID(std::move(eid)) {
  const int a = eng::Random::Range(1, 11);
  const int s = SchoolStarCount();
  // Until the guide key is stored the draw is ignored and the star is 0. After that the garage
  // gets a fixed 3 stars until its first-purchase key exists.
  if (!eng::StoredSettings::HasKey(StoredKeys::Guide))
    Star = 0;
  else if (BID == "M1weixiuchang" && !eng::StoredSettings::HasKey(StoredKeys::FirstBuyCarage))
    Star = 3;
  else
    Star = StarFor(s, a);
  // The cap also applies to the garage's fixed 3 stars. It must come before the buffs and the
  // price: at 2 school stars a rolled 3 becomes 2, which draws from the 2-star pool and costs
  // money instead of diamonds.
  if (Star > s && eng::StoredSettings::GetInt(StoredKeys::SuperStaff, 0) == 1) Star = s;
  AddBuff(Id);
  SetSexNameCost(s);
}

void StaffData::SetSexNameCost(int s) {
  Sex = SexOf(ObjName);
  Name = DataManager::Instance().GetNpcName(Sex);
  Cost = MoneyCost(Buffs, Star);
  // A star above the school's replaces the money price with diamonds: 3 stars at a 2-star school
  // cost 50 x 3 + 50 = 200.
  if (Star == 5 || Star > s) {
    Cost = 50 * Star + 50;
    CostType = 1;
  }
}

void StaffData::AddBuff(int Id) {
  const DRStaff* row = StaffRow(Id);
  if (!row || !TakeTemplate(*this, *row)) return;
  const StaffBuff& pool = row->StarProperty(Star);
  for (int n = 0; n < pool.BuffCount; ++n) {
    // Only ids not held yet are drawn, so a short pool ends the draw instead of looping.
    std::vector<int> free;
    for (int id : pool.BuffsId) {
      const bool held = std::any_of(Buffs.begin(), Buffs.end(), [id](const Buff& b) { return b.Id == id; });
      // An id listed twice in the pool enters the draw once, so repeating it does not raise its
      // chance.
      if (!held && std::find(free.begin(), free.end(), id) == free.end()) free.push_back(id);
    }
    if (free.empty()) {
      MyDebug::LogError("staff row " + std::to_string(Id) + " star " + std::to_string(Star) + " asks for " +
                        std::to_string(pool.BuffCount) + " buffs but its pool has " + std::to_string(Buffs.size()) +
                        " distinct ids");
      return;
    }
    const int id = free[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(free.size())))];
    const DRStaffBuff* buffRow = BuffRow(id);
    if (!buffRow) continue;
    const auto [lo, hi] = RangeOf(*buffRow, Star);
    Buff b;
    b.Id = id;
    b.Value = eng::Random::Range(lo, hi);
    b.Des = BuffDes(buffRow->Des(), b.Value);
    Buffs.push_back(std::move(b));
  }
}

void StaffData::AddBuff(int buffId, bool isMax, int Id) {
  const DRStaff* row = StaffRow(Id);
  if (!row || !TakeTemplate(*this, *row)) return;
  const DRStaffBuff* buffRow = BuffRow(buffId);
  if (!buffRow) return;
  // The star-0 range is used whatever Star holds, and buffs already in the record are not checked
  // for the same id.
  const auto [lo, hi] = RangeOf(*buffRow, 0);
  Buff b;
  b.Id = buffId;
  b.Value = isMax ? hi : eng::Random::Range(lo, hi);
  b.Des = BuffDes(buffRow->Des(), b.Value);
  Buffs.push_back(std::move(b));
}

void StaffData::Change2Guide(int Id, int i) {
  Buffs.clear();
  Star = 0;
  // Candidate 0 gets the top value of buff 18; the others draw theirs from its range.
  AddBuff(18, i == 0, Id);
  SetSexNameCost(SchoolStarCount());
}

void StaffData::Change2Free(int Id, int star) {
  Buffs.clear();
  // Star is set before AddBuff reads it, and it is taken as given, without the SuperStaff cap.
  Star = star;
  AddBuff(Id);
  SetSexNameCost(SchoolStarCount());
}

int StaffRowOf(std::string_view b) {
  static constexpr std::pair<std::string_view, int> kRows[] = {
      {"M1kemu1", 1},          {"M1kemu2", 2},           {"M1kemu3", 3},           {"M1kemu4", 4},
      {"M1weixiuchang", 5},    {"M1canting", 6},         {"M1baomingchu", 7},      {"M2kemu1", 9},
      {"M2kemu2", 10},         {"M2yiwushi", 11},        {"M2canting", 12},        {"M2baomingchu", 13},
      {"M2shangdian", 14},     {"M3lilunkejiaoshi", 15}, {"M3wajuejichangdi", 16}, {"M3zhuangzaijichangdi", 17},
      {"M3zhatuchechangdi", 18}, {"M3yalujichangdi", 19}, {"M3shicaochangdi", 20}, {"M3baomingchu", 21},
      {"M3canting", 22}};
  for (const auto& [name, row] : kRows)
    if (name == b) return row;
  return 0;
}

}  // namespace GF
