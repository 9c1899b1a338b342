// The population of GameManager: the passer-by routine, the registration hand-off, graduation,
// the rich visitor's car, and the saved lists of enrolled and temporary students.
#include <algorithm>

#include "data/records/data_manager.hpp"
#include "data/records/normal_event_data.hpp"
#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/dr_staff.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/random.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/tween.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/stored_settings.hpp"
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/media/asset_manager.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/lilun.hpp"
#include "simulation/state/hud_flags.hpp"
#include "simulation/students/emoji.hpp"

#include "engine/core/game_object.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF {

// The result points into the vector, so it holds only until the list is next changed.
GameManager::PopulationEntry* GameManager::FindIn(std::vector<PopulationEntry>& list, const Student* student) {
  for (PopulationEntry& e : list)
    if (e.student.Get() == student) return &e;
  return nullptr;
}

void GameManager::AddNpcs(Student* student) {
  if (!student || FindIn(Npcs, student)) return;
  Npcs.push_back({eng::Ref<Student>(student), student->Record()});
}

// fakeStudentCount rises when a student is sent to register, while CurStudentCount waits for
// RegistrComplete. Students still on the way thus already hold a place: with a maximum of 20, 18
// enrolled and 2 walking, the next one goes back to being a passer-by.
void GameManager::CheckCanRegistration(Student* student) {
  if (!student) return;
  if (fakeStudentCount >= MaxStudentCount()) {
    student->ChangeState(State::Npc);
    return;
  }
  // Taken off the street list so that NpcRoutine cannot send the same student a second time.
  std::erase_if(Npcs, [&](const PopulationEntry& e) { return e.student.Get() == student; });
  fakeStudentCount += 1;
  student->ChangeState(State::Go2Registr);
}

// Four characters, one per building name, '1' when that building's level is above 0. In scene 0
// with only M1kemu1 and M1kemu3 built the result is "1010". A missing map or building counts as
// '0'; scene 1 checks two buildings and pads with '0', and other scenes get "1111" without a
// check.
std::string GameManager::GetPassword() const {
  auto level = [](const char* row) -> char {
    if (Map::Instance)
      for (const eng::Ref<Building>& b : Map::Instance->Buildings)
        if (Building* p = b.Get(); p && p->gameObject().Name() == row) return p->Level > 0 ? '1' : '0';
    return '0';
  };
  switch (Client::SceneIndex) {
    case 0:
      return {level("M1kemu1"), level("M1kemu2"), level("M1kemu3"), level("M1kemu4")};
    case 1:
      return {level("M2kemu1"), level("M2kemu2"), '0', '0'};
    default:
      return "1111";
  }
}

namespace {
constexpr int kPasserByRow = 8;
constexpr size_t kStreetCrowd = 8;
constexpr int kTemporaryBubble = 38;
constexpr float kCarInSeconds = 6, kCarOutSeconds = 5, kBoardingGap = 0.5f;
const eng::Vec3 kBornLift{0, 0.004f, 0};
const eng::Vec3 kBoardingOffset{0, 0, -3};

void Send(const char* name, std::any body = {}) { MVC::Facade::getInstance().SendNotification(name, std::move(body)); }

// The passer-by row with at least one name; null (logged once per call site's flag) otherwise.
const DRStaff* PasserByRow(bool& warned) {
  const DataTable<DRStaff>* t = CampusTable<DRStaff>();
  const DRStaff* row = t ? t->GetDataRow(kPasserByRow) : nullptr;
  if (row && !row->Name().empty()) return row;
  if (!warned)
    MyDebug::LogError("DataTables/Staff.txt: row 8 " + std::string(row ? "has no names" : "does not exist") +
                      "; no passers-by or temporary students are created");
  warned = true;
  return nullptr;
}

// The row needs at least one name; PasserByRow and Create make sure of that before the draw.
std::string DrawName(const DRStaff& row) {
  const auto& names = row.Name();
  return names[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(names.size())))];
}

// Drops entries whose student is no longer live, so the size of the list is a count of students
// really there.
void Prune(std::vector<GameManager::PopulationEntry>& list) {
  std::erase_if(list, [](const GameManager::PopulationEntry& e) { return !e.student.GetLive(); });
}
}  // namespace

