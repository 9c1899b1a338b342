/*
 * Fills a marker from JSON and passes play, stop and clear on to the playback state of each effect
 * that ForEachEffect visits.
 */
#include "engine/render/particle_system_marker.hpp"

#include "engine/core/field_readers.hpp"

namespace eng {

void ParticleSystemMarker::ReadFields(const Json& j) {
  ReadRendererFields(j);
  ReadPlaybackFields(j);
  color = ReadColor(j, "color", color);
  size = ReadNonNegativeFloat(j, "size", size);
}

// The lambda uses m for both receiver and argument, so each visited marker starts on its own
// behalf, not on the caller's.
void ParticleSystemMarker::Play(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleSystemMarker& m) { m.StartPlayback(m); });
}

void ParticleSystemMarker::Stop(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleSystemMarker& m) { m.StopPlayback(); });
}

void ParticleSystemMarker::Clear(bool withChildren) {
  ForEachEffect(*this, withChildren, [](ParticleSystemMarker& m) { m.ClearPlayback(); });
}

}  // namespace eng
