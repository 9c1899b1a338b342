// The service facilities on each shipped map (canteen and toilets; on map 2 also the shop with its
// clerk and the clinic with its doctors, some students ill), headless through the whole game
// with every building bought: students are sent to them and then choose by themselves. In every frame no counter place, seat,
// station or queue place is held twice; at the end the money earned is the students' pay-outs
// times the star bonus and the buildings' income additions agree with them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/store/stored_keys.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/nav/nav_agent.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/main_thread_queue.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/testing/fake_device.hpp"
#include "engine/testing/recording_attribution.hpp"
#include "framework/media/asset_manager.hpp"
#include "game/game_app.hpp"
#include "game/map_run_fixture.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/map_point.hpp"
#include "simulation/facilities/dining_hall.hpp"
#include "simulation/facilities/medical.hpp"
#include "simulation/facilities/shop.hpp"
#include "simulation/facilities/toilet.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"
#include "support/temp_folder.hpp"

namespace GF::test {
namespace {

// One play-through. The map index counts from zero, so 1 is the map the test names call Map2, and
// frame is the length of one frame in seconds.
struct RunCase {
  int map;
  int students;
  double seconds;
  double frame;
  float timeScale;
};

// SetUp prepares the run for the case's map before the test body starts, so the body only adds
// length, frame step and hook to options_ and then runs it.
class ServiceRun : public ::testing::TestWithParam<RunCase>, public MapRunFixture {
 protected:
  void SetUp() override { PrepareRun(GetParam().map); }
  void TearDown() override { FinishRun(); }
};

// Each holder once in a list of holders of one kind.
template <class Refs>
void ExpectHeldOnce(const Refs& holders, const std::string& what, std::string& fault) {
  // Students are compared by address, and references that are no longer live are skipped, so an
  // empty list passes. A failed insert means the student is already in the list. Only the first
  // fault is kept, since later ones often follow from it.
  std::set<const Student*> seen;
  for (const eng::Ref<Student>& r : holders)
    if (const Student* s = r.GetLive(); s && !seen.insert(s).second && fault.empty()) fault = what + " held twice";
}

// The frame hook gathers everything into locals it captures by reference, and the totals are
// judged after RunHeadless returns. The locals must therefore be declared before the run and
// outlive it.
TEST_P(ServiceRun, NothingIsHeldTwiceAndTheMoneyAgreesWithThePayOuts) {
  const RunCase c = GetParam();
  options_.seconds = c.seconds;
  options_.frameSeconds = c.frame;
  std::vector<eng::Ref<Student>> students;
  // Overwritten each frame with the student's running Gain, so one who is gone before the end
  // still counts with the last value seen.
  std::map<const Student*, float> gains;
  bool made = false;
  float startMoney = 0;
  int stars = -1;
  std::string fault;
  int served = 0, shopped = 0, cured = 0;
  std::set<std::string> reached;  // the states seen, for a failure's message
  float lastMoney = 0, minGain = 0;
  options_.onFrame = [&](eng::World& world) {
    // Frames before the map is up are passed over. Shop and Medical are left out of this test
    // because a map without them must still be played; they are checked where they are used.
    if (!Map::Instance || !GameManager::Instance || !MapPoint::Instance || !DiningHall::Instance || !Toilet::Instance) return;
    if (!made) {
      made = true;
      world.clock().timeScale = c.timeScale;
      // Enough money for all the purchases below. It is set back to zero afterwards, so their cost
      // stays out of the final difference. Starting from zero also keeps small pay-outs exact, as
      // a float near 1e7 can only hold whole numbers.
      GameManager::Instance->SetMoney(1e7f);
      for (const eng::Ref<Building>& b : Map::Instance->Buildings)
        if (b) b->Unlock();
      // Every piece built.
      for (const eng::Ref<Building>& b : Map::Instance->Buildings)
        if (b)
          for (const eng::Ref<Equipment>& e : b->Equipments)
            if (e && e->Level < 1) e->LevelUp();
      // The income steps would empty MinGain; the run compares the whole of it.
      for (const eng::Ref<Building>& b : Map::Instance->Buildings)
        if (b) b->StopCoroutine("RefreshMinGain");
      GameManager::Instance->SetMoney(0);
      startMoney = GameManager::Instance->Money();
      // Read after the purchases, because the money check at the end applies this one count to the
      // whole run.
      stars = GameManager::Instance->GetStarCount();
      for (int i = 0; i < c.students; ++i) {
        const char* id = i % 2 ? "xueyuannv1_1" : "xueyuannan1_1";
        // Repletion cycles through 0, 10, 20, 30 and 40, so the students do not all start equally
        // hungry.
        Student* s = MakeTestStudent(world, id, [i](StudentData& d) { d.Repletion = static_cast<float>(i % 5) * 10; });
        const bool services = Shop::Instance && Medical::Instance;
        if (services && i % 6 == 5) s->isIll = true;
        static constexpr State kSent[] = {State::Go2DiningHall, State::Go2Toilet, State::Go2DiningHall,
                                          State::Go2Toilet,     State::Go2Shop,   State::Go2Medical};
        // Without shop and clinic only the first four entries are used. With them, 30 students
        // split into 10 for the canteen, 10 for the toilets, 5 for the shop and 5 for the clinic.
        // The clinic's are those with i % 6 == 5, the same ones made ill above, so the two
        // conditions must change together.
        const State sent = kSent[static_cast<size_t>(i % (services ? 6 : 4))];
        s->ChangeState(sent);
        students.emplace_back(s);
      }
    }
    // A clerk on the cashier and a doctor on each desk (the pieces' first frames set their staff
    // from the stored records, so this is checked each frame).
    std::vector<Equipment*> staffed;
    // The data pointers may be null, which the loop below skips. It creates staff only where a
    // piece has none, so a filled post is left alone on later frames.
    if (Shop* shop = Shop::Instance; shop && shop->cashier) staffed.push_back(shop->cashier->data);
    if (Medical* clinic = Medical::Instance)
      for (const eng::Ref<Medical_Table>& d : clinic->tables) staffed.push_back(d->data);
    for (Equipment* e : staffed)
      if (e && !e->Staff) e->Staff = world.CreateObject("staff")->AddComponent<Staff>();
    // A change of stars during play would leave pay-outs with different bonuses, and the single
    // factor used at the end would no longer fit.
    EXPECT_EQ(GameManager::Instance->GetStarCount(), stars) << "the bonus stays the same";
    lastMoney = GameManager::Instance->Money();
    // Every pay-out lands in the income of the building that served (service or ground).
    minGain = 0;
    // Summed afresh each frame, so the value left after the run is that of the last frame.
    for (const eng::Ref<Building>& b : Map::Instance->Buildings)
      if (b) minGain += b->MinGain;
    for (const eng::Ref<Student>& r : students)
      if (const Student* s = r.GetLive()) gains[s] = s->data.Gain;
    // Nothing held twice, each kind of hold on its own.
    DiningHall& hall = *DiningHall::Instance;
    // Each kind of hold has its own list, filled only with students the facility's Holds accepts.
    // A student may appear in two lists, but twice in one list is a fault.
    std::vector<eng::Ref<Student>> places, seats, counter, stations;
    for (const QueueUp& q : hall.data->QueueUpData)
      if (hall.Holds(q.student)) places.push_back(q.student);
    if (DiningHall_Counter* ctr = hall.counter.Get()) {
      for (const auto& [o, s] : ctr->_dicStudent)
        if (hall.Holds(s)) counter.push_back(s);
      // The count may not exceed the number of places: with 4 places, a count of 5 is a fault.
      if (ctr->m_studentCount > static_cast<int>(ctr->_dicStudent.size())) fault = "counter over-counted";
    }
    for (const eng::Ref<DiningHall_Table>& t : hall.tables)
      for (const auto& [o, s] : t->_dicStudent)
        if (hall.Holds(s)) seats.push_back(s);
    Toilet& toilet = *Toilet::Instance;
    std::vector<eng::Ref<Student>> men, women;
    for (const QueueUp& q : toilet.data->QueueUpData)
      if (toilet.Holds(q.student)) men.push_back(q.student);
    for (const QueueUp& q : toilet.WomanQueueUpData)
      if (toilet.Holds(q.student)) women.push_back(q.student);
    for (const eng::Ref<FacilityStation>& st : toilet.stations)
      if (st->data && st->data->IsWork && toilet.Holds(st->current)) stations.push_back(st->current);
    if (Shop* shop = Shop::Instance) {
      std::vector<eng::Ref<Student>> browsing, paying, shelves;
      for (const QueueUp& q : shop->data->QueueUpData)
        if (shop->Holds(q.student)) browsing.push_back(q.student);
      for (const QueueUp& q : shop->PayQueueUp)
        if (shop->Holds(q.student)) paying.push_back(q.student);
      for (const eng::Ref<FacilityStation>& st : shop->stations)
        if (st->data && st->data->IsWork && shop->Holds(st->current)) shelves.push_back(st->current);
      ExpectHeldOnce(browsing, "a browsing place", fault);
      ExpectHeldOnce(paying, "a paying place", fault);
      ExpectHeldOnce(shelves, "a shelf or the cashier", fault);
    }
    // Bench, bed and desk are checked apart, so a student at a desk who also has a bed reserved is
    // no fault. In the loop over the chairs, c is a chair and hides the run case.
    if (Medical* clinic = Medical::Instance) {
      std::vector<eng::Ref<Student>> benchSeats, reserved, desks;
      for (const eng::Ref<Medical_Chair>& c : clinic->chairs)
        for (const auto& [o, h] : c->_dicStudent)
          if (clinic->Holds(h)) benchSeats.push_back(h);
      for (const auto& [b, h] : clinic->_dicBeds)
        if (clinic->Holds(h)) reserved.push_back(h);
      for (const eng::Ref<Medical_Table>& d : clinic->tables)
        if (d->data && d->data->IsWork && clinic->Holds(d->current)) desks.push_back(d->current);
      ExpectHeldOnce(benchSeats, "a bench seat", fault);
      ExpectHeldOnce(reserved, "a bed", fault);
      ExpectHeldOnce(desks, "a desk", fault);
    }
    ExpectHeldOnce(places, "a canteen queue place", fault);
    ExpectHeldOnce(counter, "a counter place", fault);
    ExpectHeldOnce(seats, "a seat", fault);
    ExpectHeldOnce(men, "a men's place", fault);
    ExpectHeldOnce(women, "a women's place", fault);
    ExpectHeldOnce(stations, "a toilet station or basin", fault);
    // These counters add one for each frame a student is seen in a completed state, not one for
    // each visit, so the end of the test asks only that they are above zero.
    for (const eng::Ref<Student>& r : students)
      if (const Student* s = r.GetLive()) {
        reached.insert(std::string(RowOf(s->curState).name));
        if (s->curState == State::DiningHallComplete || s->curState == State::ToiletComplete) ++served;
        if (s->curState == State::ShopComplete) ++shopped;
        if (s->curState == State::MedicalComplete) ++cured;
      }
  };
  // Clears the tables held by the shared manager, so that this run does not start with those of an
  // earlier case.
  DataTableManager::Instance().DestroyAllDataTables();
  eng::LogCapture log;
  GameAppResult result = RunHeadless(options_);
  EXPECT_EQ(result.exitCode, GameAppResult::kOk);
  // Stops here if the setup never ran, since stars would still be -1 and the sums below would mean
  // nothing.
  ASSERT_TRUE(made) << "no map with its canteen and toilets was loaded";
  EXPECT_EQ(fault, "");
  EXPECT_GT(served, 0);
  if (c.map == 1) {
    std::string states;
    for (const std::string& r : reached) states += r + " ";
    EXPECT_GT(shopped, 0) << states;
    EXPECT_GT(cured, 0) << states;
  }
  EXPECT_EQ(log.Count("no path"), 0u);
  double paid = 0;
  for (const auto& [s, g] : gains) paid += g;
  EXPECT_GT(paid, 0);
  // Below two stars there is no bonus; from two on each star counts 0.15, so 2 stars give 1.3 and
  // 3 give 1.45.
  const double bonus = stars < 2 ? 1.0 : 1.0 + 0.15 * stars;
  // The tolerance grows with the sum to absorb float rounding: for 1000 paid it is 1.5.
  EXPECT_NEAR(lastMoney - startMoney, paid * bonus, 1e-3 * paid + 0.5);
  // The buildings' income is compared with the plain pay-outs, without the star bonus.
  EXPECT_NEAR(minGain, paid, 1e-3 * paid + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Maps, ServiceRun,
                         ::testing::Values(RunCase{0, 30, 300, 1.0 / 30, 1}, RunCase{1, 30, 300, 1.0 / 30, 1},
                                           RunCase{2, 30, 300, 1.0 / 30, 1}, RunCase{1, 60, 1800, 1.0 / 3, 2}),
                         [](const auto& info) {
                           // Test names must be unique and map index 1 is used twice, so its run
                           // with frames of a third of a second becomes Map2CoarseFrames.
                           return "Map" + std::to_string(info.param.map + 1) + (info.param.frame > 0.1 ? "CoarseFrames" : "");
                         });

}  // namespace
}  // namespace GF::test
