// The staff buff chain every facility and station applies to its values: the value passes through
// the buffs of one id of each staffed piece in the given order. Times shrink (isAdd false);
// gains, skills, satiety and speeds grow (isAdd true).
#pragma once
#include <vector>

#include "engine/core/object.hpp"

namespace GF {

class Building;
class Equipment;
class Staff;

float BuffChain(const std::vector<eng::Ref<Equipment>>& pieces, int buffId, float value, bool isAdd);
// Over every piece of the building, in its equipment order.
float BuffChain(const Building& building, int buffId, float value, bool isAdd);
// Through one staff only (a serving desk's receptionist, a lectern's teacher); none: unchanged.
float BuffChain(float value, int buffId, bool isAdd, const Staff* staff);
// A piece's linked value (GetCurPropertyWithLink) through the chain of its building.
float ServiceValue(const Equipment& piece, int propertyIndex, int buffId, bool isAdd);

}  // namespace GF
