/*
 * Runs the life of one campus piece. InitData finds its row by object name, restores the stored
 * level and shows that level's model; LinkData then registers the piece with its partners, and
 * LevelUp and OnFocus change it during play. Models are used up from the front: the current one is
 * child 0 and those of higher levels wait behind it, inactive. GUID is the settings key of the
 * level, the base of the staff key, and the address by which staff messages reach the piece.
 */
#include "simulation/campus/equipment.hpp"

#include <algorithm>

#include "data/records/data_manager.hpp"
#include "data/store/stored_keys.hpp"
#include "data/store/stored_values.hpp"
#include "data/tables/dr_equipment.hpp"
#include "data/util/my_debug.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/core/tween.hpp"
#include "engine/platform/stored_settings.hpp"
#include "engine/render/particle_system_marker.hpp"
#include "engine/render/render_tweens.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_marker.hpp"
#include "framework/media/asset_manager.hpp"
#include "simulation/campus/building.hpp"
#include "simulation/campus/campus_tables.hpp"
#include "simulation/campus/focus_materials.hpp"
#include "simulation/campus/map.hpp"
#include "simulation/campus/vehicle_body.hpp"
#include "simulation/staff/staff.hpp"
#include "simulation/staff/staff_data.hpp"
#include "simulation/state/game_manager.hpp"

