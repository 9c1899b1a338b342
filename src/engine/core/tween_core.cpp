#include "engine/core/tween_core.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace eng::detail {

bool TweenCore::DoStartup() {
  started_ = true;
  const double distance = Startup();
  if (speedBased) {
    const float speed = duration;
    if (speed > 0) {
      duration = static_cast<float>(distance / speed);
    } else {
      Log::Warning("speed-based tween with a speed of " + std::to_string(speed) + ": it ends at once");
      duration = 0;
    }
  }
  if (!(duration > 0)) duration = 0;  // also NaN
  if (loops < 0 && duration <= 0) {
    Log::Error("tween: endless loops of zero duration are refused; it plays once");
    loops = 1;
  }
  if (onStart) onStart();
  return !killed && !completed;
}

void TweenCore::RenderPoint(int loopIndex, double fraction) {
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) fraction = 1 - fraction;
  Render(EaseValue(ease, static_cast<float>(fraction), easeParam1, easeParam2), loopIndex);
}

void TweenCore::Advance(double dt) {
  if (dt > 0) elapsed += dt;
  Seek(elapsed);
}

bool TweenCore::MayRunUnseen() const {
  if (!localPoseOf || !started_ || loops >= 0 || !(duration > 0) || elapsed < delay) return false;
  if (onUpdate || onStepComplete || onComplete) return false;
  if (!link.Get()) return false;  // gone: the service ends it
  return !localPoseOf->ActiveInHierarchy();
}

void TweenCore::AdvanceUnseen(double dt) {
  if (dt > 0) elapsed += dt;
  // The loops passed, as a step that renders counts them; the next shown step renders from here.
  const int loop = static_cast<int>(std::min(std::floor((elapsed - delay) / duration), 1e9));
  completedLoops_ = std::max(completedLoops_, loop);
}

void TweenCore::Seek(double pos) {
  if (!(pos > 0)) pos = 0;
  if (pos < delay) {
    // Moving back into the delay (inside a sequence) shows the start again.
    if (started_ && lastPos_ > pos) {
      completedLoops_ = 0;
      finished_ = false;
      lastPos_ = pos;
      RenderPoint(0, 0);
      if (onUpdate) onUpdate();
    }
    lastPos_ = pos;
    return;
  }
  if (!started_ && !DoStartup()) return;
  const double span = Span();
  // Durations measured from lengths carry float error; a hair short of the end is the end.
  if (pos > span - 1e-6) pos = span;
  if (pos == lastPos_) return;
  const bool forward = pos > lastPos_;
  lastPos_ = pos;

  const bool atEnd = loops >= 0 && pos >= span;
  int loop = 0;
  double fraction = 1;
  if (atEnd) {
    loop = loops - 1;
  } else if (duration > 0) {
    const double p = (pos - delay) / duration;
    loop = static_cast<int>(std::min(std::floor(p), 1e9));
    fraction = p - loop;
  }
  const int loopsDone = atEnd ? loops : loop;

  RenderPoint(loop, fraction);
  if (onUpdate) {
    onUpdate();
    if (killed || completed) return;
  }
  if (!forward) {
    completedLoops_ = loopsDone;
    if (!atEnd) finished_ = false;
    return;
  }
  while (completedLoops_ < loopsDone) {
    ++completedLoops_;
    if (onStepComplete) {
      onStepComplete();
      if (killed || completed) return;
    }
  }
  if (atEnd && !finished_) {
    finished_ = true;
    if (!nested) completed = true;
    if (onComplete) onComplete();
  }
}

void TweenCore::CompleteNow() {
  if (!Active()) return;
  if (LinkDead()) {
    killed = true;
    return;
  }
  if (!started_ && !DoStartup()) return;
  if (loops < 0) loops = completedLoops_ + 1;  // endless: the end of the current loop
  elapsed = Span();
  Seek(elapsed);
  if (Active() && !nested) {
    completed = true;
    finished_ = true;
    if (onComplete) onComplete();
  }
}

// ---- Text typing ----

namespace {
bool TagAt(const std::string& s, size_t i, size_t& end) {
  if (s[i] != '<' || i + 1 >= s.size()) return false;
  const unsigned char c = static_cast<unsigned char>(s[i + 1]);
  if (!(std::isalpha(c) || c == '/' || c == '#')) return false;
  for (size_t k = i + 1; k < s.size() && k < i + 128; ++k) {
    if (s[k] == '<') return false;
    if (s[k] == '>') {
      end = k + 1;
      return true;
    }
  }
  return false;
}
}  // namespace

double TextTween::Startup() {
  pieces_.clear();
  visible_ = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = 0;
    if (TagAt(text, i, end)) {
      pieces_.push_back({i, end, true});
      i = end;
      continue;
    }
    end = i + 1;  // one UTF-8 code point: the lead byte and its continuation bytes
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    pieces_.push_back({i, end, false});
    ++visible_;
    i = end;
  }
  return static_cast<double>(visible_);
}

void TextTween::Render(float eased, int) {
  long n = std::lround(static_cast<double>(eased) * static_cast<double>(visible_));
  n = std::clamp(n, 0L, static_cast<long>(visible_));
  if (n == shown_) return;
  shown_ = n;
  std::string out;
  out.reserve(text.size());
  long count = 0;
  for (const Piece& p : pieces_) {
    // Every tag is kept, so the shown part is always well formed.
    if (p.tag || count < n) out.append(text, p.begin, p.end - p.begin);
    if (!p.tag) ++count;
  }
  if (set) set(out);
}

// ---- Sequences ----

void SequenceCore::Render(float eased, int loopIndex) {
  const double total = duration;
  const double local = std::clamp(static_cast<double>(eased) * total, 0.0, total);
  if (renderedLoop_ >= 0 && loopIndex > renderedLoop_) {
    // Finish the loop that just ended, then start the next one from its beginning.
    const bool endedBackward = loopType == LoopType::Yoyo && (renderedLoop_ & 1);
    SeekChildren(endedBackward ? 0 : total);
    if (killed) return;
    if (loopType != LoopType::Yoyo) SeekChildren(0);
    lastLocal_ = -1;  // callbacks at the very start run again
  }
  renderedLoop_ = loopIndex;
  SeekChildren(local);
}

void SequenceCore::SeekChildren(double local) {
  const bool forward = local >= lastLocal_;
  const double from = lastLocal_;
  lastLocal_ = local;
  auto visit = [&](Entry& e) {
    if (e.callback) {
      if (forward && e.at > from && e.at <= local) e.callback();
      return;
    }
    TweenCore& t = *e.tween;
    if (t.killed || t.LinkDead()) return;
    const double rel = local - e.at;
    if (rel < 0 && !t.Started()) return;  // not reached yet
    t.Seek(rel);
  };
  // Backwards in reverse order, so earlier tweens of the same value have the last word.
  if (forward) {
    for (size_t i = 0; i < entries.size() && !killed; ++i) visit(entries[i]);
  } else {
    for (size_t i = entries.size(); i-- > 0 && !killed;) visit(entries[i]);
  }
}

}  // namespace eng::detail
