// The process-wide settings store that game code reads and writes, like the engine's stored
// settings: a static facade over the installed SettingsStore.
#pragma once
#include <memory>
#include <string>

#include "engine/platform/settings_store.hpp"

namespace eng {

struct StoredSettings {
  // The app installs the file-backed store at start-up; tests install their own.
  static void Install(std::unique_ptr<SettingsStore> store);
  // The installed store, or an in-memory one created on first use when none was installed.
  static SettingsStore& Current();
  // Current(), making sure the running world commits it at the end of this frame.
  static SettingsStore& Writable();

  static int GetInt(const std::string& key, int def = 0) { return Current().GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0.0f) { return Current().GetFloat(key, def); }
  static double GetNumber(const std::string& key, double def = 0.0) { return Current().GetNumber(key, def); }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return Current().GetString(key, def);
  }
  static void SetInt(const std::string& key, int v) { Writable().SetInt(key, v); }
  static void SetFloat(const std::string& key, float v) { Writable().SetFloat(key, v); }
  static void SetString(const std::string& key, const std::string& v) { Writable().SetString(key, v); }
  static bool HasKey(const std::string& key) { return Current().HasKey(key); }
  static void DeleteKey(const std::string& key) { Writable().DeleteKey(key); }
  static void DeleteAll() { Writable().DeleteAll(); }
  // The app calls this on pause, quit and shutdown; frames commit on their own.
  static void Commit() { Current().Commit(); }
  // The end-of-frame commit, which waits between tries while the store cannot be written.
  static void CommitIfDue() { Current().CommitIfDue(); }
  // True when the player's progress is not reaching the store file (see SettingsStore); a
  // headless run ends with an error status then.
  static bool SavingFailed() { return Current().SavingFailed(); }
};

}  // namespace eng
