/*
 * Turns the JSON text of a scenario into a checked Scenario, plays it headless and condenses the
 * run into a JSON summary that can be held against a golden file. PlayScenario resets the process,
 * writes the starting store, seeds the random numbers and passes each frame to a Play object. Play
 * waits for the HUD, then lets the invariant checker look, makes the scripted or self-chosen
 * purchases and writes the summary at the end time. Money spent must be announced to the checker
 * before it leaves the purse. PlayScenario then adds the log and errors and reads the settings
 * file back.
 */
#include "game/scenario_runner.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "data/store/player_data.hpp"
#include "data/tables/data_table.hpp"
#include "data/tables/dr_staff.hpp"
#include "engine/core/log.hpp"
#include "engine/core/process_state.hpp"
#include "engine/core/random.hpp"
#include "engine/platform/settings_database.hpp"
#include "framework/windows/ui_manager.hpp"
#include "grounds/breakdown/practice_car.hpp"

namespace GF::test {
namespace {

// Where each element of a top-level array member, or each key of a top-level object member,
// starts (1-based lines), read from the text itself since the parsed tree keeps no lines.
std::vector<int> MemberLines(std::string_view text, std::string_view member) {
  // For the member "script" in a text whose first line is {"script": [ and whose next two lines
  // each open an action, the result is 2 and 3. The text has already been through the JSON parser,
  // so brackets are taken to match.
  std::vector<int> lines;
  int line = 1, depth = 0;
  bool inString = false, escaped = false, inside = false, expectValue = true;
  std::string token, lastTopKey;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      } else {
        token += c;
      }
      if (c == '\n') ++line;
      continue;
    }
    if (c == '\n') {
      ++line;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') continue;
    // A value (or key) that starts at the member's own level.
    if (inside && depth == 2 && expectValue && c != ']' && c != '}' && c != ',') {
      // This test runs before the switch changes depth, so an element's own opening bracket is
      // still seen at depth 2, while the bracket that opens the member is seen at depth 1 and is
      // not recorded.
      lines.push_back(line);
      // Cleared until the next comma at this level, so in an object member the key is recorded and
      // the value after its colon is not.
      expectValue = false;
    }
    switch (c) {
      case '"':
        inString = true;
        token.clear();
        break;
      case ':':
        // The colon tells a key from a text value. Taking the token at depth 1 alone keeps nested
        // keys from replacing the name of the member being read.
        if (depth == 1) lastTopKey = token;
        break;
      case '{':
      case '[':
        ++depth;
        if (depth == 2 && lastTopKey == member) {
          inside = true;
          expectValue = true;
        }
        break;
      case '}':
      case ']':
        // Tested before depth drops: an element closes at depth 3 and leaves inside set, while the
        // member's own bracket closes at depth 2 and clears it.
        if (depth == 2) inside = false;
        --depth;
        break;
      case ',':
        if (inside && depth == 2) expectValue = true;
        break;
      default:
        break;
    }
  }
  return lines;
}

// Puts each message in the form file:line: text that the tests compare from its first character.
// Since it never returns, callers need no return after it.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw ScenarioError(file + ":" + std::to_string(line) + ": " + what);
}

// Names whose stored key depends on the map; StoredKeyOf joins them with the map index. The
// transparent std::less<> lets find take a string_view without building a string.
const std::map<std::string, PlayerData::MapValue, std::less<>>& MapValues() {
  using MV = PlayerData::MapValue;
  static const std::map<std::string, MV, std::less<>> names = {
      {"Money", MV::Money},
      {"StarCount", MV::StarCount},
      {"CurStudentCount", MV::CurStudentCount},
      {"GraduateStudentCount", MV::GraduateStudentCount},
      {"TotalStudentCount", MV::TotalStudentCount},
      {"ExamCD", MV::ExamCD},
      {"MaxStudentCount", MV::MaxStudentCount},
      {"StudentData", MV::StudentData},
      {"TemporaryData", MV::TemporaryData},
      {"TaskData", MV::TaskData},
  };
  return names;
}

// Two decimals are kept, so 3.14159 becomes 314.159, then 314, then 3.14, and smaller differences
// do not reach the summary text.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// Fractions of a second are cut off, not rounded: 125.9 gives 2:05. Minutes are not split into
// hours, so 3700 gives 61:40.
std::string TimeText(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
  return buf;
}

// The leading type word keeps an int 1 apart from a float 1 when two stores are compared. Nine
// significant digits are enough to tell any two 32-bit floats apart. Tests read the value as what
// follows the first space.
std::string ValueText(const eng::SettingsDatabase::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "float %.9g", static_cast<double>(*f));
    return buf;
  }
  return "text " + std::get<std::string>(v);
}

