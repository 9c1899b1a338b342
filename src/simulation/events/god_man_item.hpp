// The drifting HUD tip of the god of wealth: it zigzags up the screen from edge to edge in real
// time and, when tapped, moves the camera to the visitor and opens its offer half a second later.
#pragma once
#include "engine/core/component.hpp"
#include "engine/core/delayed_calls.hpp"
#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/object_ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/tween.hpp"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace GF {

class GodManItem : public eng::Component {
 public:
  static constexpr float kLegSeconds = 5;
  static constexpr float kBeyondEdge = 100;
  static constexpr double kOfferDelay = 0.5;

  static inline GodManItem* Instance = nullptr;
  static void ResetInstance() { Instance = nullptr; }

  eng::Vec3 m_originPos;
  bool m_isRight = true;
  // The layout starts the drift itself when this is set.
  bool doActionOnStart = false;

  eng::Transform* transOrigin() const;
  eng::Transform* transLeft() const;
  eng::Transform* transRight() const;
  eng::Transform* transTop() const;

  // Starts the drift, only with Config.GodManTips.
  void DoAction();
  void OnClick();
  void Close();

  // Fields "transOrigin", "transLeft", "transRight", "transTop" (object paths),
  // "doActionOnStart" (bool).
  void ReadFields(const eng::Json& j);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine Do();
  void BackToOrigin();

  eng::ObjectRef originRef_, leftRef_, rightRef_, topRef_;
  eng::Ref<eng::GameObject> origin_, left_, right_, top_;
  eng::TweenHandle leg_;
  eng::DelayHandle offer_;
};

}  // namespace GF
