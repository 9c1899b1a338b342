/*
 * Watches a running game for states that contradict each other and collects each one as a
 * sentence. Frame is called for every frame: it keeps the money ledger each time, and once per
 * game second it also runs the structural checks, the stay clocks and the search for busy but
 * empty stations. CheckNow looks only at the present moment and keeps nothing, while the other
 * checks carry maps from frame to frame and drop entries that no longer apply. Faults kept during
 * a run pass through Report, which stores each text once.
 */
#include "game/invariant_checker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <typeindex>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "grounds/breakdown/garage.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/facilities/dining_hall.hpp"
#include "simulation/facilities/facility.hpp"
#include "simulation/facilities/medical.hpp"
#include "simulation/facilities/shop.hpp"
#include "simulation/facilities/toilet.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "simulation/students/student_data.hpp"

namespace GF::test {
namespace {

// The text is part of what Report compares, so the same student with the same trouble in another
// state counts as a new fault.
std::string Who(const Student& s) {
  return "student '" + s.gameObject().Name() + "' (" + s.data.Name + ") in state " +
         std::string(RowOf(s.curState).name);
}

std::string Where(const eng::Component& c) { return "'" + c.gameObject().Path() + "'"; }

// Not yet or no longer a student of the school: passers-by, registrants before their desk is
// done, and those walking out.
bool Enrolled(State s) {
  // Leaving excludes a student whatever the family. RegistrComplete belongs to the registration
  // family but already counts as enrolled; Registrant leaves it out, so no state is both.
  const StateRow& row = RowOf(s);
  if (row.family == Family::Street || row.role == Role::Leaving) return false;
  return row.family != Family::Registration || s == State::RegistrComplete;
}

bool Registrant(State s) { return RowOf(s).family == Family::Registration && s != State::RegistrComplete; }

// Every student actor of the world that is not being destroyed (the tutorial's guide left out).
std::vector<Student*> Actors(eng::World& world) {
  std::vector<Student*> out;
  for (const auto& go : world.Objects())
    if (Student* s = go->GetComponent<Student>(); s && !s->IsDestroying() && !go->IsDestroying() && !s->isGuide)
      out.push_back(s);
  return out;
}

// Each student holds at most one place of a kind in a facility.
class Holds {
 public:
  Holds(const Facility& f, std::string kind, std::vector<std::string>& out) : f_(f), kind_(std::move(kind)), out_(out) {}
  // Entries whose student is gone, or whom the facility no longer holds, are stale and are passed
  // over instead of counted as a second place.
  void Add(const eng::Ref<Student>& holder, const std::string& place) {
    const Student* s = holder.GetLive();
    if (!s || !f_.Holds(holder)) return;
    // emplace keeps the first place, so a third place is reported against the first one and not
    // against the second.
    auto [it, fresh] = first_.emplace(s, place);
    if (!fresh) out_.push_back(Who(*s) + " holds two " + kind_ + " of " + Where(f_) + ": " + it->second + " and " + place);
  }