// One line diff of two texts (longest common subsequence), "-" for the golden, "+" for now.
std::string LineDiff(const std::string& golden, const std::string& actual) {
  auto split = [](const std::string& t) {
    std::vector<std::string> out;
    std::istringstream in(t);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  };
  const std::vector<std::string> a = split(golden), b = split(actual);
  const size_t n = a.size(), m = b.size();
  // lcs[i][j] is the length of the longest common subsequence of a from i on and b from j on. The
  // extra row and column stay zero for the empty tails, which is why the table is filled from the
  // end. Time and memory grow with n * m.
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  std::string out;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      ++i, ++j;
    } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
      out += "line " + std::to_string(j + 1) + " + " + b[j] + "\n";
      ++j;
    } else {
      out += "line " + std::to_string(i + 1) + " - " + a[i] + "\n";
      ++i;
    }
  }
  return out;
}

// What the run watches and what the player does, frame by frame.
class Play {
 public:
  // The scenario, hooks and result are held by reference and must outlive this object.
  Play(const Scenario& s, const ScenarioHooks& hooks, ScenarioResult& result) : s_(s), hooks_(hooks), result_(result) {}

  void Frame(eng::World& world) {
    GameManager* gm = GameManager::Instance;
    // done_ turns away the frames played after the end time, so the summary is written once and
    // not changed by them.
    if (!gm || !Map::Instance || !gm->HasBegun() || done_) return;
    const double now = world.clock().time;
    // Play starts with the HUD: it keeps the experience, so a purchase made before it opens
    // would earn no star (and the player buys through windows opened from it).
    if (!opened_ && !(UIManager::Instance && UIManager::Instance->IsOpen(EUITYPE::UIMain))) return;
    if (!opened_) {
      opened_ = true;
      openedAt_ = now;
      // The scale is set here and not at the start of the run, so loading and opening the HUD are
      // not affected by it.
      world.clock().timeScale = s_.timeScale;
      // Students already counted in the starting store are taken off again in Summarise, leaving
      // those registered during play.
      startTotal_ = gm->TotalStudentCount();
      // Runs in the opening frame before anything is acted on, so a wrong name late in the script
      // stops the first action too.
      Validate();
      if (hooks_.onOpen) hooks_.onOpen(world);
    }
    const double t = now - openedAt_;
    // The checker looks before this frame's purchases, so it judges the state the game itself
    // left. Changes made below come before it in the next frame.
    checker_.Frame(world);
    Watch(world, t);
    // One error stops both the script and the sensible player, but the run goes on to its end and
    // still yields a summary.
    if (result_.errors.empty()) {
      while (next_ < s_.script.size() && s_.script[next_].at <= t + 1e-9) Act(s_.script[next_++], t);
      // One round of choices per play second: a round at 2.4 sets the next to 3. The 1e-9 lets a
      // time that falls just short through rounding count as reached.
      if (s_.sensiblePlayer && t + 1e-9 >= nextChoice_) {
        nextChoice_ = std::floor(t) + 1;
        Choose(t);
      }
    }
    if (hooks_.onFrame) hooks_.onFrame(world);
    if (t + 1e-9 >= s_.minutes * 60) {
      Summarise(world, t);
      done_ = true;
    }
  }

  bool Done() const { return done_; }

 private:
  Building* FindBuilding(const std::string& name) const {
    return Map::Instance ? Map::Instance->FindBuilding(name) : nullptr;
  }
  // Returns the first live piece with this GUID, or null. Callers have to know that Map::Instance
  // is set; Frame checks it before any of them runs.
  Equipment* FindPiece(const std::string& guid) const {
    for (const eng::Ref<Equipment>& ref : Map::Instance->Equipments)
      if (Equipment* e = ref.Get(); e && e->GUID == guid) return e;
    return nullptr;
  }
  void Error(const ScenarioAction& a, const std::string& what) {
    result_.errors.push_back(s_.file + ":" + std::to_string(a.line) + ": " + what);
  }

  // Every name of the script must stand for something on this map.
  void Validate() {
    // Mistakes are collected instead of thrown, so one run reports each wrong name with its own
    // line.
    const DataTable<DRStaff>* staff = DataTableManager::Instance().GetDataTable<DRStaff>();
    for (const ScenarioAction& a : s_.script) {
      if (a.kind == ScenarioAction::Kind::Unlock) {
        if (!FindBuilding(a.building)) Error(a, "no building '" + a.building + "' on map " + std::to_string(s_.mapIndex + 1));
        continue;
      }
      Equipment* e = FindPiece(a.piece);
      if (!e) {
        Error(a, "no piece '" + a.piece + "' on map " + std::to_string(s_.mapIndex + 1));
        continue;
      }
      if (a.kind == ScenarioAction::Kind::Hire) {
        if (e->Data && e->Data->StaffId() == "0") Error(a, "piece '" + a.piece + "' takes no staff");
        // Row 0 means the script named none, and Candidates then takes the building's row. A staff
        // table that is not loaded counts as a missing row.
        if (a.staffRow != 0 && (!staff || !staff->GetDataRow(a.staffRow)))
          Error(a, "no staff row " + std::to_string(a.staffRow) + " in DataTables/Staff.txt");
      }
    }
  }

