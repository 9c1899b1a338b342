// A row of "Localization/Localization.json": a text key with its Chinese and English text.
#pragma once
#include <string>

#include "data/store/json_record.hpp"

namespace GF {

struct LocalizationData {
  std::string Key;
  std::string Chinese;
  std::string English;

  GF_JSON_FIELDS(Key, Chinese, English)
};

}  // namespace GF
