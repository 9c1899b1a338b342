// The hooks of GameManager the student calls: the population lists, the registration hand-off
// and the graduation mask.
#include <algorithm>

#include "engine/core/game_object.hpp"
#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/state/game_manager.hpp"
#include "simulation/students/student.hpp"

namespace GF {

GameManager::PopulationEntry* GameManager::FindIn(std::vector<PopulationEntry>& list, const Student* student) {
  for (PopulationEntry& e : list)
    if (e.student.Get() == student) return &e;
  return nullptr;
}

void GameManager::AddNpcs(Student* student) {
  if (!student || FindIn(Npcs, student)) return;
  Npcs.push_back({eng::Ref<Student>(student), student->Record()});
}

void GameManager::CheckCanRegistration(Student* student) {
  if (!student) return;
  if (fakeStudentCount >= MaxStudentCount()) {
    student->ChangeState(State::Npc);
    return;
  }
  std::erase_if(Npcs, [&](const PopulationEntry& e) { return e.student.Get() == student; });
  fakeStudentCount += 1;
  student->ChangeState(State::Go2Registr);
}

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

}  // namespace GF