  // Keeps the purchase list and the longest gap between purchases. Purchases at 10, 25 and 95
  // seconds give gaps of 10, 15 and 70, so the third is named as ending the longest wait. An equal
  // gap later does not replace the earlier one.
  void Bought(double t, const std::string& what, float cost) {
    char line[200];
    // The cost has to stay the last word of the line, because the income test adds up whatever
    // follows the last space.
    std::snprintf(line, sizeof line, "%s %s for %d", TimeText(t).c_str(), what.c_str(), static_cast<int>(cost));
    bought_.push_back(line);
    if (t - lastPurchase_ > longestWait_) {
      longestWait_ = t - lastPurchase_;
      longestWaitFor_ = what;
      longestWaitAt_ = t;
    }
    lastPurchase_ = t;
  }

  // Returns false and changes nothing if the building is already open, has no data, or lacks the
  // money or stars. Choose relies on that to stop and wait, and Act to note a refusal.
  bool Unlock(Building& b, double t) {
    GameManager* gm = GameManager::Instance;
    if (b.Level >= 1 || !b.Data) return false;
    const float cost = static_cast<float>(b.Data->Cost());
    if (gm->Money() < cost || gm->GetStarCount() < b.Data->StarUnlock()) return false;
    // Announced before the unlock, so the checker can set the coming drop in money against a known
    // purchase.
    checker_.Spent(cost);
    b.Unlock();
    Bought(t, "unlock " + b.Data->Name(), cost);
    return true;
  }
  // A piece with no dependency is free to buy; otherwise the piece it depends on must have reached
  // level 1.
  static bool Unlocked(const Equipment& e) {
    const Equipment* dep = e.DependencyEquipment.Get();
    return !dep || dep->Level >= 1;
  }
  bool LevelUp(Equipment& e, double t) {
    GameManager* gm = GameManager::Instance;
    if (!e.Data || e.IsMaxLevel || e.Level >= e.MaxLevel() || !Unlocked(e)) return false;
    Building* b = e.m_Building.Get();
    if (!b || b->Level < 1) return false;
    // The cost is read before LevelUp changes the piece. The purchase line below is written after
    // it and so names the level reached.
    const float cost = static_cast<float>(e.GetCost());
    if (gm->Money() < cost) return false;
    checker_.Spent(cost);
    e.LevelUp();
    Bought(t, "level " + std::to_string(e.Level) + " " + e.GUID, cost);
    return true;
  }
  // The staff market's batch of three candidates for the piece, kept until one is bought; a
  // batch the player cannot pay for is rolled again a minute later (the market's refresh).
  std::vector<StaffData>& Candidates(Equipment& e, int row, double t) {
    // The first call for a piece creates an empty batch, which is what triggers the first roll. A
    // batch rolled at 10 seconds is replaced by the first call at 70 or later. Replacing it
    // invalidates pointers into the old one.
    Batch& b = candidates_[e.GUID];
    if (b.staff.empty() || t >= b.rolledAt + 60) {
      const std::string building = e.m_Building->Data->Name();
      b.staff.clear();
      for (int i = 0; i < 3; ++i) b.staff.emplace_back(building, e.GUID, row ? row : StaffRowOf(building));
      b.rolledAt = t;
    }
    return b.staff;
  }
  bool Hire(Equipment& e, int row, double t) {
    GameManager* gm = GameManager::Instance;
    // hired_ refuses a second hire for the same piece even while e.Staff is still empty after the
    // notification.
    if (!e.Data || e.Data->StaffId() == "0" || e.Staff || e.Level < 1 || hired_.count(e.GUID)) return false;
    if (!e.m_Building || e.m_Building->Level < 1) return false;
    // The cheapest candidate the purse (or the diamonds) can pay for.
    const StaffData* pick = nullptr;
    for (const StaffData& c : Candidates(e, row, t)) {
      const bool affordable = c.CostType == 1 ? gm->Diamond() >= c.Cost : gm->Money() >= c.Cost;
      // Money is preferred to diamonds. With affordable candidates at 5 diamonds, 300 money and
      // 200 money, the pick moves from the first to the second to the third. If diamonds are the
      // one way to pay, the first affordable candidate stays, whatever the others cost.
      if (affordable && (!pick || (c.CostType == 0 && (pick->CostType == 1 || c.Cost < pick->Cost)))) pick = &c;
    }
    if (!pick) return false;
    // A copy, because pick points into the batch that is erased a few lines below.
    const StaffData chosen = *pick;
    const float cost = static_cast<float>(chosen.Cost);
    if (chosen.CostType == 1) {
      // Diamonds are not reported to the checker as spent, as Spent is used here for money.
      gm->SetDiamond(gm->Diamond() - cost);
    } else {
      checker_.Spent(cost);
      gm->UseMoney(cost);
    }
    // The record is written first, since the notification names the piece and not the person
    // hired.
    StoredJson::Write(StoredKeys::EquipmentStaff(e.GUID), chosen);
    hired_.insert(e.GUID);
    candidates_.erase(e.GUID);
    MVC::Facade::getInstance().SendNotification(MSG::RecruitStaff, std::any(std::string(e.GUID)));
    const bool diamonds = chosen.CostType == 1;
    // A hire paid in diamonds is listed with cost 0, so adding up the purchase lines gives money
    // alone.
    Bought(t, "hire " + std::to_string(chosen.Star) + "-star " + e.GUID + (diamonds ? " (diamonds)" : ""),
           diamonds ? 0 : cost);
    return true;
  }