// Builds a student from a template: instantiate, place, add the Student component, then hand it a
// copy of the record. Null means a missing template, a failed instantiation or a record InitData
// refused.
Student* GameManager::Spawn(const std::string& id, eng::GameObject* parent, const StudentData& record, eng::Vec3 at) {
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>("character", id);
  if (!t) return nullptr;  // the caller says why
  eng::GameObject* go = eng::Instantiate(*t, parent ? &parent->transform() : nullptr);
  if (!go) return nullptr;
  go->transform().SetPosition(at);
  Student* s = go->AddComponent<Student>();
  StudentData d = record;
  std::string name = go->Name();
  // The Id is the object's name cut before "(Clone)", so "abc(Clone)" becomes "abc". It has to
  // stay a plain template name, because Restore passes a stored Id back to Spawn.
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone);
  d.Id = name;
  if (!s->InitData(d)) {
    // A student without valid data must not stay in the scene.
    eng::GameObject::Destroy(go);
    return nullptr;
  }
  return s;
}

// Draws a random template name from the row and puts the new student on the street list. A failure
// is logged once, through the same flag PasserByRow uses, so a bad table does not fill the log
// every second.
Student* GameManager::Create(const DRStaff& row, eng::Vec3 point) {
  if (row.Name().empty()) return nullptr;
  const std::string id = DrawName(row);
  MapPoint* mp = MapPoint::Instance;
  Student* s = Spawn(id, mp ? mp->NpcNode.GetLive() : nullptr, StudentData(id), point);
  if (s)
    AddNpcs(s);
  else if (!passerByWarned_)
    MyDebug::LogError("DataTables/Staff.txt: row 8 names '" + id + "', which is no template of bundle character");
  if (!s) passerByWarned_ = true;
  return s;
}

void GameManager::StartNpcRoutine() {
  // Ends a routine already running; two of them would both fill and empty Npcs.
  StopCoroutine(npcRoutine_);
  npcRoutine_ = StartCoroutine(NpcRoutine());
}

// Keeps the street filled and, while places are free, sends the longest-waiting passer-by to
// register every 3 to 5 seconds.
eng::Routine GameManager::NpcRoutine() {
  for (;;) {
    co_await eng::NextFrame{};
    Prune(Npcs);
    // Each pass adds one passer-by per live entry point, so with three points the list grows 3, 6,
    // 9 and may end above eight. The one-second wait also keeps the loop from spinning when the
    // row or MapPoint is missing.
    while (Npcs.size() < kStreetCrowd) {
      const DRStaff* row = PasserByRow(passerByWarned_);
      MapPoint* mp = MapPoint::Instance;
      if (row && mp)
        for (const eng::Ref<eng::GameObject>& p : mp->EnterPos)
          if (eng::GameObject* at = p.GetLive()) Create(*row, at->transform().Position());
      co_await eng::WaitSeconds(1);
      // Students may have vanished during the wait, so they are dropped before the size is tested
      // again.
      Prune(Npcs);
    }
    if (fakeStudentCount < MaxStudentCount()) {
      // The list holds at least eight entries here, since the loop above ends on nothing less, so
      // front() is valid.
      Student* s = Npcs.front().student.GetLive();
      Npcs.erase(Npcs.begin());
      if (s) {
        fakeStudentCount += 1;
        s->ChangeState(State::Go2Registr);
      }
    }
    co_await eng::WaitSeconds(eng::Random::Range(3.0f, 5.0f));
  }
}

