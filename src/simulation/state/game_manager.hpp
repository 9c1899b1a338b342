// The map's game state: money and star count of the map being played, each stored under its
// per-map key at every change and announced on the hub. It sits on the map scene's GameManager
// object and is reached through Instance.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "simulation/campus/object_refs.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class Student;
class StudentData;

class GameManager : public eng::Component {
 public:
  // The game manager of the loaded map scene; null when there is none.
  static inline GameManager* Instance = nullptr;

  float Money() const { return money_; }
  // Stores it, then sends "MSG_ChangeData" and "MSG_ReCheckMoney".
  void SetMoney(float value);
  float GetMoney() const { return money_; }
  // Takes the amount off, without a floor: the windows test the balance first.
  void UseMoney(float money) { SetMoney(money_ - money); }

  int StarCount() const { return starCount_; }
  // Stores it and sends "MSG_ChangeData".
  void SetStarCount(int value);
  int GetStarCount() const { return starCount_; }

  // Experience of the map's default levels, taken off the experience totals.
  int DefaultExp = 0;
  eng::Ref<eng::GameObject> objMiniGame;
  eng::Ref<eng::GameObject> objMiniGame3;

  // Template fields: "DefaultExp" (int), "objMiniGame" and "objMiniGame3" (object paths).
  void ReadFields(const eng::Json& j);

  // --- population (students/game_manager_population.cpp) ---
  // One person of a list: its actor and its record, kept here so the list can be saved whatever
  // was freed first when the scene unloads.
  struct PopulationEntry {
    eng::Ref<Student> student;
    std::shared_ptr<StudentData> record;
  };
  std::vector<PopulationEntry> Npcs;
  std::vector<PopulationEntry> Students;
  std::vector<PopulationEntry> TemporaryStudents;
  // Adds the passer-by to Npcs unless it is listed.
  void AddNpcs(Student* student);
  // A passer-by at its street destination: at capacity it wanders on, else it leaves Npcs, takes
  // a place and runs to registration.
  void CheckCanRegistration(Student* student);
  // The graduation mask of a new or reset record, one digit per subject ("1" must be passed).
  std::string GetPassword() const;
  // The entry of that student in list, or null.
  static PopulationEntry* FindIn(std::vector<PopulationEntry>& list, const Student* student);
  // --- end of population ---

  // --- interim: stand-ins until the full game state lands; same signatures ---
  // Adds the income times the star bonus (1 + 0.15 x stars from 2 stars on).
  void AddMoney(float money, float delay = 0, bool playEft = true);
  int MaxStudentCount() const;
  int fakeStudentCount = 0;
  void SetFakeStudentCount(int count);
  int interimMaxStudentCount = 20;
  // --- end of interim ---

  static void ResetInstance() { Instance = nullptr; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  ObjectRef miniGameRef_, miniGame3Ref_;
  float money_ = 0;
  int starCount_ = 0;
};

}  // namespace GF
