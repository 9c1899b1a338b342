// A staff member's record: star rating, buffs, template, name and price, stored as JSON under its
// equipment's GUID + "CurStaff". The constructor is the staff market's candidate roll.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/store/json_record.hpp"

namespace GF {

struct Buff {
  int Id = 0;
  float Value = 0;  // percent, may be negative
  std::string Des;
  GF_JSON_FIELDS(Id, Value, Des)
};

struct StaffData {
  int Star = 0;
  int Sex = 0;  // 1 male, 0 female
  std::string ObjName;
  std::vector<Buff> Buffs;
  std::string Name;
  std::string Type;
  int Cost = 0;
  int CostType = 0;  // 0 money, 1 diamonds
  std::string BID = "0";
  std::string EID = "0";
  GF_JSON_FIELDS(Star, Sex, ObjName, Buffs, Name, Type, Cost, CostType, BID, EID)

  StaffData() = default;
  // A candidate for the building bid and the equipment eid from staff row Id.
  StaffData(std::string bid, std::string eid, int Id);

  // A template and the buffs of the current Star from row Id.
  void AddBuff(int Id);
  // A template from row Id and one buff of id buffId with its star-0 range (its top when isMax).
  void AddBuff(int buffId, bool isMax, int Id);
  // The tutorial's candidate: no stars, one registration-time buff.
  void Change2Guide(int Id, int i);
  // A fresh candidate at the given star.
  void Change2Free(int Id, int star);

  // The star a roll gives at school stars s for a draw a of 1 to 10 (before the SuperStaff cap).
  static int StarFor(int s, int a);
  // (sum of |Value| / 100 x 10 + 1) x 200 + 100 x star, in float, truncated.
  static int MoneyCost(const std::vector<Buff>& buffs, int star);
  // The display text of a buff: the row's text and the signed value with one decimal.
  static std::string BuffDes(const std::string& rowDes, float value);

 private:
  // Sex from ObjName, a name of that sex, and the price at school stars s.
  void SetSexNameCost(int s);
};

// The staff row the market rolls for a building; 0 for a building without staff.
int StaffRowOf(std::string_view buildingName);

// The school's star count now (0 without a game manager).
int SchoolStarCount();

}  // namespace GF