// Moves a registered student into the school: list, parent node, next activity, counters, save.
// fakeStudentCount is left alone because the place was taken when the student set out.
void GameManager::RegistrComplete(Student* student) {
  if (!student) return;
  if (!FindIn(Students, student)) Students.push_back({eng::Ref<Student>(student), student->Record()});
  if (MapPoint* mp = MapPoint::Instance)
    if (eng::GameObject* node = mp->StudentNode.GetLive()) student->transform().SetParent(&node->transform(), true);
  // In this scene the student goes straight to the theory room instead of entering the
  // RegistrComplete state, so the notification is sent from here.
  if (Client::SceneIndex == 2) {
    if (Lilun* room = Lilun::Instance) {
      room->DoTheory(*student);
    } else {
      MyDebug::LogError("map 3 has no theory classroom (Lilun); the new student chooses its activity");
      if (student->_ai) student->_ai->graphMask = Student::kMaskOutdoor;
      student->NextToDo();
    }
    Send(MSG::RegistrComplete, std::any(eng::Ref<Student>(student)));
  } else {
    student->ChangeState(State::RegistrComplete);
  }
  SetCurStudentCount(CurStudentCount() + 1);
  SetTotalStudentCount(TotalStudentCount() + 1);
  // Saved after both the list and the counters have changed, so the two agree in the store.
  SaveData();
  Send(MSG::UpdateTaskMsg);
}

// All temporary students leave, then the first count entries of Students, the ones enrolled
// longest. The clamp turns 10 into 6 when only six are enrolled, and a negative count into 0.
void GameManager::Graduate(int count) {
  count = std::clamp(count, 0, static_cast<int>(Students.size()));
  MyDebug::Log("毕业临时学员数:" + std::to_string(TemporaryStudents.size()) + "******本校学员数:" + std::to_string(count));
  auto leave = [](Student* s) {
    if (!s) return;
    s->ChangeState(State::Graduate);
    s->Delay2ShowToast(0, static_cast<int>(State::Graduate));
  };
  for (const PopulationEntry& e : TemporaryStudents) {
    // The entry may have lost its student; leave ignores null, and the counter still drops because
    // the entry had been counted.
    leave(e.student.GetLive());
    SetCurStudentCount(CurStudentCount() - 1);
  }
  TemporaryStudents.clear();
  for (int i = 0; i < count; ++i) {
    leave(Students.front().student.GetLive());
    // Only the school's own students give back a place here; temporary ones never took one in
    // fakeStudentCount.
    fakeStudentCount -= 1;
    SetCurStudentCount(CurStudentCount() - 1);
    Students.erase(Students.begin());
  }
  SaveData();
  MyDebug::Log("完成毕业");
}

// Brings the car in and starts Boarding when it arrives. The hide event and the zeroed earnings
// come before the checks, so they happen even when no car can be made.
void GameManager::BuildTemporaryStudent(const NormalEventData& data) {
  TemporaryHide.Invoke();
  eng::StoredSettings::SetFloat(StoredKeys::TemporaryMoney, 0);
  MapPoint* mp = MapPoint::Instance;
  if (!mp || mp->TemporaryCarPos.size() < 4) {
    MyDebug::LogError("MapPoint.TemporaryCarPos needs 4 points; the rich visitor's car does not come");
    return;
  }
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>("other", "temporaryCar");
  if (!t) {
    MyDebug::LogError("no template 'temporaryCar' in bundle other; the rich visitor's car does not come");
    return;
  }
  eng::GameObject* car = eng::Instantiate(*t, &transform());
  if (!car) return;
  std::vector<eng::Vec3> path;
  // The last point is left out: with four points the car drives in over 0, 1 and 2, and Boarding
  // uses point 3 as the way out.
  for (size_t i = 0; i + 1 < mp->TemporaryCarPos.size(); ++i)
    if (eng::GameObject* p = mp->TemporaryCarPos[i].GetLive()) path.push_back(p->transform().Position());
  if (!path.empty()) car->transform().SetPosition(path.front());
  Send(MSG::FocusObj, MVC::Params{std::any(car), std::any(30)});

  int count = static_cast<int>(data.RewardNumber);
  float need = 0;
  if (data.Params.empty() || data.RewardNumber <= 0) {
    MyDebug::LogError("GameData/NormalEvent.json: event '" + data.EventId +
                      "' needs Params[0] and a RewardNumber above 0; nobody boards the car");
    // With nobody to board, the car still drives in and leaves again.
    count = 0;
  } else {
    const float gain = Map::Instance ? static_cast<float>(Map::Instance->GetTotalGain(true)) : 0.0f;
    // Splits the visitor's total over the students: Params[0] of 2, a gain of 300 and a
    // RewardNumber of 5 give each a need of 120. Without a map the gain, and so the need, is 0.
    need = data.Params[0] * gain / data.RewardNumber;
  }
  // The drive takes six seconds, so the completion holds Refs and checks that the manager is still
  // live before it starts the coroutine.
  eng::Ref<GameManager> self(this);
  eng::Ref<eng::GameObject> carRef(car);
  // Stays set through the drive and the unloading; Boarding clears it.
  HudFlags::HasTemporaryCar = true;
  eng::Tweens::Path(car->transform(), path, kCarInSeconds, {eng::PathType::Linear, true})
      .SetEase(eng::Ease::InOutQuad)
      .OnComplete([self, carRef, count, need] {
        if (GameManager* gm = self.GetLive()) gm->StartCoroutine(gm->Boarding(count, carRef, need));
      });
}

