/*
 * Passes a value through staff buffs one after another, so each buff acts on the result of the one
 * before and percentages compound.
 */
#include "simulation/staff/buff_chain.hpp"

#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/staff.hpp"

namespace GF {

float BuffChain(const std::vector<eng::Ref<Equipment>>& pieces, int buffId, float value, bool isAdd) {
  // Unstaffed pieces are skipped. Two staff with 10 percent each shrink 10 to 9 and then 8.1, not
  // 8.
  for (const eng::Ref<Equipment>& ref : pieces)
    if (const Equipment* e = ref.Get())
      if (const Staff* s = e->Staff.Get()) value = s->UseBuff(buffId, value, isAdd);
  return value;
}

float BuffChain(const Building& building, int buffId, float value, bool isAdd) {
  return BuffChain(building.Equipments, buffId, value, isAdd);
}

float BuffChain(float value, int buffId, bool isAdd, const Staff* staff) {
  return staff ? staff->UseBuff(buffId, value, isAdd) : value;
}

float ServiceValue(const Equipment& piece, int propertyIndex, int buffId, bool isAdd) {
  const float v = static_cast<float>(piece.GetCurPropertyWithLink(propertyIndex));
  // A piece without a building keeps its linked value unbuffed.
  const Building* b = piece.m_Building.Get();
  return b ? BuffChain(*b, buffId, v, isAdd) : v;
}

}  // namespace GF