namespace GF {

namespace {
const PropertyData kNoProperties;

// A template of a bundle made into an object at the root of the active scene; null (logged) when
// the bundle or the asset is missing.
eng::GameObject* InstantiateAsset(const std::string& bundle, const std::string& asset) {
  std::optional<eng::Template> t = AssetManager::Instance().LoadAsset<eng::Template>(bundle, asset);
  if (!t) {
    MyDebug::LogError("asset '" + asset + "' of bundle '" + bundle + "' not found");
    return nullptr;
  }
  return eng::Instantiate(*t);
}
}  // namespace

void Equipment::ReadFields(const eng::Json& j) { noStaffRef_ = ReadObjectRef(j, "objNoStaff"); }

int Equipment::MaxLevel() const { return Data ? static_cast<int>(Data->LevelProperty().Propertys.size()) : 0; }

bool Equipment::InitData(Building& building, const DefaultEquipmentData& entry) {
  m_Building = &building;
  m_DefaultEquipmentData = entry;
  Index = entry.Index;
  // Resolved before any staff is loaded, because LoadNoStaffPlane makes a new marker when this
  // reference is empty.
  if (!objNoStaff) objNoStaff = ResolveObjectRef(*this, noStaffRef_, "objNoStaff");
  const std::string& name = gameObject().Name();
  Data = FindRowByName<DREquipment>(name);
  if (!Data) {
    MyDebug::LogError("找不到" + name + "的数据");
    return false;
  }
  GUID = StoredKeys::EquipmentGuid(Data->Name(), Index);
  Level = eng::StoredSettings::GetInt(GUID, entry.Level);
  const int max = MaxLevel();
  eng::Transform& t = transform();
  // A level needs both a property entry and a child object, so the smaller count is the limit: a
  // stored 7 with 5 entries and 4 children becomes 4.
  if (Level < 0 || Level > max || Level > t.ChildCount()) {
    // Kept as stored; only this run uses the clamped level.
    const int clamped = std::clamp(Level, 0, std::min(max, t.ChildCount()));
    MyDebug::LogError("stored level " + std::to_string(Level) + " under '" + GUID + "' is out of 0.." +
                      std::to_string(max) + "; level " + std::to_string(clamped) + " is used");
    Level = clamped;
  }
  for (eng::Transform* child : t.Children()) child->gameObject().SetActive(false);
  // Models below the current level are dropped so that the current one becomes child 0: at level 3
  // of 5, two are destroyed and the third moves to the front, with levels 4 and 5 behind it. Level
  // 0 keeps the first model inactive as a preview.
  if (Level >= 1) {
    // At once: a deferred destroy would leave the old model at index 0 until the frame ends.
    for (int i = 0; i < Level - 1; ++i) eng::GameObject::DestroyImmediate(&t.GetChild(0)->gameObject());
    ObjCur = &t.GetChild(0)->gameObject();
    ObjCur->SetActive(true);
  } else {
    ObjCur = t.ChildCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
  }
  IsMaxLevel = Level == max;
  if (Level > 0 && Data->StaffId() != "0") {
    if (eng::StoredSettings::HasKey(StoredKeys::EquipmentStaff(GUID)))
      LoadStaff();
    else
      LoadNoStaffPlane();
  }
  CollectRenderers();
  return true;
}

void Equipment::CollectRenderers() {
  renderers.clear();
  // Inactive parts too, so the hidden level-1 preview takes the green material when focused.
  if (eng::GameObject* cur = ObjCur.Get())
    for (eng::Renderer* r : cur->GetComponentsInChildren<eng::Renderer>(true)) renderers.emplace_back(r);
}

// The piece adds itself to its partners' lists, so its values count in their totals, not theirs in
// its own unless their rows name it too. InteractOne asks for the partner with the same Index,
// InteractAll for the pieces of a name. InitData must have set Data and m_Building first.
void Equipment::LinkData() {
  Building* b = m_Building.Get();
  if (!Data || !b) return;
  if (!Data->InteractOne().empty())
    if (Equipment* partner = b->GetEquipment(Data->InteractOne(), Index)) partner->SetLinkData(*this);
  for (const std::string& name : Data->InteractAll())
    if (!name.empty())
      for (Equipment* e : b->GetEquipments(name)) e->SetLinkData(*this);
  if (!Data->Dependency().empty()) DependencyEquipment = b->GetEquipment(Data->Dependency(), Index);
}

// A repeated link is dropped, since GetCurPropertyWithLink would otherwise add that piece's values
// twice.
void Equipment::SetLinkData(Equipment& other) {
  for (const eng::Ref<Equipment>& e : m_LinkEquipments)
    if (e.Get() == &other) return;
  m_LinkEquipments.emplace_back(&other);
}

const PropertyData& Equipment::GetPropertyData() const {
  if (!Data || Level < 1 || Level > MaxLevel()) return kNoProperties;
  return Data->LevelProperty().Propertys[static_cast<size_t>(Level - 1)];
}

// Indexed by the current level, with no minus one: at level 0 Cost()[0] is the price of building,
// at level 2 Cost()[2] that of level 3.
int Equipment::GetCost() const {
  if (!Data || Level < 0 || Level >= static_cast<int>(Data->Cost().size())) return 0;
  return Data->Cost()[static_cast<size_t>(Level)];
}

int Equipment::GetProperty(int index, int level) const {
  if (!Data || level < 0 || level >= MaxLevel()) return 0;
  const PropertyLevelData* p = Data->LevelProperty().Propertys[static_cast<size_t>(level)].Find(index);
  return p ? p->Value : 0;
}

// The own part takes a single entry for the index, while a linked piece adds each matching entry:
// own 10 and a linked piece with 3 and 2 give 15. Links of linked pieces are not followed.
int Equipment::GetCurPropertyWithLink(int index) const {
  int sum = Level >= 1 ? GetProperty(index, Level - 1) : 0;
  for (const eng::Ref<Equipment>& ref : m_LinkEquipments) {
    const Equipment* e = ref.Get();
    if (!e || e->Level < 1) continue;
    for (const PropertyLevelData& p : e->GetPropertyData().LevelDatas)
      if (p.Index == index) sum += p.Value;
  }
  return sum;
}

std::vector<std::string> Equipment::ListNotificationInterests() { return {MSG::RecruitStaff, MSG::ChangeStaff}; }

// The message body is the GUID of the piece meant; a piece not yet set up has an empty GUID and
// ignores it. PlaceStaff reads the staff record from the store, so the sender must write the new
// record before sending.
void Equipment::HandleNotification(const MVC::INotification& n) {
  const std::string* guid = n.BodyIf<std::string>();
  if (!guid || GUID.empty() || *guid != GUID) return;
  if (n.Name() == MSG::RecruitStaff) {
    LoadStaff();
    SendNotification(MSG::BuildEquipment);
    if (eng::GameObject* marker = objNoStaff.Get()) marker->SetActive(false);
  } else if (n.Name() == MSG::ChangeStaff) {
    ChangeStaff();
  }
}

// Each failure shows the marker and returns before Staff and objStaff are assigned, so a failed
// attempt leaves both fields as they were.
GF::Staff* Equipment::PlaceStaff(bool changeScale) {
  const std::string key = StoredKeys::EquipmentStaff(GUID);
  std::optional<StaffData> data = StoredJson::Read<StaffData>(key);
  if (!data) {
    MyDebug::LogError("'" + key + "' holds no readable staff record; the stored text is kept");
    LoadNoStaffPlane();
    return nullptr;
  }
  eng::GameObject* go = InstantiateAsset("character", data->ObjName);
  if (!go) {
    LoadNoStaffPlane();
    return nullptr;
  }
  GF::Staff* staff = go->GetComponent<GF::Staff>();
  if (!staff) {
    MyDebug::LogError("character '" + data->ObjName + "' has no Staff component");
    eng::GameObject::Destroy(go);
    LoadNoStaffPlane();
    return nullptr;
  }
  go->transform().SetParent(&transform(), !changeScale);
  go->transform().SetLocalPosition(Data->StaffPos());
  go->transform().SetLocalEulerAngles(Data->StaffRotate());
  if (changeScale) go->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  Staff = staff;
  objStaff = go;
  staff->InitData(*data, Data->DefaultAnim());
  return staff;
}

// InitData also comes through here for a stored record, so StaffAction fires at set-up as well as
// on hiring, but only when an actor was placed.
void Equipment::LoadStaff() {
  if (!Data) return;
  if (!PlaceStaff(false)) return;
  StaffAction.Invoke();
  SendNotification(MSG::UpdateTaskMsg);
}

void Equipment::ChangeStaff() {
  if (!Data) return;
  if (GF::Staff* old = Staff.Get()) {
    if (Map* map = Map::Instance)
      std::erase_if(map->Staffs, [old](const eng::Ref<GF::Staff>& s) { return s.Get() == old; });
    DataManager::Instance().RemoveNpcName(old->SD.Name);
    old->transform().SetLocalScale({0, 0, 0});
    old->Retire();
  }
  // Cleared before placing, so that a failed PlaceStaff leaves the piece without staff instead of
  // pointing at the retired actor.
  Staff.Reset();
  objStaff.Reset();
  if (PlaceStaff(true)) StaffAction.Invoke();
}

void Equipment::LoadNoStaffPlane() {
  if (eng::GameObject* marker = objNoStaff.Get()) {
    marker->SetActive(true);
    return;
  }
  eng::GameObject* marker = InstantiateAsset("other", "noStaff");
  if (!marker) return;
  eng::Transform& t = marker->transform();
  t.SetParent(&transform(), false);
  t.SetLocalScale({75, 75, 75});
  t.SetLocalPosition({0, 10, 0});
  t.SetEulerAngles({-90, -35, 0});
  objNoStaff = marker;
  // Both tweens take their end values from the pose set above, so they must come after it: the
  // height swings between 10 and 7.5.
  eng::Tweens::LocalMoveY(t, t.LocalPosition().y - 2.5f, 1).SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutQuad);
  eng::Tweens::LocalRotate(t, t.LocalEulerAngles() + eng::Vec3{0, -10, 0}, 0.5f)
      .SetLoops(-1, eng::LoopType::Yoyo)
      .SetEase(eng::Ease::Linear);
}

