// Marks where a particle system plays in the world (dust, sparks, a level-up burst): it plays
// for its duration, or until stopped when looping, on the same clock as the widget effect. The
// front end draws a puff of its colour and size while it plays. It takes no per-frame update.
#pragma once
#include "engine/core/effect_playback.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

class ParticleSystemMarker : public Renderer, public EffectPlayback {
 public:
  RenderKind Kind() const override { return RenderKind::Particles; }
  // The renderer's fields, the playback's ("duration", "loop", "playOnAwake",
  // "useUnscaledTime"), "color" and "size".
  void ReadFields(const Json& j);

  // Starts from the beginning unless already playing; reaches the markers below it too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  // Removes what is shown; a playing marker goes on.
  void Clear(bool withChildren = true);
  // Whether there is anything to draw: playing on an active object and enabled.
  bool Visible() const { return IsPlaying() && IsActiveAndEnabled(); }

  Color color = Color::White();
  float size = 1;  // radius of the puff, world units before scale

 protected:
  void OnRendererEnable() override { OnPlaybackEnable(*this); }
  void OnRendererDisable() override { OnPlaybackDisable(); }
};

}  // namespace eng
