// The names of the stored settings that carry a map's progress, and the one place that picks
// the per-map name for the current map (map index 0, 1, 2 -> "Map1...", "Map2...", "Map3...").
#pragma once
#include <functional>
#include <string>

namespace GF {

class PlayerData {
 public:
  PlayerData() = delete;

  static inline const std::string Map1Money = "Map1Money";
  static inline const std::string Map1StarCount = "Map1StarCount";
  static inline const std::string Map1CurStudentCount = "Map1CurStudentCount";
  static inline const std::string Map1GraduateStudentCount = "Map1GraduateStudentCount";
  static inline const std::string Map1TotalStudentCount = "Map1TotalStudentCount";
  static inline const std::string Map1ExamCD = "Map1ExamCD";
  static inline const std::string Map1MaxStudentCount = "Map1MaxStudentCount";
  static inline const std::string Map1StudentData = "Map1StudentData";
  static inline const std::string Map1TemporaryData = "Map1TemporaryData";
  static inline const std::string Map1TaskData = "Map1TaskData";

  static inline const std::string Map2Money = "Map2Money";
  static inline const std::string Map2StarCount = "Map2StarCount";
  static inline const std::string Map2CurStudentCount = "Map2CurStudentCount";
  static inline const std::string Map2GraduateStudentCount = "Map2GraduateStudentCount";
  static inline const std::string Map2TotalStudentCount = "Map2TotalStudentCount";
  static inline const std::string Map2ExamCD = "Map2ExamCD";
  static inline const std::string Map2MaxStudentCount = "Map2MaxStudentCount";
  static inline const std::string Map2StudentData = "Map2StudentData";
  static inline const std::string Map2TemporaryData = "Map2TemporaryData";
  static inline const std::string Map2TaskData = "Map2TaskData";

  static inline const std::string Map3Money = "Map3Money";
  static inline const std::string Map3StarCount = "Map3StarCount";
  static inline const std::string Map3CurStudentCount = "Map3CurStudentCount";
  static inline const std::string Map3GraduateStudentCount = "Map3GraduateStudentCount";
  static inline const std::string Map3TotalStudentCount = "Map3TotalStudentCount";
  static inline const std::string Map3ExamCD = "Map3ExamCD";
  static inline const std::string Map3MaxStudentCount = "Map3MaxStudentCount";
  static inline const std::string Map3StudentData = "Map3StudentData";
  static inline const std::string Map3TemporaryData = "Map3TemporaryData";
  static inline const std::string Map3TaskData = "Map3TaskData";

  static inline const std::string Diamond = "Diamond";
  static inline const std::string BGM = "BGM";
  static inline const std::string SFX = "SFX";
  static inline const std::string Vibrate = "Vibrate";
  static inline const std::string OfflineTime = "OfflineTime";

  // The ten per-map values.
  enum class MapValue {
    Money,
    StarCount,
    CurStudentCount,
    GraduateStudentCount,
    TotalStudentCount,
    ExamCD,
    MaxStudentCount,
    StudentData,
    TemporaryData,
    TaskData
  };

  // The key of that value for a map index: 0 map 1, 1 map 2, any other value map 3.
  static const std::string& MapKey(MapValue value, int mapIndex);
  // The same for the map being played (CurrentMapIndex()).
  static const std::string& MapKey(MapValue value);

  // The map being played. The app root hands its own map index over at start-up
  // (SetMapIndexSource); until then this is 0.
  static int CurrentMapIndex();
  static void SetMapIndexSource(std::function<int()> source);
};

}  // namespace GF
