// A row of "GameData/ToastData.json": the speech-bubble texts for one bubble key, and the
// chance that the bubble shows at all.
#pragma once
#include <string>
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

struct ToastData {
  int Id = 0;               // bubble key
  float Probability = 0;    // 0 to 1
  std::vector<std::string> Msg;  // localisation keys

  // A random one of Msg, localised; empty when the chance says no or there is nothing to say.
  std::string GetMsg() const;

  GF_JSON_FIELDS(Id, Probability, Msg)
};

}  // namespace GF