  void Act(const ScenarioAction& a, double t) {
    bool ok = false;
    if (a.kind == ScenarioAction::Kind::Unlock) {
      if (Building* b = FindBuilding(a.building)) ok = Unlock(*b, t);
    } else if (Equipment* e = FindPiece(a.piece)) {
      ok = a.kind == ScenarioAction::Kind::LevelUp ? LevelUp(*e, t) : Hire(*e, a.staffRow, t);
    }
    // A refused action is noted and not tried again; Frame has already moved past it. It is not an
    // error, so the rest of the script is still played.
    if (!ok) refused_.push_back(s_.file + ":" + std::to_string(a.line) + " refused at " + TimeText(t));
  }

  // Hire for every piece that wants staff, then buy the cheapest useful thing while it is
  // affordable; a sensible player waits rather than buy something dearer first.
  void Choose(double t) {
    Map& map = *Map::Instance;
    for (const eng::Ref<Equipment>& ref : map.Equipments)
      if (Equipment* e = ref.Get()) Hire(*e, 0, t);
    // At most 50 purchases are made in one round; what is still affordable then waits for the next
    // second.
    for (int guard = 0; guard < 50; ++guard) {
      Building* building = nullptr;
      Equipment* piece = nullptr;
      float best = 0;
      bool any = false;
      for (const eng::Ref<Building>& ref : map.Buildings) {
        Building* b = ref.Get();
        // Buildings that need more stars are left out, so the player does not save up for
        // something that cannot be bought yet.
        if (!b || !b->Data || b->Level >= 1 || GameManager::Instance->GetStarCount() < b->Data->StarUnlock()) continue;
        const float cost = static_cast<float>(b->Data->Cost());
        // Of building and piece, one is set and the other cleared, so the last assignment decides
        // what is bought. The strict comparison keeps the first find on equal cost, which puts
        // buildings before pieces.
        if (!any || cost < best) any = true, best = cost, building = b, piece = nullptr;
      }
      for (const eng::Ref<Equipment>& ref : map.Equipments) {
        Equipment* e = ref.Get();
        if (!e || !e->Data || e->IsMaxLevel || e->Level >= e->MaxLevel() || !Unlocked(*e)) continue;
        if (!e->m_Building || e->m_Building->Level < 1) continue;
        const float cost = static_cast<float>(e->GetCost());
        if (!any || cost < best) any = true, best = cost, building = nullptr, piece = e;
      }
      if (!any) {
        lastPurchase_ = t;  // nothing left to buy is no wait
        return;
      }
      const bool bought = building ? Unlock(*building, t) : LevelUp(*piece, t);
      // With 500 in the purse and the cheapest thing at 600, the round ends here, and the same
      // choice is made afresh a second later.
      if (!bought) return;
      // A piece that has just reached level 1 can take staff, and hiring comes before the next
      // purchase uses up the money.
      for (const eng::Ref<Equipment>& ref : map.Equipments)
        if (Equipment* e = ref.Get()) Hire(*e, 0, t);
    }
  }

