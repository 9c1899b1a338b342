// The saved record of one person on the campus: which character it is, its skills, satiety,
// takings, graduation mask and state.
#pragma once
#include <string>

#include "data/store/json_record.hpp"

namespace GF {

class StudentData {
 public:
  StudentData() = default;
  // A new person of the character template id: satiety 50 and a fresh graduation mask.
  explicit StudentData(const std::string& id);

  std::string Id;
  int Sex = 0;
  std::string Name;
  float SubjectOneSpeed = 0;
  float SubjectTwoSpeed = 0;
  float SubjectThreeSpeed = 0;
  float SubjectFourSpeed = 0;
  float Period = 0;
  float Repletion = 0;
  bool IsPassSubjectOne = false;
  bool IsPassSubjectTwo = false;
  bool IsPassSubjectThree = false;
  bool IsPassSubjectFour = false;
  bool HasPayOne = false;
  bool HasPayTwo = false;
  bool HasPayThree = false;
  bool HasPayFour = false;
  bool IsTemporary = false;
  float NeedGain = 0;
  float Gain = 0;
  std::string Password;
  int curState = 0;
  bool hasLilun = false;

  GF_JSON_FIELDS(Id, Sex, Name, SubjectOneSpeed, SubjectTwoSpeed, SubjectThreeSpeed, SubjectFourSpeed, Period,
                 Repletion, IsPassSubjectOne, IsPassSubjectTwo, IsPassSubjectThree, IsPassSubjectFour, HasPayOne,
                 HasPayTwo, HasPayThree, HasPayFour, IsTemporary, NeedGain, Gain, Password, curState, hasLilun)

  // The person wanders the street again: skills, period and satiety 0, flags false, a new mask.
  void ResetData();

  // Puts a record read back into the ranges the game relies on: skills finite and not negative,
  // satiety in [0, 100], a known state (else Go2Idle). Logs one line per field mended, naming
  // source (the stored key) and the field.
  void Mend(const std::string& source);

  // The integer after the first "_" of id; 0 (logged) when there is none.
  static int SexOf(const std::string& id);
};

}  // namespace GF
