// A label that shows the localised text of its key, and refreshes when the language changes.
// An empty key leaves the text the template gave it.
#pragma once
#include <string>

#include "engine/ui/text.hpp"

namespace GF {

class LocalizationText : public eng::Text {
 public:
  // The label's own fields plus "key".
  void ReadFields(const eng::Json& j);

  const std::string& Key() const { return key_; }
  // Stores the key and shows its text at once.
  void SetKey(std::string key);
  void Refresh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string key_;
  bool listening_ = false;
};

// Makes "LocalizationText" available to scene and window templates.
void RegisterLocalizationComponents();

}  // namespace GF