  // Per frame: services done, breakdowns, stars reached.
  void Watch(eng::World& world, double t) {
    GameManager* gm = GameManager::Instance;
    for (const auto* list : {&gm->Students, &gm->TemporaryStudents})
      for (const GameManager::PopulationEntry& e : *list) {
        const Student* s = e.student.GetLive();
        if (!s) continue;
        // The first sight of a student just records the state. A service is counted later, when a
        // different state is seen whose role is WayOut, so staying in that state does not count
        // twice.
        auto [it, fresh] = states_.try_emplace(e.record.get(), e.record, s->curState);
        if (fresh || it->second.second == s->curState) continue;
        it->second.second = s->curState;
        if (RowOf(s->curState).role == Role::WayOut) ++services_[std::string(RowOf(s->curState).name)];
      }
    if (t + 1e-9 < nextSecond_) return;
    nextSecond_ = std::floor(t) + 1;
    // A use count of 1 means this map is the last holder of the record. Holding it until now keeps
    // its address from being reused by a new student while the old entry exists.
    std::erase_if(states_, [](const auto& kv) { return kv.second.first.use_count() == 1; });
    // A jump from one star to three gives stars two and three the same time, and stars present in
    // the starting store are dated to the opening.
    for (int star : {1, 2, 3, 4, 5})
      if (gm->GetStarCount() >= star && !starAt_.count(star)) starAt_[star] = t;
    if (t + 1e-9 >= nextCarScan_) {
      // Walking all objects is kept to once a minute, so a new car may go unwatched for up to that
      // long.
      nextCarScan_ = t + 60;
      cars_.clear();
      for (const auto& go : world.Objects())
        if (PracticeCar* c = go->GetComponent<PracticeCar>()) cars_.emplace_back(c);
    }
    for (const eng::Ref<PracticeCar>& ref : cars_)
      if (const PracticeCar* c = ref.Get()) {
        // A car starts as not broken, so one first seen broken counts as a breakdown. The look is
        // once a second, and a break mended between two looks is not counted.
        bool& was = broken_[c];
        if (c->breakInfo.IsBreak && !was) ++breakdowns_;
        if (!c->breakInfo.IsBreak && was) ++repairs_;
        was = c->breakInfo.IsBreak;
      }
  }

  // Collects the state of the school and the tallies of the run. Text and key names go into the
  // golden files, so a change to either shows up as a difference there.
  void Summarise(eng::World& world, double t) {
    GameManager* gm = GameManager::Instance;
    eng::Json j = eng::Json::object();
    j["scenario"] = s_.name;
    j["map"] = s_.mapIndex + 1;
    j["minutes"] = s_.minutes;
    j["money"] = Round2(gm->Money());
    j["diamonds"] = Round2(gm->Diamond());
    j["stars"] = gm->GetStarCount();
    j["experience"] = gm->curExp;
    j["students"] = {{"current", gm->CurStudentCount()},  {"listed", gm->Students.size()},
                     {"temporary", gm->TemporaryStudents.size()}, {"graduated", gm->GraduateStudentCount()},
                     {"total", gm->TotalStudentCount()},    {"capacity", gm->MaxStudentCount()},
                     {"places taken", gm->fakeStudentCount}, {"passers-by", gm->Npcs.size()}};
    eng::Json buildings = eng::Json::object();
    for (const eng::Ref<Building>& ref : Map::Instance->Buildings) {
      const Building* b = ref.Get();
      if (!b || !b->Data || b->Level < 1) continue;
      int levels = 0, pieces = 0, staffed = 0;
      for (const eng::Ref<Equipment>& e : b->Equipments)
        if (e) {
          levels += e->Level;
          ++pieces;
          if (e->Staff) ++staffed;
        }
      buildings[b->Data->Name()] = {{"income per minute", Round2(b->lastMinGain)},
                                    {"piece levels", levels},
                                    {"pieces", pieces},
                                    {"staffed", staffed}};
    }
    j["buildings"] = buildings;
    // What the player could still buy, and what holds it back.
    std::vector<std::string> left;
    for (const eng::Ref<Building>& ref : Map::Instance->Buildings)
      if (const Building* b = ref.Get(); b && b->Data && b->Level < 1)
        left.push_back(b->Data->Name() + " (needs " + std::to_string(b->Data->StarUnlock()) + " stars, costs " +
                       std::to_string(b->Data->Cost()) + ")");
    // Pieces marked top are listed here with that remark, although LevelUp and Choose pass them
    // over, so the list shows what is held back and why.
    for (const eng::Ref<Equipment>& ref : Map::Instance->Equipments) {
      const Equipment* e = ref.Get();
      if (!e || !e->Data || e->Level >= e->MaxLevel()) continue;
      std::string why = "level " + std::to_string(e->Level) + " of " + std::to_string(e->MaxLevel());
      if (e->IsMaxLevel) why += ", marked top";
      if (!Unlocked(*e)) why += ", locked by " + e->DependencyEquipment->GUID;
      left.push_back(e->GUID + " (" + why + ")");
    }
    j["left to buy"] = left;
    j["experience for five stars"] = gm->TotalExp;
    // Counts students found in the world and not those in the manager's lists, leaving out guides
    // and students being destroyed.
    std::map<std::string, int> histogram;
    for (const auto& go : world.Objects())
      if (const Student* s = go->GetComponent<Student>(); s && !s->IsDestroying() && !s->isGuide)
        ++histogram[std::string(RowOf(s->curState).name)];
    j["states"] = histogram;
    // If the store began with 12 students in total and the run ends with 30, 18 are counted as
    // registered.
    services_["Registered"] = gm->TotalStudentCount() - startTotal_;
    j["services"] = services_;
    j["breakdowns"] = breakdowns_;
    j["repairs"] = repairs_;
    eng::Json balance = eng::Json::object();
    for (const auto& [star, at] : starAt_) balance["star " + std::to_string(star) + " at"] = TimeText(at);
    balance["longest wait"] = TimeText(longestWait_);
    balance["longest wait ended by"] = longestWaitFor_;
    balance["longest wait ended at"] = TimeText(longestWaitAt_);
    j["balance"] = balance;
    j["player"] = bought_;
    // Present just when something was refused, so a run without refusals has no such field in its
    // golden file.
    if (!refused_.empty()) j["refused"] = refused_;
    j["invariant checks"] = checker_.Checks();
    j["longest stay"] = {{"seconds", std::round(checker_.LongestStay())}, {"state", checker_.LongestStayState()}};
    result_.faults = checker_.Faults();
    j["faults"] = result_.faults;
    (void)t;
    result_.summary = std::move(j);
  }

