// Runs queued table loads at the start of a later frame than the one that asked, so a load
// never reports back inside the call (or the frame) that requested it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/world.hpp"

namespace GF {

class DataTableLoadQueue : public eng::WorldService {
 public:
  void Post(int64_t askedInFrame, std::function<void()> job) { pending_.push_back({askedInFrame, std::move(job)}); }
  size_t PendingCount() const { return pending_.size(); }

  void OnPhase(eng::Phase phase) override {
    if (phase != eng::Phase::FrameBegin || pending_.empty()) return;
    const int64_t frame = eng::Time::frameCount();
    std::vector<Job> due, later;
    for (Job& job : pending_) (job.askedInFrame < frame ? due : later).push_back(std::move(job));
    pending_ = std::move(later);
    for (Job& job : due) job.run();  // may post more; those wait for a later frame
  }

 private:
  struct Job {
    int64_t askedInFrame;
    std::function<void()> run;
  };
  std::vector<Job> pending_;
};

}  // namespace GF