// Lets count students out one by one, then sends the car off and destroys it. The Ref is taken by
// value, as the coroutine outlives the call that started it.
eng::Routine GameManager::Boarding(int count, eng::Ref<eng::GameObject> car, float need) {
  const DRStaff* row = count > 0 ? PasserByRow(passerByWarned_) : nullptr;
  MapPoint* mp = MapPoint::Instance;
  for (int made = 0; row && made < count; ++made) {
    // Asked again for each student, because the car can vanish during a wait; the student then
    // appears at the origin.
    eng::GameObject* at = car.GetLive();
    StudentData record(DrawName(*row));
    record.IsTemporary = true;
    record.NeedGain = need;
    Student* s = Spawn(record.Id, mp ? mp->TemporaryStudentNode.GetLive() : nullptr, record,
                       at ? at->transform().Position() + kBoardingOffset : eng::Vec3{});
    if (s) {
      s->transform().SetEulerAngles({0, 180, 0});
      TemporaryStudents.push_back({eng::Ref<Student>(s), s->Record()});
      // The student is listed before it starts to act, so a DoTemporaryOver call for it finds its
      // entry.
      s->NextToDo();
      if (s->emoji) s->emoji->ShowToast(kTemporaryBubble);
      SetCurStudentCount(CurStudentCount() + 1);
      SaveData();
    }
    // Waits after a failed spawn too, so five students take 2.5 seconds whatever happens.
    co_await eng::WaitSeconds(kBoardingGap);
  }
  HudFlags::HasTemporaryCar = false;
  // The camera's follow does not exist yet, so the car is never followed and no reset is sent.
  if (eng::GameObject* c = car.GetLive()) {
    if (mp && mp->TemporaryCarPos.size() >= 4)
      if (eng::GameObject* out = mp->TemporaryCarPos[3].GetLive())
        eng::Tweens::Move(c->transform(), out->transform().Position(), kCarOutSeconds).SetEase(eng::Ease::InOutQuad);
  }
  // As long as the drive out, so the car is removed on arrival; it is looked up again since it may
  // be gone by then.
  co_await eng::WaitSeconds(kCarOutSeconds);
  if (eng::GameObject* c = car.GetLive()) eng::GameObject::Destroy(c);
}

// Adds the student's Gain to the stored earnings of this visit: 50 stored and a Gain of 30 give
// 80. A student not on the temporary list is ignored, so a repeated call adds nothing.
void GameManager::DoTemporaryOver(Student* student) {
  PopulationEntry* e = FindIn(TemporaryStudents, student);
  if (!e) return;
  const float money = eng::StoredSettings::GetFloat(StoredKeys::TemporaryMoney, 0);
  eng::StoredSettings::SetFloat(StoredKeys::TemporaryMoney, money + e->record->Gain);
  // Must follow the read of the Gain, because erasing leaves e pointing at a removed entry.
  std::erase_if(TemporaryStudents, [&](const PopulationEntry& x) { return x.student.Get() == student; });
  SetCurStudentCount(CurStudentCount() - 1);
  SaveData();
  // Fires when the last one has left, after the earnings and lists are stored.
  if (TemporaryStudents.empty()) TemporaryOver.Invoke();
}

