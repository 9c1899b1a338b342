// The draws of the game-data records, all from the game's one seeded random source.
#include "data/records/dic_name.hpp"
#include "data/records/toast_data.hpp"
#include "data/text/localization.hpp"
#include "engine/core/random.hpp"

namespace GF {
namespace {

const std::string& Draw(const std::vector<std::string>& list) {
  static const std::string none;
  if (list.empty()) return none;
  return list[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(list.size())))];
}

}  // namespace

std::string ToastData::GetMsg() const {
  if (eng::Random::Value() > Probability || Msg.empty()) return {};
  return Localization::GetValue(Draw(Msg));
}

std::string DicName::GetFirstName() const { return Draw(FirstName); }

std::string DicName::GetLastName(int sex) const { return Draw(sex == 1 ? MaleName : FamaleName); }

}  // namespace GF
