// A row of "GameData/AdsParameter.json": the tuning numbers of one rewarded-video placement.
// What each parameter means is fixed by the code that reads that placement.
#pragma once
#include <string>

#include "data/store/json_record.hpp"

namespace GF {

struct AdsParameter {
  int Id = 0;  // the placement's AdsType value
  std::string Name;
  float Parameter1 = 0, Parameter2 = 0, Parameter3 = 0, Parameter4 = 0, Parameter5 = 0, Parameter6 = 0;
  float Parameter7 = 0, Parameter8 = 0, Parameter9 = 0, Parameter10 = 0, Parameter11 = 0, Parameter12 = 0;

  // Parameter1 to Parameter12 by number; 0 for any other number.
  float Parameter(int number) const;

  GF_JSON_FIELDS(Id, Name, Parameter1, Parameter2, Parameter3, Parameter4, Parameter5, Parameter6, Parameter7,
                 Parameter8, Parameter9, Parameter10, Parameter11, Parameter12)
};

inline float AdsParameter::Parameter(int number) const {
  const float values[] = {Parameter1, Parameter2, Parameter3, Parameter4,  Parameter5,  Parameter6,
                          Parameter7, Parameter8, Parameter9, Parameter10, Parameter11, Parameter12};
  return number >= 1 && number <= 12 ? values[number - 1] : 0.0f;
}

}  // namespace GF
