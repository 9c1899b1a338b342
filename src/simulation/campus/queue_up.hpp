// One waiting place of a facility: the scene point a student stands on and the student holding
// it. A building's places are listed front first; a place whose student is gone is free.
#pragma once
#include "engine/core/object.hpp"

namespace eng {
class GameObject;
}

namespace GF {

class Student;

struct QueueUp {
  eng::Ref<eng::GameObject> QueueUpPoint;
  eng::Ref<Student> student;
};

}  // namespace GF