  const Scenario& s_;
  const ScenarioHooks& hooks_;
  ScenarioResult& result_;
  InvariantChecker checker_;
  bool opened_ = false, done_ = false;
  // Apart from openedAt_, which is world clock time, these are seconds since the HUD opened.
  double openedAt_ = 0, nextChoice_ = 0, nextSecond_ = 0, nextCarScan_ = 0;
  size_t next_ = 0;
  int startTotal_ = 0;
  struct Batch {
    std::vector<StaffData> staff;
    double rolledAt = 0;
  };
  std::map<std::string, Batch> candidates_;
  std::set<std::string> hired_;
  std::vector<std::string> bought_, refused_;
  double lastPurchase_ = 0, longestWait_ = 0, longestWaitAt_ = 0;
  std::string longestWaitFor_;
  std::map<int, double> starAt_;
  // Keyed by the record's address, with the shared pointer beside it to keep that record alive.
  std::map<const StudentData*, std::pair<std::shared_ptr<StudentData>, State>> states_;
  std::map<std::string, int> services_;
  std::vector<eng::Ref<PracticeCar>> cars_;
  std::map<const PracticeCar*, bool> broken_;
  int breakdowns_ = 0, repairs_ = 0;
};

}  // namespace

std::filesystem::path ScenarioDir() { return std::filesystem::path(GAME_TEST_DIR).parent_path() / "scenarios"; }

// Looks for a per-map name, then a fixed one, then a prefix; "Piece.abc" gives "abc". An empty
// result means the name is unknown, and ParseScenario refuses it.
std::string StoredKeyOf(std::string_view name, int mapIndex) {
  if (auto it = MapValues().find(name); it != MapValues().end()) return PlayerData::MapKey(it->second, mapIndex);
  static const std::map<std::string, const std::string*, std::less<>> fixed = {
      {"Diamond", &PlayerData::Diamond},         {"GUIDE", &StoredKeys::Guide},
      {"CanBreak", &StoredKeys::CanBreak},       {"GodManGuide", &StoredKeys::GodManGuide},
      {"FirstBuyCarage", &StoredKeys::FirstBuyCarage}, {"OfflineTime", &PlayerData::OfflineTime},
      {"GuideRepair", &StoredKeys::GuideRepair},
  };
  if (auto it = fixed.find(name); it != fixed.end()) return *it->second;
  constexpr std::string_view kBuilding = "Building.", kPiece = "Piece.";
  if (name.starts_with(kBuilding)) return StoredKeys::BuildingLevel(name.substr(kBuilding.size()));
  if (name.starts_with(kPiece)) return std::string(name.substr(kPiece.size()));
  return "";
}

