// The map's game state: money, diamonds, stars, student counters and capacity of the map being
// played, each stored under its key at every change and announced on the hub; the opening of the
// school (Begin) with its timed campus events, and the small services the windows, the tutorial
// and the mini-games ask of the map. It sits on the map scene's GameManager object and is reached
// through Instance.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "simulation/campus/multicast.hpp"
#include "simulation/campus/object_refs.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class Student;
class StudentData;
struct PickEventData;
struct NormalEventData;
class DRStaff;

class GameManager : public eng::Component {
 public:
  // The game manager of the loaded map scene; null when there is none.
  static inline GameManager* Instance = nullptr;

  // Stored state. Each setter stores the value, writes its key, then notifies.
  float Money() const { return money_; }
  // On map 1 also the breakdown rule; "MSG_ChangeData", "MSG_ReCheckMoney", the pay event.
  void SetMoney(float value);
  float Diamond() const { return diamond_; }
  // "MSG_ChangeData", "MSG_ReCheckMoney", the pay event.
  void SetDiamond(float value);
  int StarCount() const { return starCount_; }
  void SetStarCount(int value);  // "MSG_ChangeData"
  int MaxStudentCount() const { return maxStudentCount_; }
  void SetMaxStudentCount(int value);  // "MSG_ChangeData"
  int CurStudentCount() const { return curStudentCount_; }
  void SetCurStudentCount(int value);  // "MSG_ChangeData"
  int GraduateStudentCount() const { return graduateStudentCount_; }
  void SetGraduateStudentCount(int value);  // "MSG_ChangeData"
  int TotalStudentCount() const { return totalStudentCount_; }
  void SetTotalStudentCount(int value);  // no notification
  int ExamCD() const { return examCD_; }
  void SetExamCD(int value);  // no notification

  // Enrolment places taken by students enrolled or on their way to registration; not stored.
  int fakeStudentCount = 0;
  // Experience for five stars and experience reached, both less DefaultExp (set by Begin).
  int TotalExp = 0;
  int curExp = 0;
  // Experience of the map's default levels, set in the scene.
  int DefaultExp = 0;
  bool CanBreak = false;
  int BreakCarCount = 0;  // kept by the cars
  int ExamProgress = 60;  // read by the exam call-up's countdown

  // Mini-game switch.
  int MiniGameLevel = 0;
  int MiniGameRealLevel = 0;
  // The map's time scale kept while a mini-game runs; 1 until one starts, so a return without
  // an entry does not stop the game.
  float timeSpeed = 1;
  eng::Ref<eng::GameObject> objCamera;
  eng::Ref<eng::GameObject> objMiniGame;
  eng::Ref<eng::GameObject> objMiniGame3;

  // Offer pacing: real seconds counted since the money event offer was last allowed, and the
  // cooldown marker after a claimed money event (non-zero while it runs).
  float adsInternal = 5000;
  int TuHaoCd = 0;

  // Hooks that HUD buttons join; no subscriber, no effect.
  MulticastOf<eng::GameObject*> DoRepair;
  MulticastOf<eng::GameObject*> Repaird;
  Multicast TemporaryHide;
  Multicast TemporaryOver;
  Multicast SpeedUpShow;

  // Campus event timers (values at creation; replaced from game data before use).
  float PickEventInterval = 60;
  float PickEventPro = 0.5f;
  float PickEventLimit = 5;
  float GodManInterval = 300;
  float GodManEventPro = 80;

  // Economy.
  // Adds money with the star bonus (x(1 + 0.15 s) from 2 stars on); delay and playEft do nothing.
  void AddMoney(float money, float delay = 0, bool playEft = true);
  // Takes the amount off, without a floor: the windows test the balance first.
  void UseMoney(float money) { SetMoney(money_ - money); }
  float GetMoney() const { return money_; }
  int GetStarCount() const { return starCount_; }
  int GetCurStudentCount() const { return curStudentCount_; }
  int GetGraduateStudent() const { return graduateStudentCount_; }
  // Adds the diamonds one frame later; delay does nothing.
  void AddDiamond(float diamond, float delay = 0);
  void SetFakeStudentCount(int count) { fakeStudentCount += count; }
  // Graduates leave the current count.
  void PassStudend(int count) { SetCurStudentCount(curStudentCount_ - count); }

