// The framework's configuration component: loads a configuration text file of the package
// ("Assets/GameMain/Configs/DefaultConfig.txt") on a later frame and reports through the event
// component. Rows are "<unread>\tName\tValue"; "#" lines and empty lines are skipped.
#pragma once
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace GF {

class EventComponent;

struct LoadConfigSuccessEventArgs {
  std::string configName;
  std::string configAssetName;
  std::any userData;
};
struct LoadConfigFailureEventArgs {
  std::string configName;
  std::string configAssetName;
  std::string errorMessage;  // names the file and, for a malformed row, its line
  std::any userData;
};

class ConfigComponent : public eng::Component {
 public:
  void SetEventComponent(EventComponent* events);

  void LoadConfig(const std::string& configName, const std::string& configAssetName, std::any userData = {});

  bool HasConfig(const std::string& name) const { return values_.count(name) > 0; }
  std::optional<std::string> GetString(const std::string& name) const;

  // Parses the text into name -> value; on a malformed row returns false with "line N: why".
  static bool Parse(const std::string& text, std::map<std::string, std::string>& out, std::string& error);
  // "Assets/GameMain/Configs/X.txt" -> "Configs/X.txt" below the package folder.
  static std::string ContentPathOf(const std::string& assetName);

 protected:
  void Update() override;

 private:
  struct Request {
    std::string name, asset;
    std::any userData;
    int64_t frame;  // answered from the next frame on
  };
  eng::Ref<EventComponent> events_;
  std::vector<Request> pending_;
  std::map<std::string, std::string> values_;
};

}  // namespace GF