// Throws ScenarioError at the first problem found, so a returned Scenario has passed all checks
// that need no map. Names of buildings, pieces and staff rows wait for Play::Validate.
Scenario ParseScenario(std::string_view text, const std::string& file) {
  eng::Json j;
  try {
    j = eng::ParseJson(text);
  } catch (const std::exception& e) {
    throw ScenarioError(file + ": " + e.what());
  }
  if (!j.is_object()) Fail(file, 1, "a scenario is a JSON object");
  Scenario s;
  s.file = file;
  static const std::set<std::string> known = {"name",      "seed",  "map",    "minutes", "frameSeconds",
                                              "timeScale", "store", "script", "player"};
  auto lineOf = [&](const std::string& key) {
    const size_t at = text.find("\"" + key + "\"");
    return at == std::string_view::npos ? 1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
  };
  for (const auto& [key, value] : j.items())
    if (!known.count(key)) Fail(file, lineOf(key), "unknown field '" + key + "'");
  auto number = [&](const char* key, double def, double min, double max) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) Fail(file, lineOf(key), std::string("'") + key + "' is not a number");
    const double v = j[key].get<double>();
    if (!(v >= min && v <= max))
    {
      char range[64];
      std::snprintf(range, sizeof range, ", outside %g to %g", min, max);
      Fail(file, lineOf(key), std::string("'") + key + "' is " + j[key].dump() + range);
    }
    return v;
  };
  s.name = j.value("name", std::filesystem::path(file).stem().string());
  if (!j.contains("map")) Fail(file, 1, "no 'map' (1, 2 or 3)");
  // The file counts maps from 1 to 3 and the code from 0 to 2. This has to be settled before the
  // store is read, as stored names are looked up for this map.
  s.mapIndex = static_cast<int>(number("map", 1, 1, 3)) - 1;
  if (!j.contains("seed")) Fail(file, 1, "no 'seed'");
  // Negative and fractional seeds are refused, since the generator is given an unsigned 64-bit
  // number.
  if (!j["seed"].is_number_unsigned()) Fail(file, lineOf("seed"), "'seed' is not a whole number");
  s.seed = j["seed"].get<uint64_t>();
  s.minutes = number("minutes", 1, 0, 24 * 60);
  // The small margin above a third lets through a decimal rounded slightly upward, such as
  // 0.3333333334.
  s.frameSeconds = number("frameSeconds", 1.0 / 30.0, 1e-3, 1.0 / 3.0 + 1e-9);
  s.timeScale = static_cast<float>(number("timeScale", 1, 0.1, 10));
  if (j.contains("player")) {
    if (j["player"] != "sensible") Fail(file, lineOf("player"), "'player' is \"sensible\" or absent");
    s.sensiblePlayer = true;
  }

  if (j.contains("store")) {
    const eng::Json& store = j["store"];
    if (!store.is_object()) Fail(file, lineOf("store"), "'store' is an object of stored names and values");
    // The parsed object is sorted, so each key's line comes from a search after the member.
    const size_t storeAt = text.find("\"store\"");
    for (const auto& [key, value] : store.items()) {
      // The 7 skips the quoted word "store" itself, so the search for a key starts behind it and
      // misses equal names earlier in the text.
      const size_t at = text.find("\"" + key + "\"", storeAt + 7);
      const int line = at == std::string_view::npos
                           ? lineOf("store")
                           : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
      if (StoredKeyOf(key, s.mapIndex).empty()) Fail(file, line, "unknown stored name '" + key + "'");
      if (!value.is_number() && !value.is_string())
        Fail(file, line, "stored '" + key + "' is neither a number nor a text");
      s.store.push_back({key, value, line});
    }
  }

  if (j.contains("script")) {
    const eng::Json& script = j["script"];
    if (!script.is_array()) Fail(file, lineOf("script"), "'script' is an array of actions");
    // The lines are matched to the actions by index, so both have to count the same elements in
    // the same order.
    const std::vector<int> lines = MemberLines(text, "script");
    for (size_t i = 0; i < script.size(); ++i) {
      const int line = i < lines.size() ? lines[i] : lineOf("script");
      const eng::Json& a = script[i];
      if (!a.is_object()) Fail(file, line, "an action is an object");
      ScenarioAction act;
      act.line = line;
      if (!a.contains("at") || !a["at"].is_number() || a["at"].get<double>() < 0)
        Fail(file, line, "an action needs 'at', its game second (0 or more)");
      act.at = a["at"].get<double>();
      const std::string kind = a.value("do", "");
      // Returns a text that is present and not empty, or fails with the action's name and line.
      auto field = [&](const char* key) {
        if (!a.contains(key) || !a[key].is_string() || a[key].get<std::string>().empty())
          Fail(file, line, "'" + kind + "' needs '" + key + "'");
        return a[key].get<std::string>();
      };
      if (kind == "unlock") {
        act.kind = ScenarioAction::Kind::Unlock;
        act.building = field("building");
      } else if (kind == "levelup") {
        act.kind = ScenarioAction::Kind::LevelUp;
        act.piece = field("piece");
      } else if (kind == "hire") {
        act.kind = ScenarioAction::Kind::Hire;
        act.piece = field("piece");
        if (a.contains("staff")) {
          if (!a["staff"].is_number_integer()) Fail(file, line, "'staff' is a staff row id");
          act.staffRow = a["staff"].get<int>();
        }
      } else {
        Fail(file, line, "unknown action '" + kind + "' (unlock, levelup or hire)");
      }
      // Equal times are allowed and keep their written order. Play::Frame stops at the first
      // action still in the future, so an earlier one behind it would be played late.
      if (i > 0 && act.at < s.script.back().at) Fail(file, line, "actions are in time order");
      s.script.push_back(act);
    }
  }
  return s;
}

