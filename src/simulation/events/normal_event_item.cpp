/*
 * Runs one event button as a cycle of delayed calls. Start loads the row and either brings back a
 * button that was out or schedules a try; Show rolls for it and ends in ShowEvent or another
 * ScheduleShow. Once the button is out no try is pending until the offer is answered, and the
 * slide back in schedules the next one. isShow marks the button as out and is stored on
 * destruction for the next Start.
 */
#include "simulation/events/normal_event_item.hpp"

#include "data/records/data_manager.hpp"
#include "data/store/player_data.hpp"
#include "data/store/stored_keys.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/field_readers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "framework/windows/ui_manager.hpp"
#include "simulation/events/offer_window.hpp"
#include "simulation/events/stored_counts.hpp"

namespace GF {

namespace {
constexpr const char* kTemporaryEvent = "4";
constexpr int kTemporaryCarsLimit = 2;
}  // namespace

void NormalEventItem::ReadFields(const eng::Json& j) { data.EventId = eng::ReadString(j, "EventId", data.EventId); }

std::string NormalEventItem::ShowKey() const {
  return StoredKeys::MapIndexFirstKey(PlayerData::CurrentMapIndex(), StoredKeys::NormalEventShow, data.EventId);
}

void NormalEventItem::SetParentActive(bool active) {
  if (eng::Transform* parent = transform().Parent()) parent->gameObject().SetActive(active);
}

void NormalEventItem::Start() {
  const NormalEventData* row = DataManager::Instance().GetNormalEventData(data.EventId);
  if (!row) {
    MyDebug::LogError("GameData/NormalEvent.json: no event '" + data.EventId + "' for the HUD button '" +
                      gameObject().Path() + "'; it stays hidden");
    SetParentActive(false);
    return;
  }
  data = *row;
  // Leaves before started_ is set, so a button that is not used neither listens for presses nor
  // writes a stored flag.
  if (!data.NeedShow) {
    SetParentActive(false);
    return;
  }
  started_ = true;
  if (eng::Button* button = GetComponent<eng::Button>()) {
    eng::Ref<NormalEventItem> self(this);
    button->onClick.AddListener([self] {
      if (NormalEventItem* s = self.GetLive()) s->Click();
    });
  }
  if (eng::Image* image = GetComponent<eng::Image>()) image->SetSprite({"eventicon", data.BtnIcon});
  // It was out when the HUD was destroyed, so it returns after 0.05 s without a new roll or limit
  // check.
  if (ReadStoredFlag(ShowKey()) == 1) {
    next_ = eng::DelayRealtime(kComeBack, [this] { ShowEvent(); }, eng::Ref<eng::Object>(this));
    return;
  }
  ScheduleShow();
  SetParentActive(false);
}

void NormalEventItem::ScheduleShow() {
  // Killing the pending call keeps at most one try waiting.
  next_.Kill();
  next_ = eng::DelayRealtime(data.EventIntervalTime, [this] { Show(); }, eng::Ref<eng::Object>(this));
}

void NormalEventItem::Show() {
  if (stopped_ || isShow) return;
  if (eng::StoredSettings::HasKey(StoredKeys::SpeedUpGuide) || DataManager::Instance().config.ShowAllAdsPosition) {
    // With a DailyLimit of 3, a stored count of 2 still allows a try and 3 ends them.
    if (ReadStoredCount(StoredKeys::DayKey(StoredKeys::NormalEvent, data.EventId)) >= data.DailyLimit) {
      stopped_ = true;  // held for the HUD's life, across midnight too
      return;
    }
    // A Probability of 0.3 passes about three rolls in ten; 1 passes every time.
    bool pass = eng::Random::Range(0.0f, 1.0f) <= data.Probability;
    // This one event also needs its stored count below 2, whatever the roll gave.
    if (data.EventId == kTemporaryEvent)
      pass = pass && ReadStoredCount(StoredKeys::MapIndexKey(StoredKeys::TemporaryCount)) < kTemporaryCarsLimit;
    if (pass) {
      ShowEvent();
      return;
    }
  }
  ScheduleShow();
}

void NormalEventItem::ShowEvent() {
  MyDebug::Log("显示事件:" + data.EventId);
  isShow = true;
  // The parent has to be active before the slide, or the button would move unseen.
  SetParentActive(true);
  if (eng::Transform* parent = transform().Parent()) parent->SetAsLastSibling();
  // Finishing an earlier slide first makes the relative step start from a resting place.
  slide_.Kill(true);
  slide_ = eng::Tweens::LocalMove(transform(), {-kSlide, 0, 0}, kSlideSeconds)
               .SetRelative()
               .SetEase(eng::Ease::Linear)
               .SetUpdate(true);
}

void NormalEventItem::Click() {
  if (!isShow || !UIManager::Instance || UIManager::Instance->IsOpen(EUITYPE::UIGetMoney)) return;
  eng::Ref<NormalEventItem> self(this);
  UIManager::Instance->OpenUI(EUITYPE::UIGetMoney, [self](UIBase* window) {
    NormalEventItem* item = self.GetLive();
    OfferWindow* offer = dynamic_cast<OfferWindow*>(window);
    if (!item || !offer) return;
    // The answer itself is ignored: taken or refused, the button slides back in.
    offer->InitData(item->data, [self](bool) {
      NormalEventItem* it = self.GetLive();
      if (!it || !it->isShow) return;
      // Cleared before the slide starts, so a press on the moving button does nothing.
      it->isShow = false;
      it->slide_.Kill(true);
      it->slide_ = eng::Tweens::LocalMove(it->transform(), {kSlide, 0, 0}, kSlideSeconds)
                       .SetRelative()
                       .SetEase(eng::Ease::Linear)
                       .SetUpdate(true)
                       .OnComplete([self] {
                         NormalEventItem* i = self.GetLive();
                         if (!i) return;
                         i->ScheduleShow();
                         // Hidden only at the end of the slide, so that the way back is seen.
                         i->SetParentActive(false);
                       });
    });
  });
}

void NormalEventItem::OnDestroy() {
  // Without started_, a button that never loaded its row would write 0 over the stored flag.
  if (started_) eng::StoredSettings::SetInt(ShowKey(), isShow ? 1 : 0);
}

}  // namespace GF
