/*
 * Keeps a label's text in step with the current language. Awake subscribes Refresh under the
 * label's own address and then fills the text once; OnDestroy withdraws the subscription before
 * the base class cleans up.
 */
#include "data/text/localization_text.hpp"

#include "data/text/localization.hpp"
#include "data/text/localization_event.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/template.hpp"

namespace GF {

void LocalizationText::ReadFields(const eng::Json& j) {
  eng::Text::ReadFields(j);
  key_ = eng::ReadString(j, "key", key_);
}

void LocalizationText::SetKey(std::string key) {
  key_ = std::move(key);
  Refresh();
}

void LocalizationText::Refresh() {
  if (key_.empty()) return;
  text = Localization::GetValue(key_);
}

void LocalizationText::Awake() {
  eng::Text::Awake();
  // The callback captures a raw this, so the subscription must end before the label does.
  LocalizationEvent::AddListener(LocalizationEventType::ChangeLanguage, this, [this] { Refresh(); });
  listening_ = true;
  Refresh();
}

void LocalizationText::OnDestroy() {
  // RemoveListener takes off one entry per call, matching the one Awake added.
  if (listening_) LocalizationEvent::RemoveListener(LocalizationEventType::ChangeLanguage, this);
  listening_ = false;
  eng::Text::OnDestroy();
}

void RegisterLocalizationComponents() {
  eng::ComponentRegistry::Global().Register<LocalizationText>("LocalizationText");
}

}  // namespace GF