// Error messages from parsing carry the bare file name, so they read the same wherever the
// scenarios are kept.
Scenario LoadScenario(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScenarioError(file.string() + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseScenario(text.str(), file.filename().string());
}

ScenarioResult ScenarioRunner::PlayScenario(const Scenario& scenario, const std::string& dataName, const ScenarioHooks& hooks) {
  ScenarioResult result;
  // Each run starts from a fresh process, as the game does (tables, game data, services).
  eng::ResetProcessState();
  PrepareRun(scenario.mapIndex, dataName);
  {
    // The store is filled and closed in this block before the game runs on the same folder.
    auto stored = Settings();
    for (const ScenarioStoreValue& v : scenario.store) {
      const std::string key = StoredKeyOf(v.name, scenario.mapIndex);
      // Whole numbers are tested first because is_number is true for them too, and they would
      // otherwise be stored as floats.
      if (v.value.is_number_integer())
        stored->SetInt(key, v.value.get<int>());
      else if (v.value.is_number())
        stored->SetFloat(key, v.value.get<float>());
      else
        stored->SetString(key, v.value.get<std::string>());
    }
    stored->Commit();
  }
  options_.frameSeconds = scenario.frameSeconds;
  // A little over the play time: the summary is taken at the first frame past it.
  options_.seconds = scenario.minutes * 60 + 2;
  Play play(scenario, hooks, result);
  options_.onFrame = [&play](eng::World& world) { play.Frame(world); };

  std::vector<std::string> lines;
  const eng::LogLevel level = eng::Log::MinLevel();
  eng::Log::SetMinLevel(eng::LogLevel::Warning);
  // Warnings and worse go to lines for the summary. The earlier sink and level are put back after
  // the run, as the new sink refers to a local variable.
  eng::Log::Sink previous = eng::Log::SetSink([&lines](eng::LogLevel l, std::string_view text) {
    if (l >= eng::LogLevel::Warning) lines.push_back(std::string(eng::Log::LevelName(l)) + ": " + std::string(text));
  });
  if (hooks.beforeRun) hooks.beforeRun();
  // Seeded after the beforeRun hook, so numbers drawn there do not shift the sequence the run
  // gets.
  eng::Random::SetSeed(scenario.seed);
  DataTableManager::Instance().DestroyAllDataTables();
  result.app = RunHeadless(options_);
  eng::Log::SetSink(std::move(previous));
  eng::Log::SetMinLevel(level);
  // The callback refers to the local play, while options_ outlives this call, so it must not stay
  // set.
  options_.onFrame = nullptr;

  if (!play.Done()) result.errors.push_back(scenario.file + ": the school never opened or the run ended early");
  // Repeated lines once, with their count.
  std::map<std::string, int> counted;
  std::vector<std::string> order;
  // The lines A, B, A become "A (x2)" and "B", in the order each was first seen.
  for (const std::string& l : lines)
    if (counted[l]++ == 0) order.push_back(l);
  eng::Json log = eng::Json::array();
  for (const std::string& l : order) log.push_back(counted[l] > 1 ? l + " (x" + std::to_string(counted[l]) + ")" : l);
  // The summary is an object when Play reached its end time; otherwise there is nothing to add the
  // log to, and the error above tells of it.
  if (result.summary.is_object()) {
    result.summary["log"] = log;
    result.summary["errors"] = result.errors;
  }
  result.summaryText = result.summary.dump(1) + "\n";

  // The store as it was left, read back from the file.
  eng::StoredSettings::Install(eng::SettingsStore::InMemory());
  const std::filesystem::path db = options_.dataDir / "settings.db";
  // If the file cannot be opened, result.stored stays empty and the run is still returned.
  if (auto file = eng::SettingsDatabase::Open(db))
    for (const auto& row : file->LoadAll()) result.stored[row.key] = ValueText(row.value);
  // With an error code, a missing file does not throw; file_size then returns its largest value,
  // and storeBytes holds that.
  std::error_code ec;
  result.storeBytes = static_cast<size_t>(std::filesystem::file_size(db, ec));
  return result;
}

// An empty result means a match; anything else is the message to show. With GOLDEN_UPDATE set to
// exactly 1 the file is rewritten and nothing is compared.
std::string CompareWithGolden(const std::string& summaryText, const std::string& goldenName) {
  const std::filesystem::path file = ScenarioDir() / "golden" / (goldenName + ".json");
  const char* update = std::getenv("GOLDEN_UPDATE");
  if (update && std::string_view(update) == "1") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << summaryText;
    return "";
  }
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return file.string() + " is missing; run with GOLDEN_UPDATE=1 to write it, and say why in the commit\n" +
           summaryText;
  std::stringstream golden;
  golden << in.rdbuf();
  // The comparison is byte for byte, and both reading and writing are binary so that line ends are
  // not converted.
  if (golden.str() == summaryText) return "";
  return file.string() + " differs (- golden, + this run); if the change is meant, run with GOLDEN_UPDATE=1 and say why in the commit\n" +
         LineDiff(golden.str(), summaryText);
}

}  // namespace GF::test
