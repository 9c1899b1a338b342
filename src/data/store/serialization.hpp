// The wrapper every stored list and every list file is written in: {"Data":[...]}.
#pragma once
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

template <class T>
struct Serialization {
  std::vector<T> Data;

  Serialization() = default;
  explicit Serialization(std::vector<T> data) : Data(std::move(data)) {}
  std::vector<T>& ToList() { return Data; }
  const std::vector<T>& ToList() const { return Data; }

  GF_JSON_FIELDS(Data)
};

}  // namespace GF