 private:
  const Facility& f_;
  std::string kind_;
  std::vector<std::string>& out_;
  std::map<const Student*, std::string> first_;
};

// Uses a separate Holds for each kind, so a student may have a queue place, a seat and a station
// at the same time but not two of one kind. The ordinary, women's and paying queues share one
// Holds, so standing in two of them is a fault.
void CheckHolders(const Facility& f, std::vector<std::string>& out) {
  Holds places(f, "queue places", out);
  auto queue = [&](const std::vector<QueueUp>& list, const char* name) {
    for (size_t i = 0; i < list.size(); ++i) places.Add(list[i].student, std::string(name) + " " + std::to_string(i));
  };
  if (f.data) queue(f.data->QueueUpData, "place");
  if (auto* t = dynamic_cast<const Toilet*>(&f)) queue(t->WomanQueueUpData, "women's place");
  if (auto* shop = dynamic_cast<const Shop*>(&f)) queue(shop->PayQueueUp, "paying place");

  Holds seats(f, "seats", out);
  for (const eng::Ref<FacilitySeat>& ref : f.seats)
    if (const FacilitySeat* seat = ref.Get())
      for (size_t i = 0; i < seat->_dicStudent.size(); ++i)
        seats.Add(seat->_dicStudent[i].second, Where(*seat) + " seat " + std::to_string(i));
  if (auto* clinic = dynamic_cast<const Medical*>(&f)) {
    Holds beds(f, "beds", out);
    // The bed may be gone while its entry remains, so it is named without being dereferenced.
    for (const auto& [bed, holder] : clinic->_dicBeds)
      beds.Add(holder, bed ? Where(*bed.Get()) : std::string("a gone bed"));
  }

  // Stations of one kind each: a canteen's diner keeps its counter place while it takes a table.
  std::map<std::type_index, Holds> stations;
  for (const eng::Ref<FacilityStation>& ref : f.stations) {
    const FacilityStation* st = ref.Get();
    if (!st || !st->data) continue;
    // The key is the station's dynamic type. Two counters share one Holds and a student at both is
    // reported, while a counter and a table have one each. try_emplace builds the Holds only for
    // the first station of a type.
    Holds& kind = stations.try_emplace(typeid(*st), f, "stations of a kind", out).first->second;
    const PlaceMap* multi = nullptr;
    if (auto* c = dynamic_cast<const DiningHall_Counter*>(st)) multi = &c->_dicStudent;
    if (auto* t = dynamic_cast<const DiningHall_Table*>(st)) multi = &t->_dicStudent;
    // Counters and tables have several places and are read whether or not they are at work; any
    // other station counts its current student only while it is working.
    if (multi) {
      for (size_t i = 0; i < multi->size(); ++i) kind.Add((*multi)[i].second, Where(*st) + " place " + std::to_string(i));
    } else if (st->data->IsWork) {
      kind.Add(st->current, Where(*st));
    }
  }
}

// Is anybody on the way to the station or in service there?
bool StationHeld(const FacilityStation& st) {
  const Facility* f = st.facility.Get();
  // Without a facility nobody can be looked up, so the station counts as held and no fault is
  // raised.
  if (!f) return true;
  if (f->Holds(st.current)) return true;
  const PlaceMap* multi = nullptr;
  if (auto* c = dynamic_cast<const DiningHall_Counter*>(&st)) multi = &c->_dicStudent;
  if (auto* t = dynamic_cast<const DiningHall_Table*>(&st)) multi = &t->_dicStudent;
  if (multi)
    for (const auto& [pos, holder] : *multi)
      if (f->Holds(holder)) return true;
  // A patient assigned to a bed is found in the clinic's own map, even when the bed's current
  // student is not set.
  if (auto* clinic = dynamic_cast<const Medical*>(f))
    for (const auto& [bed, holder] : clinic->_dicBeds)
      if (bed.Get() == &st && f->Holds(holder)) return true;
  return false;
}

// Calls fn for the facility of each building that has been built. Buildings below level 1 are
// skipped, and without a map nothing is called.
template <class Fn>
void ForEachFacility(Fn&& fn) {
  if (!Map::Instance) return;
  for (const eng::Ref<Building>& ref : Map::Instance->Buildings) {
    Building* b = ref.Get();
    if (!b || b->Level < 1) continue;
    if (Facility* f = b->gameObject().GetComponent<Facility>()) fn(*f);
  }
}

// The pay-out factor for a star count: 1.0 for 0 or 1 star, then 1.3 for 2 stars and 1.45 for 3,
// so the step from 1 to 2 is the larger one.
double Bonus(int stars) { return stars < 2 ? 1.0 : 1.0 + 0.15 * stars; }

}  // namespace

// Returns an empty list both when all is well and when there is no manager or map yet, so a caller
// has to know that the game is up before reading it as a pass.
std::vector<std::string> InvariantChecker::CheckNow(eng::World& world) {
  std::vector<std::string> out;
  GameManager* gm = GameManager::Instance;
  if (!gm || !Map::Instance) return out;

  // Each actor in one list at most, with its own record, and the lists' actors alive.
  std::map<const Student*, const char*> listed;
  auto walk = [&](const std::vector<GameManager::PopulationEntry>& list, const char* name) {
    for (size_t i = 0; i < list.size(); ++i) {
      const GameManager::PopulationEntry& e = list[i];
      if (!e.record) out.push_back(std::string(name) + " entry " + std::to_string(i) + " has no record");
      Student* s = e.student.GetLive();
      if (!s) {
        // A passer-by may vanish while its entry remains; in the other two lists an entry without
        // its student is a fault.
        if (std::string_view(name) != "Npcs")
          out.push_back(std::string(name) + " entry " + std::to_string(i) + " (" + (e.record ? e.record->Name : "") +
                        ") has lost its student");
        continue;
      }
      if (s->Record() != e.record) out.push_back(Who(*s) + " is listed in " + name + " with another record");
      // The first list seen is kept for the comparisons below. A student entered twice in the same
      // list is caught here too.
      auto [it, fresh] = listed.emplace(s, name);
      if (!fresh) out.push_back(Who(*s) + " is listed in " + it->second + " and in " + name);
    }
  };
  walk(gm->Npcs, "Npcs");
  walk(gm->Students, "Students");
  walk(gm->TemporaryStudents, "TemporaryStudents");

  int registrants = 0;
  for (Student* s : Actors(world)) {
    auto it = listed.find(s);
    const std::string_view list = it == listed.end() ? "" : it->second;
    // Only registrants in no list are counted, because listed students already enter the total
    // through the size of Students.
    if (Registrant(s->curState) && list.empty()) ++registrants;
    if (Enrolled(s->curState) && list != "Students" && list != "TemporaryStudents")
      out.push_back(Who(*s) + " is enrolled but listed " + (list.empty() ? "nowhere" : "in " + std::string(list)));
    // Those walking out are exempt, so a leaving student may still be listed without a fault.
    if (!Enrolled(s->curState) && RowOf(s->curState).role != Role::Leaving && !list.empty() && list != "Npcs")
      out.push_back(Who(*s) + " is not enrolled but listed in " + std::string(list));
    if (list == "Npcs" && RowOf(s->curState).family != Family::Street)
      out.push_back(Who(*s) + " is listed in Npcs");
  }

  const int students = static_cast<int>(gm->Students.size());
  const int temporary = static_cast<int>(gm->TemporaryStudents.size());
  if (gm->CurStudentCount() != students + temporary)
    out.push_back("CurStudentCount " + std::to_string(gm->CurStudentCount()) + " but " + std::to_string(students) +
                  " students and " + std::to_string(temporary) + " temporary students are listed");
  // With 10 listed students and 2 unlisted registrants the count has to be 12. Temporary students
  // are not part of it, unlike in CurStudentCount.
  if (gm->fakeStudentCount != students + registrants)
    out.push_back("fakeStudentCount " + std::to_string(gm->fakeStudentCount) + " but " + std::to_string(students) +
                  " students are listed and " + std::to_string(registrants) + " registrants are on their way");
  if (students > gm->MaxStudentCount())
    out.push_back(std::to_string(students) + " students listed over the capacity of " +
                  std::to_string(gm->MaxStudentCount()));

  ForEachFacility([&](const Facility& f) { CheckHolders(f, out); });
  return out;
}

// The time is put in front only after the comparison, so a fault that lasts is stored once, with
// the time it was first seen. A text whose numbers change is stored again.
void InvariantChecker::Report(double now, const std::string& fault) {
  if (std::find(seen_.begin(), seen_.end(), fault) != seen_.end()) return;
  seen_.push_back(fault);
  char at[32];
  std::snprintf(at, sizeof at, "t=%.0fs: ", now);
  faults_.push_back(at + fault);
}

// Rebuilds the income from the rises in each record's Gain, times the star bonus, and compares the
// balance with it once per second. It must run every frame, since a Gain that rises and is reset
// between two looks would be missed.
void InvariantChecker::Ledger(double now) {
  GameManager* gm = GameManager::Instance;
  const double bonus = Bonus(gm->GetStarCount());
  double paid = 0;
  auto add = [&](const std::shared_ptr<StudentData>& record) {
    if (!record) return;
    // On the first frame the Gain already there is the baseline and pays nothing. A record that
    // turns up later starts from 0: first seen with a Gain of 30, it adds 30. The map also holds
    // the shared pointer, so the address used as key cannot be reused meanwhile.
    auto [it, fresh] = gains_.try_emplace(record.get(), record, started_ ? 0.0f : record->Gain);
    const float before = it->second.second;
    if (record->Gain > before) paid += record->Gain - before;
    it->second.second = record->Gain;  // a record reset for a new passer-by starts again from 0
  };
  for (const auto* list : {&gm->Npcs, &gm->Students, &gm->TemporaryStudents})
    for (const GameManager::PopulationEntry& e : *list) add(e.record);
  // The garage earns by its maintainer, not through a student.
  if (Carage* g = Carage::Instance; g && g->data) {
    auto [it, fresh] = otherIncome_.try_emplace(g->data, started_ ? 0.0f : g->data->MinGain);
    const float income = g->data->MinGain;
    // A rise from 50 to 80 adds 30. A fall from 80 to 20 means the amount was emptied in between,
    // so the whole 20 is new.
    paid += income >= it->second ? income - it->second : income;  // the income step emptied it
    it->second = income;
  }
  paid_ += paid * bonus;
  // Records nobody else holds any more can earn nothing further.
  std::erase_if(gains_, [](const auto& kv) { return kv.second.first.use_count() == 1; });

  // The first call only sets the baseline; comparison starts from the balance found now.
  if (!started_) {
    started_ = true;
    startMoney_ = gm->Money();
    paid_ = spent_ = 0;
    return;
  }
  // The small tolerance accepts a time that rounding left just short of the second. After one
  // money fault the comparison stops for the rest of the run.
  if (now + 1e-9 < nextCheck_ || moneyReported_) return;
  const double money = gm->Money();
  const double expected = startMoney_ + paid_ - spent_;
  // The allowance grows with the amounts because the rounding of float money does: at a balance of
  // 1,000,000 it is the fixed slack plus 4.
  if (std::abs(money - expected) > limits_.moneySlack + 4e-6 * std::max(std::abs(money), std::abs(expected))) {
    char line[200];
    std::snprintf(line, sizeof line, "money is %.2f but pay-outs %.2f less purchases %.2f from %.2f make %.2f", money,
                  paid_, spent_, startMoney_, expected);
    Report(now, line);
    moneyReported_ = true;
  }
  // Each second is judged on its own, so float rounding does not pile up over hours.
  startMoney_ = money;
  paid_ = spent_ = 0;
}

// Remembers for each student record when its present state began, and reports a stay that outlasts
// a bound taken from the longest service seen.
void InvariantChecker::Clocks(eng::World& world, double now) {
  // The longest service seen so far bounds how long a student may stay in one state.
  ForEachFacility([&](const Facility& f) {
    for (const eng::Ref<FacilityStation>& ref : f.stations)
      if (const FacilityStation* st = ref.Get(); st && st->data && st->data->IsWork)
        if (const Student* s = st->current.GetLive(); s && f.Holds(st->current))
          longestService_ = std::max(longestService_, static_cast<double>(st->GetTime(*s)));
  });
  // longestService_ never falls, so the bounds can only widen during a run; the minimum stands in
  // until a service has been seen.
  const double service = std::max(longestService_, limits_.minServiceSeconds);
  std::set<const StudentData*> alive;
  for (Student* s : Actors(world)) {
    const StudentData* key = s->Record().get();
    alive.insert(key);
    auto [it, fresh] = stays_.try_emplace(key, Stay{s->curState, now, false});
    Stay& stay = it->second;
    // A change of state restarts the clock and allows a new report.
    if (stay.state != s->curState) stay = Stay{s->curState, now, false};
    const StateRow& row = RowOf(s->curState);
    if (row.role == Role::Wander) continue;
    const double stayed = now - stay.since;
    if (stayed > longestStay_) {
      longestStay_ = stayed;
      longestStayState_ = std::string(row.name);
    }
    // Waiting may last while the whole queue in front is served.
    const double bound = row.role == Role::Queue || row.role == Role::Seat ? 12 * service + limits_.walkSeconds
                                                                         : 2 * service + limits_.walkSeconds;
    // With a service of 20 s and a walk allowance of 60 s, queueing or sitting may last 12 * 20 +
    // 60 = 300 s and any other state 2 * 20 + 60 = 100 s.
    if (stayed > bound && !stay.reported) {
      // The text holds the seconds stayed, which differ at each check, so Report could not
      // recognise the repeat; this flag limits it to one per stay.
      stay.reported = true;
      char line[64];
      std::snprintf(line, sizeof line, " for %.0f s (bound %.0f s)", stayed, bound);
      Report(now, Who(*s) + " at " + Where(*s) + " is stuck" + line);
    }
  }
  // The keys are bare addresses, so entries of departed students are dropped before a new record
  // at the same address could inherit their clock.
  std::erase_if(stays_, [&](const auto& kv) { return !alive.count(kv.first); });
}

// Times how long a station has been marked as working with nobody on the way or in service, and
// reports it once that exceeds the limit.
void InvariantChecker::BusyStations(double now) {
  std::set<const void*> busy;
  ForEachFacility([&](const Facility& f) {
    for (const eng::Ref<FacilityStation>& ref : f.stations) {
      const FacilityStation* st = ref.Get();
      if (!st || !st->data || !st->data->IsWork || StationHeld(*st)) continue;
      busy.insert(st);
      auto [it, fresh] = emptyBusy_.try_emplace(st, now);
      // The text gives the start of the empty spell, which stays the same from check to check, so
      // Report keeps a single entry for it.
      if (now - it->second > limits_.emptyBusySeconds)
        Report(now, "station " + Where(*st) + " has been busy with nobody on the way or in service since t=" +
                        std::to_string(static_cast<int>(it->second)) + "s");
    }
  });
  // A station found idle or held at one check loses its entry, so its next empty spell is timed
  // from zero.
  std::erase_if(emptyBusy_, [&](const auto& kv) { return !busy.count(kv.first); });
}

void InvariantChecker::Frame(eng::World& world) {
  // Nothing is recorded until the game has begun, so the ledger's baseline is the balance of a
  // started game.
  if (!GameManager::Instance || !Map::Instance || !GameManager::Instance->HasBegun()) return;
  const double now = world.clock().time;
  // The ledger goes before nextCheck_ is moved on, because it compares the money only when that
  // time has been reached. Placed after it, the ledger would always find the next check still
  // ahead.
  Ledger(now);
  if (now + 1e-9 < nextCheck_) return;
  // At 12.4 s the next check is due at 13. A long frame that jumps over several seconds gets one
  // check, not one for each second missed.
  nextCheck_ = std::floor(now) + 1;
  ++checks_;
  for (const std::string& fault : CheckNow(world)) Report(now, fault);
  Clocks(world, now);
  BusyStations(now);
}

}  // namespace GF::test
