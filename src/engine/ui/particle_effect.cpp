#include "engine/ui/particle_effect.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui_fields.hpp"

namespace eng {

void ParticleEffect::ReadFields(const Json& j) {
  duration = ReadFloat(j, "duration", duration);
  if (duration < 0) throw FieldError("duration", "expected 0 or more seconds");
  loop = ReadBool(j, "loop", loop);
  playOnAwake = ReadBool(j, "playOnAwake", playOnAwake);
  useUnscaledTime = ReadBool(j, "useUnscaledTime", useUnscaledTime);
}

template <class Fn>
void ParticleEffect::ForEach(bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (auto* e : gameObject().GetComponentsInChildren<ParticleEffect>(true)) fn(*e);
}

void ParticleEffect::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) {
    if (e.playing_) return;
    e.playing_ = true;
    e.time_ = 0;
    ++e.playCount_;
  });
}

void ParticleEffect::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) { e.playing_ = false; });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleEffect& e) {
    if (!e.playing_) e.time_ = 0;
  });
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) {
    playing_ = false;
    Play(false);
  }
}

void ParticleEffect::Update() {
  if (!playing_) return;
  time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (!loop && time_ >= duration) {
    time_ = duration;
    playing_ = false;
  }
}

}  // namespace eng
