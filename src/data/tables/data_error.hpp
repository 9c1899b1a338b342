// The error every table and cell parser raises; its text names what failed, and callers
// further up add the file, line and column.
#pragma once
#include <stdexcept>
#include <string>

namespace GF {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace GF
