/*
 * Applies play, stop and clear through ForEachEffect, with withChildren deciding whether effects
 * below are reached, and leaves the playback state to EffectPlayback.
 */
#include "engine/ui/particle_effect.hpp"

namespace eng {

void ParticleEffect::Play(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleEffect& e) { e.StartPlayback(e); });
}

void ParticleEffect::Stop(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleEffect& e) { e.StopPlayback(); });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleEffect& e) { e.ClearPlayback(); });
}

}  // namespace eng
