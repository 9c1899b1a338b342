/*
 * Finds the ground's table row for the map being played and turns it into a time, gain or speed: a
 * property of the station's equipment, passed through the buffs of the staff in the row's scope. A
 * missing row, missing equipment or a value without a property gives 0.
 */
#include "grounds/common/ground.hpp"

#include "framework/startup/client.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/equipment.hpp"
#include "simulation/staff/buff_chain.hpp"
#include "simulation/students/student.hpp"

namespace GF {

// MapIndex counts from 0 and the table's maps from 1, so index 0 finds a map 1 row.
const GroundRow* Ground::Row() const { return FindGround(desc.facility, MapIndex() + 1); }

const GroundRow* GroundStation::Row() const {
  const Facility* f = facility.Get();
  return f ? FindGround(f->desc.facility, f->MapIndex() + 1) : nullptr;
}

float GroundStation::Value(const GroundValue& v, bool isAdd) const {
  if (!data || !v.FromProperty()) return 0;
  const float base = static_cast<float>(data->GetCurPropertyWithLink(v.property));
  if (v.buff == GroundValue::kNone) return base;
  switch (v.scope) {
    case BuffScope::BuildingChain: {
      const Building* b = data->m_Building.Get();
      return b ? BuffChain(*b, v.buff, base, isAdd) : base;
    }
    case BuffScope::OwnStaff:
      return BuffChain(base, v.buff, isAdd, GetStaff());
    case BuffScope::RoadCoach:
      return BuffChain(base, v.buff, isAdd, RoadCoach());
    case BuffScope::None:
      return base;
  }
  return base;
}

float GroundStation::GetTime(const Student&) const {
  const GroundRow* r = Row();
  return r ? Value(r->time, false) : 0;
}
float GroundStation::GetGain(const Student&) const {
  const GroundRow* r = Row();
  return r ? Value(r->gain, true) : 0;
}
float GroundStation::GetSpeed(const Student&) const {
  const GroundRow* r = Row();
  return r ? Value(r->skill, true) : 0;
}

void GroundStation::AddSkill(Student& student) {
  const GroundRow* r = Row();
  if (!r || !r->field) return;
  float& field = student.data.*(r->field);
  const float old = field;
  field += GetSpeed(student);
  // The bar nears 1 without reaching it: a skill of 80 that grows by 40 moves it from 80/160 = 0.5
  // to 120/200 = 0.6.
  if (student.emoji && r->bar) (student.emoji->*(r->bar))(old / (old + 80), field / (field + 80), 1);
}

}  // namespace GF