  // Opens the school: experience totals, the HUD, the event timers, the population; once per
  // scene (at start when "GUIDE" is stored, else at the end of the main tutorial); a second call
  // does nothing.
  void Begin();
  bool HasBegun() const { return begun_; }

  // Campus event timers, in real time. Arming again replaces the pending call.
  void BuildPickEvent();
  void BuildGodManEvent();
  // Creates the god-of-wealth visitor at its anchor unless one exists.
  void BuildGodMan();
  bool PickEventArmed() const { return pickTimer_.IsActive(); }
  bool GodManEventArmed() const { return godManTimer_.IsActive(); }

  // The passer-by routine: keeps the street filled and sends one passer-by to registration per
  // pass while there is room (students/game_manager_population.cpp).
  void StartNpcRoutine();
  // Restores the saved enrolled students (only when the loaded count is above 0) and the
  // temporary students, each record read on its own.
  void CreateDefaultStudent();
  // Saves the students from their records (safe while the scene unloads); also called at every
  // change of the lists, so a frame's commit never holds a count apart from its list.
  void SaveData();

  // Previews of the purse after an offer (reward base = Map.GetTotalGain(true)); the balance
  // alone when the offer's row is missing.
  float GetMoneyByAdsAfter() const;
  float GetMoneyByTuhaoAfter() const;
  float GetDiamondByAdsAfter() const;
  // May the money event offer be shown now? One true per TuhaoInterval real seconds.
  bool NeedShowAds();
  // The cooldown after a claimed money event, unless one runs.
  void IntoTuHaoCd();
  // Asks for the guide step Id with an optional target once no mini-game runs and the guide
  // window open now is gone. The target is held weakly; once destroyed it is passed as none.
  void ShowGuide(int Id, eng::GameObject* obj = nullptr);
  void PlayMiniGame(int level, int realId, int gameType);
  void Back2Map();
  // The mini-game's reward, paid by the returning transition.
  void GetReward();
  void DoRepairAction(eng::GameObject* obj) { DoRepair.Invoke(obj); }
  void RepairdAction(eng::GameObject* obj) { Repaird.Invoke(obj); }
  void ShowSpeedUpItem() { SpeedUpShow.Invoke(); }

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
  // One passer-by from a template drawn from the row's names, at point; null (logged) when none.
  Student* Create(const DRStaff& row, eng::Vec3 point);
  // The registration desk has served the student: it is enrolled (map 3: to the classroom).
  void RegistrComplete(Student* student);
  // The temporary students, then the count earliest enrolled ones (count clamped to the list).
  void Graduate(int count);
  // The rich visitor's car and its temporary students.
  void BuildTemporaryStudent(const NormalEventData& data);
  // An early leave for a temporary student; nothing in the school calls it.
  void DoTemporaryOver(Student* student);
  // --- end of population ---

  static void ResetInstance() { Instance = nullptr; }


 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void InitData();
  void CheckBreakdown();
  void FirePickEvent();
  void FireGodManEvent();
  void SpawnPickUp();
  void SwitchToMiniGame(int gameType);
  void SwitchToMap();
  void SendPay(const char* type, const char* id, float before, float after);
  eng::Routine CountAds();
  eng::Routine WaitDiamond(float diamond);
  eng::Routine ShowGuideRoutine(int id, eng::Ref<eng::GameObject> obj);
  eng::Routine NpcRoutine();
  eng::Routine Boarding(int count, eng::Ref<eng::GameObject> car, float need);
  // A student made from the template named id under parent with the record; null (logged).
  Student* Spawn(const std::string& id, eng::GameObject* parent, const StudentData& record, eng::Vec3 at);
  void Restore(std::vector<PopulationEntry>& list, const std::string& key, eng::GameObject* parent,
               const char* logPrefix, int limit);

  ObjectRef miniGameRef_, miniGame3Ref_;
  float money_ = 0;
  float diamond_ = 0;
  int starCount_ = 0;
  int maxStudentCount_ = 0;
  int curStudentCount_ = 0;
  int graduateStudentCount_ = 0;
  int totalStudentCount_ = 0;
  int examCD_ = 0;
  bool begun_ = false;
  int pauseSubscription_ = 0;
  eng::DelayHandle pickTimer_, godManTimer_, hudTimer_, examTimer_, switchTimer_, cooldownTimer_;
  eng::RoutineHandle countAds_;
  eng::RoutineHandle npcRoutine_;
  bool passerByWarned_ = false;
};

}  // namespace GF