// The body with the lowest BodyOrder wins and a tie keeps the first one found; without a body
// object the piece's own position serves.
eng::Vec3 Equipment::SmokePosition() const {
  const VehicleBody* best = nullptr;
  for (const auto& c : gameObject().Components())
    if (const auto* body = dynamic_cast<const VehicleBody*>(c.get()))
      if (!best || body->BodyOrder() < best->BodyOrder()) best = body;
  if (best)
    if (eng::GameObject* go = best->BodyObject()) return go->transform().Position();
  return transform().Position();
}

// The order matters because the steps read Level: the first callback, the marker test and the
// price see the old level, the second focus and the stored value the new one. LevelUpCallback
// comes last, once the level is stored and IsMaxLevel is up to date.
void Equipment::LevelUp() {
  if (!Data) return;
  if (IsMaxLevel || Level >= MaxLevel()) {
    MyDebug::LogError(GUID + " is at its maximum level " + std::to_string(Level) + "; nothing to buy");
    return;
  }
  LevelUpBrforeCallback.Invoke();
  if (Level == 0 && Data->StaffId() != "0") LoadNoStaffPlane();
  SendNotification(MSG::AddExp, 1);
  // Ends the highlight while the old model still exists, which stops the tweens on its materials
  // before its renderers are destroyed.
  OnFocus(false);
  if (eng::GameObject* smoke = InstantiateAsset("effect", "smoke")) {
    smoke->transform().SetPosition(SmokePosition());
    eng::GameObject::Destroy(smoke, kSmokeSeconds);
  }
  eng::Transform& t = transform();
  // At level 0 child 0 is already the model to build, so nothing is destroyed. Later, removing the
  // old model at once moves the next one to index 0.
  if (Level > 0)
    if (eng::GameObject* cur = ObjCur.Get()) eng::GameObject::DestroyImmediate(cur);
  ObjCur = t.ChildCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
  if (eng::GameObject* cur = ObjCur.Get()) cur->SetActive(true);
  CollectRenderers();
  if (GameManager::Instance)
    GameManager::Instance->UseMoney(static_cast<float>(GetCost()));
  else
    MyDebug::LogError("no GameManager to pay " + GUID);
  const bool wasUnbuilt = Level == 0;
  Level += 1;
  if (wasUnbuilt) SendNotification(MSG::BuildEquipment);
  OnFocus(true);
  eng::StoredSettings::SetInt(GUID, Level);
  SendNotification(MSG::UpdateTaskMsg);
  IsMaxLevel = Level == MaxLevel();
  LevelUpCallback.Invoke();
}