// Called on pause and unload, at the opening and with every change of the lists, so that each
// frame's commit holds the lists beside the counters that follow them: a crash brings back the
// students the stored count speaks of, and a graduate never returns.
void GameManager::SaveData() {
  // Before the school opens the lists were never read back: saving them would wipe the store.
  if (!begun_) return;
  // The records are read through their pointers at the moment of saving, and an entry without one
  // is skipped.
  auto save = [](const std::vector<PopulationEntry>& list, PlayerData::MapValue key) {
    Serialization<StudentData> wrap;
    wrap.Data.reserve(list.size());
    for (const PopulationEntry& e : list)
      if (e.record) wrap.Data.push_back(*e.record);
    eng::StoredSettings::SetString(PlayerData::MapKey(key), ToJson(wrap));
  };
  save(Students, PlayerData::MapValue::StudentData);
  save(TemporaryStudents, PlayerData::MapValue::TemporaryData);
}

// Rebuilds one saved list. Empty text means nothing was stored and passes silently; unreadable
// text restores nobody, while a bad record costs only that student. A negative limit means no
// limit. The limit counts records looked at, not students made: with limit 3 and record 1 bad,
// records 0 and 2 come back.
void GameManager::Restore(std::vector<PopulationEntry>& list, const std::string& key, eng::GameObject* parent,
                          const char* logPrefix, int limit) {
  const std::string text = eng::StoredSettings::GetString(key, "");
  if (text.empty()) return;
  eng::Json doc;
  try {
    doc = eng::Json::parse(text);
  } catch (const std::exception& e) {
    MyDebug::LogError("stored '" + key + "' is not JSON (" + e.what() + "); nobody is restored");
    return;
  }
  if (!doc.is_object() || !doc.contains("Data") || !doc["Data"].is_array()) {
    MyDebug::LogError("stored '" + key + "' is not {\"Data\":[...]}; nobody is restored");
    return;
  }
  const eng::Json& records = doc["Data"];
  MapPoint* mp = MapPoint::Instance;
  for (size_t i = 0; i < records.size() && (limit < 0 || static_cast<int>(i) < limit); ++i) {
    StudentData record;
    try {
      record = FromJsonValue<StudentData>(records[i]);
    } catch (const std::exception& e) {
      MyDebug::LogError("stored '" + key + "' record " + std::to_string(i) + " is dropped: " + e.what());
      continue;
    }
    // Comes before the Id is used as the template name.
    record.Mend(key);
    MyDebug::Log(logPrefix + record.Id);
    // Without birth points the student starts at the origin, with the same small lift.
    const eng::Vec3 at = (mp && !mp->BornPos.empty() ? mp->GetBornPos() : eng::Vec3{}) + kBornLift;
    Student* s = Spawn(record.Id, parent, record, at);
    if (!s) {
      MyDebug::LogError("stored '" + key + "' record " + std::to_string(i) + ": no template '" + record.Id +
                        "'; the student is skipped");
      continue;
    }
    if (FindIn(list, s)) continue;
    list.push_back({eng::Ref<Student>(s), s->Record()});
    s->NextToDo();
    // Counted per student really made, so skipped records do not inflate the counter.
    SetCurStudentCount(CurStudentCount() + 1);
  }
}

void GameManager::CreateDefaultStudent() {
  MapPoint* mp = MapPoint::Instance;
  if (CurStudentCount() > 0) {
    // Restore counts up again from zero; keeping the stored number would count the students twice.
    SetCurStudentCount(0);
    Restore(Students, PlayerData::MapKey(PlayerData::MapValue::StudentData), mp ? mp->StudentNode.GetLive() : nullptr,
            "学员名字:", MaxStudentCount());
  }
  // Taken between the two restores, so temporary students fill no school places: 12 enrolled and 3
  // temporary give a fakeStudentCount of 12 and a CurStudentCount of 15.
  fakeStudentCount = CurStudentCount();
  Restore(TemporaryStudents, PlayerData::MapKey(PlayerData::MapValue::TemporaryData),
          mp ? mp->TemporaryStudentNode.GetLive() : nullptr, "临时学员名字:", -1);
}

}  // namespace GF
