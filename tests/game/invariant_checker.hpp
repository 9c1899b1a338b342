// The rules a whole school keeps at every moment of play, checked on a live map: no queue place,
// seat or station held twice, no station busy for long with nobody on the way or in service, no
// student stuck in one state, every enrolled student listed once, counters equal to the lists,
// and the purse moving only by pay-outs (with the star bonus) and the player's purchases. Each
// fault names the student, its state and the place.
//
// Use: Frame(world) after every frame (it keeps the purse ledger and the state clocks and runs
// the structural checks once per game second); Spent(amount) for every purchase the player makes;
// CheckNow(world) for a one-off look at a restored school (no ledger, no clocks).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simulation/students/state.hpp"

namespace eng {
class World;
}

namespace GF {
class StudentData;
}

namespace GF::test {

class InvariantChecker {
 public:
  struct Limits {
    // A walk from anywhere on the map to anywhere, in game seconds, with room for detours.
    double walkSeconds = 240;
    // A service that was never seen under way is assumed to take at most this long.
    double minServiceSeconds = 60;
    // A station may be busy with nobody on the way for this long (a car driving back empty).
    double emptyBusySeconds = 120;
    // The purse may differ from the ledger by this much plus this share of the pay-outs.
    double moneySlack = 1.0;
    double moneyShare = 1e-4;
  };

  InvariantChecker() = default;
  explicit InvariantChecker(Limits limits) : limits_(limits) {}

  // After every frame: the ledger and state clocks, and the structural checks once a game second.
  void Frame(eng::World& world);
  // Money the player spent on purpose (a building, a level, a hire) since the last frame.
  void Spent(float amount) { spent_ += amount; }
  // The structural checks alone (lists, counters, holders); the faults found, empty when sound.
  static std::vector<std::string> CheckNow(eng::World& world);

  // Every fault seen, each once with the game time it was first seen at ("t=123s: ...").
  const std::vector<std::string>& Faults() const { return faults_; }
  bool Sound() const { return faults_.empty(); }
  // The longest any student stayed in one state (game seconds), and which state that was.
  double LongestStay() const { return longestStay_; }
  const std::string& LongestStayState() const { return longestStayState_; }
  int Checks() const { return checks_; }

 private:
  struct Stay {
    State state = State::Npc;
    double since = 0;
    bool reported = false;
  };
  void Ledger(double now);
  void Clocks(eng::World& world, double now);
  void BusyStations(double now);
  void Report(double now, const std::string& fault);

  Limits limits_;
  bool started_ = false;
  double nextCheck_ = 0;
  double lastTime_ = 0;
  int checks_ = 0;
  // The purse: its value at the start, what was paid out and spent since.
  double startMoney_ = 0;
  double paid_ = 0;
  double spent_ = 0;
  int stars_ = 0;
  bool moneyReported_ = false;
  std::map<const StudentData*, std::pair<std::shared_ptr<StudentData>, float>> gains_;
  std::map<const void*, float> otherIncome_;  // buildings that earn without a student (the garage)
  std::map<const StudentData*, Stay> stays_;
  std::map<const void*, double> emptyBusy_;
  double longestService_ = 0;
  double longestStay_ = 0;
  std::string longestStayState_;
  std::vector<std::string> faults_;
  std::vector<std::string> seen_;
};

}  // namespace GF::test
