/*
 * Keeps a list of the enabled listeners in each world, which they join and leave as they are
 * switched on and off.
 */
#include "engine/platform/audio_listener.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/world.hpp"

namespace eng {

namespace {
class ListenerRegistry : public WorldService {
 public:
  std::vector<AudioListener*> listening;
};
}  // namespace

void AudioListener::OnEnable() {
  auto& v = world().Service<ListenerRegistry>().listening;
  // A listener is entered once at most, which keeps ListeningCount exact.
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void AudioListener::OnDisable() {
  if (auto* r = world().FindService<ListenerRegistry>()) std::erase(r->listening, this);
}

// The lowest id wins whatever the order of enabling: if 12 was enabled before 7, the result is 7.
AudioListener* AudioListener::Active() {
  auto* r = World::Current().FindService<ListenerRegistry>();
  if (!r) return nullptr;
  AudioListener* best = nullptr;
  for (AudioListener* l : r->listening)
    if (!best || l->Id() < best->Id()) best = l;
  return best;
}

size_t AudioListener::ListeningCount() {
  auto* r = World::Current().FindService<ListenerRegistry>();
  return r ? r->listening.size() : 0;
}

}  // namespace eng
