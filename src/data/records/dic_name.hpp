// "GameData/DicName.json": the family names and given names staff names are made from.
#pragma once
#include <string>
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

struct DicName {
  std::vector<std::string> FirstName;   // family names
  std::vector<std::string> MaleName;
  std::vector<std::string> FamaleName;

  // Uniform draws; empty text when the list is empty.
  std::string GetFirstName() const;
  // sex 1 draws from MaleName, anything else from FamaleName.
  std::string GetLastName(int sex) const;

  GF_JSON_FIELDS(FirstName, MaleName, FamaleName)
};

}  // namespace GF