void Equipment::OnFocus(bool isFocus) {
  if (!Data) return;
  if (Level == 0)
    if (eng::GameObject* cur = ObjCur.Get()) cur->SetActive(isFocus);
  for (const eng::Ref<eng::Renderer>& ref : renderers) {
    eng::Renderer* r = ref.Get();
    if (!r) continue;
    eng::GameObject& go = r->gameObject();
    if (go.GetComponent<eng::ParticleSystemMarker>() || go.GetComponent<eng::TrailMarker>() ||
        go.GetComponent<eng::SpriteRenderer>() || IsShadowName(go.Name()))
      continue;
    eng::Material& m = r->material();
    // The pulses loop without end and are tied to this material, so the running one is stopped
    // before each change. Otherwise repeated focusing would stack pulses, and a part back in its
    // normal material would go on pulsing.
    eng::Tweens::Kill(&m);
    const FocusMaterials mats = FocusMaterialsFor(go.Name());
    // At the maximum level parts keep their normal materials even when focused.
    if (IsMaxLevel || !isFocus) {
      r->SetMaterial(mats.normal);
    } else if (Level >= 1) {
      r->SetMaterial(mats.fade);
      m.SetColor(eng::Color{1, 1, 1, 0.5f});
      eng::RenderTweens::Emission(m, eng::Color{0.5f, 0.5f, 0.5f, 1}, 1)
          .SetLoops(-1, eng::LoopType::Yoyo)
          .SetEase(eng::Ease::Linear)
          .SetUpdate(true);
    } else {
      r->SetMaterial("Green");
      eng::RenderTweens::Float(m, eng::Renderer::kAlphaRange, 0.5f, 1)
          .SetLoops(-1, eng::LoopType::Yoyo)
          .SetEase(eng::Ease::Linear)
          .SetUpdate(true);
    }
  }
}

}  // namespace GF
