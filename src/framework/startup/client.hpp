// The app root: lives in the launcher for the whole process and carries what survives a change
// of map (map index, game time, offline time, login days, the hand-over values of the exam and
// the mini-games). It becomes ready 0.5 s after it was created, when the ads bridge starts.
#pragma once
#include <cstdint>

#include "engine/core/json.hpp"
#include "framework/hub/component_ex.hpp"

namespace GF {

class Client : public ComponentEx {
 public:
  static constexpr int kMaxOfflineSeconds = 7200;
  static constexpr float kUnionInitDelay = 0.5f;

  static inline Client* Instance = nullptr;
  static inline bool IsReady = false;
  static inline int SceneIndex = 0;       // 0 map 1, 1 map 2, 2 map 3
  // Game seconds over all runs, stored as "GameTime" (a float). Summed in double: a float stops
  // growing by 0.02 s steps long before a player's first 146 hours are over.
  static inline double GameTime = 0;
  static inline int offlineTime = 0;      // seconds since the last pause, 0..7200
  static inline int Day = 0;              // days on which the game was started
  static inline int InitType = 0;         // 0 normal, 1 back from the exam, 2 back from a mini-game
  static inline int Gain = 0;             // mini-game winnings handed to the map
  static inline int Diamond = 0;
  static inline bool GameSuccess = false;
  // Set once the start-up read the stored map; until then a save leaves "SceneId" as it is, so a
  // pause on the loading window cannot send the next start back to map 1.
  static inline bool SceneIndexChosen = false;

  // Game seconds since the process started (time scale applied); never reset.
  float PlayTime = 0;
  // Copied to MyDebug's switch when the app root is created.
  bool canShowLog = true;

  // Called once by the ads bridge when it starts (cutdown is always 0).
  static void Ready(int cutdown);

  // Whole seconds from a stored pause to now, within 0..7200 (a clock set back gives 0).
  static int OfflineSecondsBetween(int64_t pausedTicks, int64_t nowTicks);

  // Saves on pause; logs the resume.
  void OnApplicationPause(bool pause);

  // Back to the values of a fresh process (tests that start the game more than once).
  static void ResetClassFields();

  // Template field: "canShowLog".
  void ReadFields(const eng::Json& fields);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void SendExitEvent() const;
  static void StoreProgress();
  void InstallServiceHost();
  int pauseSubscription_ = 0;
};

}  // namespace GF
