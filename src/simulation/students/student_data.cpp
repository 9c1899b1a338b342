/*
 * Builds, resets and mends student records. A new record takes its sex from its template id and
 * its mask from the running game. A reset clears progress but keeps identity and takings, and Mend
 * forces loaded values into range.
 */
#include "simulation/students/student_data.hpp"

#include <charconv>
#include <cmath>

#include "engine/core/log.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/state.hpp"

namespace GF {

namespace {
std::string PasswordNow() { return GameManager::Instance ? GameManager::Instance->GetPassword() : "1111"; }
}  // namespace

StudentData::StudentData(const std::string& id) : Id(id), Sex(SexOf(id)), Repletion(50), Password(PasswordNow()) {}

// The number must fill the whole part up to the next "_" or the end: "xueyuannan1_1" gives 1 and
// "a_12_b" gives 12, while "a_1x" ends in the warning and 0.
int StudentData::SexOf(const std::string& id) {
  size_t first = id.find('_');
  if (first != std::string::npos) {
    size_t end = id.find('_', first + 1);
    std::string_view part(id.data() + first + 1, (end == std::string::npos ? id.size() : end) - first - 1);
    int value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec == std::errc() && ptr == part.data() + part.size() && !part.empty()) return value;
  }
  eng::Log::Warning("student template '" + id + "' carries no number after '_'; sex 0 is used");
  return 0;
}

// Id, Sex, Name, NeedGain, Gain, IsTemporary, curState and hasLilun stay as they were.
void StudentData::ResetData() {
  SubjectOneSpeed = SubjectTwoSpeed = SubjectThreeSpeed = SubjectFourSpeed = 0;
  Period = 0;
  Repletion = 0;
  IsPassSubjectOne = IsPassSubjectTwo = IsPassSubjectThree = IsPassSubjectFour = false;
  HasPayOne = HasPayTwo = HasPayThree = HasPayFour = false;
  Password = PasswordNow();
}

void StudentData::Mend(const std::string& source) {
  auto note = [&](const char* field, const std::string& what) {
    eng::Log::Warning(source + ": student '" + Id + "' field " + field + " " + what);
  };
  struct Skill {
    const char* name;
    float* value;
  };
  for (Skill s : {Skill{"SubjectOneSpeed", &SubjectOneSpeed}, Skill{"SubjectTwoSpeed", &SubjectTwoSpeed},
                  Skill{"SubjectThreeSpeed", &SubjectThreeSpeed}, Skill{"SubjectFourSpeed", &SubjectFourSpeed}})
    if (!std::isfinite(*s.value) || *s.value < 0) {
      note(s.name, "is negative or not a number; 0 is used");
      *s.value = 0;
    }
  // A finite value goes to the nearer bound, so 135 becomes 100 and -3 becomes 0. Infinity becomes
  // 0, not 100, because it fails the finite test first.
  if (!std::isfinite(Repletion) || Repletion < 0 || Repletion > 100) {
    note("Repletion", "is outside 0..100; clamped");
    Repletion = std::isfinite(Repletion) ? std::fmin(std::fmax(Repletion, 0.0f), 100.0f) : 0.0f;
  }
  if (!IsValidState(curState)) {
    note("curState", "is no state; Go2Idle is used");
    curState = static_cast<int>(State::Go2Idle);
  }
}

}  // namespace GF
