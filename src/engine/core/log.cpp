/*
 * Sends each log line to one sink shared by the whole process, or to stderr while that sink is
 * empty. The sink and the minimum level are read and changed only under one mutex. LogCapture
 * swaps in its own sink and level and puts the earlier ones back when destroyed, so nested
 * captures must end in reverse order of creation.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {
// Never destroyed: destructors of other statics that run at exit (the stored settings' last
// commit) may still log.
std::mutex& SinkMutex() {
  static std::mutex& m = *new std::mutex();
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink& sink = *new Log::Sink();
  return sink;
}
LogLevel& CurrentMin() {
  static LogLevel level = LogLevel::Info;
  return level;
}
}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    if (level < CurrentMin()) return;
    // Copied under the lock and called after it is released, because the mutex is not recursive
    // and a sink that logs would deadlock.
    sink = CurrentSink();
  }
  if (sink) {
    sink(level, text);
    return;
  }
  // A string_view need not end in a null, so the length is passed explicitly.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

void Log::SetMinLevel(LogLevel level) {
  std::lock_guard lock(SinkMutex());
  CurrentMin() = level;
}

LogLevel Log::MinLevel() {
  std::lock_guard lock(SinkMutex());
  return CurrentMin();
}

LogCapture::LogCapture() : previousLevel_(Log::MinLevel()) {
  Log::SetMinLevel(LogLevel::Debug);
  previous_ = Log::SetSink([this](LogLevel, std::string_view t) { lines_.emplace_back(t); });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
  Log::SetMinLevel(previousLevel_);
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t LogCapture::Count(std::string_view fragment) const {
  size_t n = 0;
  for (const auto& l : lines_)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace eng
