// The population on GameManager: the passer-by routine and the capacity, the rich visitor's
// temporary students, graduation in enrolment order, and the saved lists read back record by
// record (capacity, unknown templates, bad records, bad text, a scene unload).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records/normal_event_data.hpp"
#include "data/store/player_data.hpp"
#include "data/store/serialization.hpp"
#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/anim/animation.hpp"
#include "engine/nav/navigation.hpp"
#include "engine/platform/platform_services.hpp"
#include "framework/media/asset_manager.hpp"
#include "simulation/state/hud_flags.hpp"
#include "../facilities/facility_fixture.hpp"

namespace GF::facilitytest {
namespace {

// Adds to the facility fixture what a population needs: the staff table, the asset bundles, more
// component types and a capacity. Tests that run through a table of cases call TearDown and SetUp
// at the top of each case, so that no case sees the students, counts or log lines of the one
// before. The calls stay paired, because the framework has already set up once and tears down once
// more at the end.
class PopulationTest : public FacilityTest {
 protected:
  void SetUp() override {
    FacilityTest::SetUp();
    DataTableManager& tables = DataTableManager::Instance();
    tables.SetContentRoot(GAME_CONTENT_DIR);
    TableLoadResult r = tables.LoadFromFile("Staff");
    ASSERT_TRUE(r.ok) << r.error;
    AssetManager::Instance().InitWithRoot(std::string(GAME_CONTENT_DIR) + "/AssetBundle/Android/");
    eng::RegisterNavComponents();
    eng::RegisterAnimComponents();
    eng::RegisterPlatformComponents();  // the figures' audio source
    // The cases below are built on this limit: 30 saved records give 20 students, and 19 places
    // taken leave room for one passer-by.
    manager->SetMaxStudentCount(20);
  }
  void TearDown() override {
    FacilityTest::TearDown();
    DataTableManager::Instance().DestroyAllDataTables();
    // The asset manager is not part of the shared reset: later tests find no bundles, as before.
    AssetManager::Instance().InitWithRoot((std::filesystem::temp_directory_path() / "no-bundles/").string());
  }
  // Enrolled students made directly, in order.
  std::vector<Student*> Enrol(int n) {
    std::vector<Student*> out;
    for (int i = 0; i < n; ++i) {
      Student* s = Make(static_cast<float>(i % 10), State::Go2Idle);
      // An entry pairs the student with its record. The order of the list is the order of
      // enrolment, which graduation goes by.
      manager->Students.push_back({eng::Ref<Student>(s), s->Record()});
      out.push_back(s);
    }
    // An enrolled student is counted and also takes a place, so both counts rise together.
    // Temporary students raise only the first one.
    manager->SetCurStudentCount(manager->CurStudentCount() + n);
    manager->fakeStudentCount += n;
    return out;
  }
  void StoreList(PlayerData::MapValue key, const std::string& text) {
    // The text is stored as it stands, without a check, so a case can also store one that is not a
    // list.
    eng::StoredSettings::SetString(PlayerData::MapKey(key), text);
  }
  std::string Records(int n, const std::string& id = "xueyuannv2_0") {
    Serialization<StudentData> list;
    for (int i = 0; i < n; ++i) {
      StudentData d(id);
      // Gain holds the index, so records with the same id still differ from each other.
      d.Gain = static_cast<float>(i);
      list.Data.push_back(d);
    }
    return ToJson(list);
  }
};

TEST_F(PopulationTest, TheStreetFillsAndOnePasserByPerPassIsSentInWhileThereIsRoom) {
  struct Case {
    int placesTaken;
    int expectSentAtMost, expectSentAtLeast;
  };
  // With all 20 places taken nobody may be sent in, and with 19 taken exactly one. An empty school
  // gets at least 2 in the 20 seconds and at most its capacity; the number between is left open,
  // as it depends on how the passers-by walk.
  for (const Case c : {Case{20, 0, 0}, Case{19, 1, 1}, Case{0, 20, 2}}) {
    SCOPED_TRACE(c.placesTaken);
    TearDown();
    SetUp();
    manager->fakeStudentCount = c.placesTaken;
    manager->StartNpcRoutine();
    RunFor(4.5);  // one refill of both street ends per second
    // Sending a passer-by in raises fakeStudentCount, so its growth since the start is the number
    // sent. They are added to those still on the street, or a quick entry would look like a street
    // that was not filled.
    const size_t sentSoFar = static_cast<size_t>(manager->fakeStudentCount - c.placesTaken);
    EXPECT_GE(manager->Npcs.size() + sentSoFar, 8u) << "the street is filled";
    RunFor(15.5);
    const int sent = manager->fakeStudentCount - c.placesTaken;
    EXPECT_LE(sent, c.expectSentAtMost);
    EXPECT_GE(sent, c.expectSentAtLeast);
    EXPECT_LE(manager->fakeStudentCount, 20);
  }
}

TEST_F(PopulationTest, TheRichVisitorsCarBringsTemporaryStudentsWhoTakeNoPlace) {
  MapPoint* mp = MapPoint::Instance;
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* p = world->CreateObject("C" + std::to_string(i));
    p->transform().SetPosition({-20.0f + 10 * i, 0, 3});
    mp->TemporaryCarPos.emplace_back(p);
  }
  NormalEventData e;
  e.EventId = "4";
  e.RewardNumber = 5;
  e.Params = {2};
  // Three places are set as taken with nobody enrolled, so a temporary student who took one would
  // show as a change of this number.
  manager->fakeStudentCount = 3;
  eng::StoredSettings::SetFloat(StoredKeys::TemporaryMoney, 99);
  manager->BuildTemporaryStudent(e);
  EXPECT_TRUE(HudFlags::HasTemporaryCar);
  EXPECT_FLOAT_EQ(eng::StoredSettings::GetFloat(StoredKeys::TemporaryMoney, -1), 0);
  // The checks close in on the timetable: nobody at 5.9 seconds, one student at 6.1 and all five
  // at 8.6. The flag for the car is down again by then, although the car itself still has to drive
  // off.
  RunFor(5.9);
  EXPECT_TRUE(manager->TemporaryStudents.empty()) << "nobody boards before the car stops";
  RunFor(0.2);
  EXPECT_EQ(manager->TemporaryStudents.size(), 1u);
  RunFor(2.5);
  ASSERT_EQ(manager->TemporaryStudents.size(), 5u);
  EXPECT_FALSE(HudFlags::HasTemporaryCar);
  // The five temporary students count as students, while the places stay at 3. The two counts
  // therefore differ for as long as such students are present.
  EXPECT_EQ(manager->CurStudentCount(), 5);
  EXPECT_EQ(manager->fakeStudentCount, 3);
  for (const auto& t : manager->TemporaryStudents) {
    EXPECT_TRUE(t.record->IsTemporary);
    EXPECT_FLOAT_EQ(t.record->NeedGain, 0) << "no map: the reward base is 0 here";
  }
  RunFor(6);
  EXPECT_EQ(manager->transform().ChildCount(), 0u) << "the car drove off and was removed";
}

TEST_F(PopulationTest, AnEventRowWithoutParamsOrRewardBoardsNobodyButTheCarStillDrives) {
  MapPoint* mp = MapPoint::Instance;
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* p = world->CreateObject("C" + std::to_string(i));
    p->transform().SetPosition({-20.0f + 10 * i, 0, 3});
    mp->TemporaryCarPos.emplace_back(p);
  }
  NormalEventData e;
  e.EventId = "4";
  e.RewardNumber = 0;
  manager->BuildTemporaryStudent(e);
  // The car is a child of the manager, so the number of children tells whether it is still on its
  // way. It has to come and go even when no student belongs to it.
  EXPECT_EQ(manager->transform().ChildCount(), 1u);
  RunFor(15);
  EXPECT_TRUE(manager->TemporaryStudents.empty());
  EXPECT_EQ(manager->transform().ChildCount(), 0u);
  // The lines that name the event table are counted, so the faulty row has to be reported once and
  // not again for every frame or stop of the car.
  int lines = 0;
  for (const std::string& l : log.Lines()) lines += l.find("GameData/NormalEvent.json") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(PopulationTest, GraduationTakesTheTemporaryStudentsThenTheEarliestEnrolledClampedToTheList) {
  struct Case {
    int enrolled, temporary, count, left;
  };
  // Temporary students leave on top of the number asked for. With 10 enrolled, 2 temporary and a
  // count of 7, all 2 and the first 7 go and 3 stay. A count of 99 is cut to the 10 in the list,
  // and -3 graduates no enrolled student but still sends the temporary one off.
  for (const Case c : {Case{10, 2, 7, 3}, Case{10, 0, 99, 0}, Case{4, 1, -3, 4}}) {
    SCOPED_TRACE(testing::Message() << c.count);
    TearDown();
    SetUp();
    std::vector<Student*> enrolled = Enrol(c.enrolled);
    for (int i = 0; i < c.temporary; ++i) {
      Student* t = Make(0, State::Go2Idle);
      manager->TemporaryStudents.push_back({eng::Ref<Student>(t), t->Record()});
      // Only the current count rises here. In the first case it goes from 12 to 3 while the places
      // go from 10 to 3, so both must end at the number left.
      manager->SetCurStudentCount(manager->CurStudentCount() + 1);
    }
    manager->Graduate(c.count);
    const int graduated = c.enrolled - c.left;
    EXPECT_EQ(static_cast<int>(manager->Students.size()), c.left);
    EXPECT_TRUE(manager->TemporaryStudents.empty());
    EXPECT_EQ(manager->CurStudentCount(), c.left);
    EXPECT_EQ(manager->fakeStudentCount, c.left);
    for (int i = 0; i < c.enrolled; ++i)
      EXPECT_EQ(enrolled[static_cast<size_t>(i)]->curState == State::Graduate, i < graduated) << i;
    if (c.left > 0) {
      // The list has to lose its front: with 7 graduated, the student enrolled as number 7,
      // counting from 0, is now the first.
      EXPECT_EQ(manager->Students[0].student.Get(), enrolled[static_cast<size_t>(graduated)]);
    }
  }
}

TEST_F(PopulationTest, SavedListsComeBackRecordByRecordWithinTheCapacity) {
  struct Case {
    const char* what;
    std::string students, temporary;
    int loadedCount;
    int restored, restoredTemporary;
    const char* logged;  // a line that must be logged, or null
  };
  Serialization<StudentData> mixed;
  for (const char* id : {"xueyuannan1_1", "nobody_9", "xueyuannv3_0"}) mixed.Data.push_back(StudentData(id));
  // The bad record goes in as raw JSON, since Gain as text cannot be written through StudentData.
  // It gets index 3, which the logged line names, and a good record follows it to show that
  // reading goes on.
  eng::Json withBad = ToJsonValue(mixed);
  withBad["Data"].push_back(eng::Json{{"Gain", "lots"}});
  withBad["Data"].push_back(ToJsonValue(StudentData("xueyuannan2_1")));
  // The loaded count decides whether the enrolled list is read: at 0 the 3 saved records stay out,
  // yet the 2 temporary ones return. In the mixed list of 5, the unknown template and the bad
  // record each cost only themselves, which leaves 3.
  const Case cases[] = {
      {"30 saved, capacity 20", Records(30), "", 30, 20, 0, nullptr},
      {"temporary ones too", Records(3), Records(2, "xueyuannan3_1"), 3, 3, 2, nullptr},
      {"nothing enrolled: only the temporary list", Records(3), Records(2), 0, 0, 2, nullptr},
      {"an unknown template is skipped", ToJson(mixed), "", 3, 2, 0, "no template 'nobody_9'"},
      {"a bad record is dropped", JsonText(withBad), "", 5, 3, 0, "record 3 is dropped"},
      {"text that is not a list", "{\"Data\": 5}", "", 4, 0, 0, "is not {\"Data\":[...]}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    StoreList(PlayerData::MapValue::StudentData, c.students);
    StoreList(PlayerData::MapValue::TemporaryData, c.temporary);
    manager->SetCurStudentCount(c.loadedCount);
    manager->CreateDefaultStudent();
    EXPECT_EQ(static_cast<int>(manager->Students.size()), c.restored);
    EXPECT_EQ(static_cast<int>(manager->TemporaryStudents.size()), c.restoredTemporary);
    // The loaded count is replaced by what really came back, so 30 saved at capacity 20 ends at
    // 20. Places are taken by the enrolled alone.
    EXPECT_EQ(manager->CurStudentCount(), c.restored + c.restoredTemporary);
    EXPECT_EQ(manager->fakeStudentCount, c.restored);
    if (c.logged) {
      bool found = false;
      for (const std::string& l : log.Lines()) found |= l.find(c.logged) != std::string::npos;
      EXPECT_TRUE(found) << c.logged;
    }
    // A restored student must not come back as a passer-by.
    for (const auto& e : manager->Students) EXPECT_NE(e.student->curState, State::Npc);
    EXPECT_EQ(eng::StoredSettings::GetString(PlayerData::MapKey(PlayerData::MapValue::StudentData)), c.students)
        << "the text stays until the next save";
  }
}

// The stored list under key, as the ids of its records; empty when absent or unreadable.
std::vector<std::string> StoredIds(PlayerData::MapValue key) {
  std::vector<std::string> ids;
  const std::string text = eng::StoredSettings::GetString(PlayerData::MapKey(key));
  if (text.empty()) return ids;
  auto list = FromJson<Serialization<StudentData>>(text, "test");
  if (list)
    for (const StudentData& d : list->Data) ids.push_back(d.Id);
  return ids;
}
// The ids come from the records held in the entries, not from the student objects.
std::vector<std::string> ListedIds(const std::vector<GameManager::PopulationEntry>& list) {
  std::vector<std::string> ids;
  for (const auto& e : list) ids.push_back(e.record->Id);
  return ids;
}

TEST_F(PopulationTest, EveryChangeOfTheListsIsStoredBesideTheCountInTheSameFrame) {
  // A crash may come after any frame's commit: the count stored then must speak of the lists
  // stored then, or a restart loses the new students and brings graduates back.
  struct Case {
    const char* what;
    std::function<void(GameManager&, Student& temporary)> act;
    size_t students, temporary;
  };
  // Each case starts with 3 enrolled and 1 temporary. A graduation of 2 leaves 1 and 0, because
  // the temporary student goes as well.
  const Case cases[] = {
      {"a registration", [this](GameManager& gm, Student&) { gm.RegistrComplete(Make(0, State::DoRegistr)); }, 4, 1},
      {"a graduation", [](GameManager& gm, Student&) { gm.Graduate(2); }, 1, 0},
      {"a temporary student's early leave", [](GameManager& gm, Student& t) { gm.DoTemporaryOver(&t); }, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Enrol(3);
    Student* temp = Make(0, State::Go2Idle);
    manager->TemporaryStudents.push_back({eng::Ref<Student>(temp), temp->Record()});
    manager->SetCurStudentCount(manager->CurStudentCount() + 1);
    // Lists are not saved before the opening, so without this call there would be nothing stored
    // to compare.
    manager->Begin();
    c.act(*manager, *temp);
    ASSERT_EQ(manager->Students.size(), c.students);
    ASSERT_EQ(manager->TemporaryStudents.size(), c.temporary);
    // No frame is run between the change and these checks, so the change itself has to do the
    // saving. Leaving it to a later frame would fail here.
    EXPECT_EQ(StoredIds(PlayerData::MapValue::StudentData), ListedIds(manager->Students));
    EXPECT_EQ(StoredIds(PlayerData::MapValue::TemporaryData), ListedIds(manager->TemporaryStudents));
    EXPECT_EQ(eng::StoredSettings::GetInt(PlayerData::MapKey(PlayerData::MapValue::CurStudentCount)),
              static_cast<int>(c.students + c.temporary));
  }
}

TEST_F(PopulationTest, TheOpeningStoresTheListsItStartsWithBesideTheirCount) {
  struct Case {
    const char* what;
    std::function<void()> before;  // what happens before the school opens
    size_t enrolled;
    std::vector<std::string> students;  // the enrolled ones' ids; empty: whichever are listed
    std::vector<std::string> temporary;
  };
  // The first case starts from a count of 9 that does not fit its list. After the opening the
  // unknown id is gone from the stored text too, and the count is 2 + 1 = 3. In the second case
  // the students are already enrolled and must be stored, not replaced by a restore.
  const Case cases[] = {
      {"a later start restores the saved lists",
       [this] {
         Serialization<StudentData> saved;
         for (const char* id : {"xueyuannan1_1", "nobody_9", "xueyuannv3_0"}) saved.Data.push_back(StudentData(id));
         StoreList(PlayerData::MapValue::StudentData, ToJson(saved));
         StoreList(PlayerData::MapValue::TemporaryData, Records(1, "xueyuannan3_1"));
         manager->SetCurStudentCount(9);  // a count stored apart from its list by an older version
         eng::StoredSettings::SetInt(StoredKeys::Guide, 1);
       },
       2,
       {"xueyuannan1_1", "xueyuannv3_0"},
       {"xueyuannan3_1"}},
      {"the end of the main tutorial keeps the students it enrolled",
       [this] {
         for (int i = 0; i < 2; ++i) manager->RegistrComplete(Make(0, State::DoRegistr));
         EXPECT_TRUE(StoredIds(PlayerData::MapValue::StudentData).empty()) << "nothing is saved before the opening";
       },
       2,
       {},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // This runs after the reset, so what it stores or enrols is still there when the school opens.
    c.before();
    manager->Begin();
    ASSERT_EQ(manager->Students.size(), c.enrolled);
    const std::vector<std::string> students = c.students.empty() ? ListedIds(manager->Students) : c.students;
    EXPECT_EQ(ListedIds(manager->Students), students);
    EXPECT_EQ(StoredIds(PlayerData::MapValue::StudentData), students);
    EXPECT_EQ(StoredIds(PlayerData::MapValue::TemporaryData), c.temporary);
    EXPECT_EQ(eng::StoredSettings::GetInt(PlayerData::MapKey(PlayerData::MapValue::CurStudentCount)),
              static_cast<int>(manager->Students.size() + c.temporary.size()));
    // Opening again finds students in the list, and reading the saved ones once more would double
    // them.
    manager->Begin();
    EXPECT_EQ(manager->Students.size(), c.enrolled) << "a second opening restores nobody over them";
  }
}

TEST_F(PopulationTest, ASceneUnloadSavesEveryEnrolledStudentFromItsRecordButNotARegistrant) {
  std::vector<Student*> enrolled = Enrol(4);
  // The value is changed on the student after its entry was made, so it reaches the saved text
  // only if the entry's record sees the change.
  enrolled[2]->data.Gain = 42;
  // The registrant stands in the world but in neither list. Saving by a search for student objects
  // would give 5 records instead of 4.
  Student* registrant = Make(0, State::Registr_QueueUp);
  (void)registrant;
  Student* temp = Make(0, State::Go2Idle);
  manager->TemporaryStudents.push_back({eng::Ref<Student>(temp), temp->Record()});
  manager->Begin();
  // The students go first, as when the scene is torn down, then the manager.
  for (Student* s : enrolled) eng::GameObject::Destroy(&s->gameObject());
  // The step lets the students go before the manager is destroyed, so the manager has only the
  // records left to save from.
  world->Step(1.0 / 30);
  eng::GameObject::Destroy(&manager->gameObject());
  world->Step(1.0 / 30);
  auto saved = FromJson<Serialization<StudentData>>(
      eng::StoredSettings::GetString(PlayerData::MapKey(PlayerData::MapValue::StudentData)), "test");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Data.size(), 4u);
  EXPECT_FLOAT_EQ(saved->Data[2].Gain, 42);
  auto temporary = FromJson<Serialization<StudentData>>(
      eng::StoredSettings::GetString(PlayerData::MapKey(PlayerData::MapValue::TemporaryData)), "test");
  ASSERT_TRUE(temporary);
  EXPECT_EQ(temporary->Data.size(), 1u);
}

}  // namespace
}  // namespace GF::facilitytest
