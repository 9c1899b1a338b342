// One log sink for the whole process, with levels. Tests swap the sink to read the lines.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
  static void Info(std::string_view t) { Write(LogLevel::Info, t); }
  static void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
  static void Error(std::string_view t) { Write(LogLevel::Error, t); }
  // Replaces the sink and returns the previous one; an empty sink restores the default (stderr).
  static Sink SetSink(Sink sink);
  static void SetMinLevel(LogLevel level);
  static LogLevel MinLevel();
  static const char* LevelName(LogLevel level);
};

// Collects log lines while alive (tests); restores the previous sink on destruction.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace eng
