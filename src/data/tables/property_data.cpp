/*
 * Property tables are merged and searched by index with linear scans, keeping entries in order of
 * first appearance.
 */
#include "data/tables/property_data.hpp"

namespace GF {

void PropertyData::AddProperty(const PropertyData& data) {
  for (const PropertyLevelData& p : data.LevelDatas) {
    bool merged = false;
    for (PropertyLevelData& own : LevelDatas) {
      if (own.Index == p.Index) {
        own.Value += p.Value;
        merged = true;
      }
    }
    // Later entries see appended ones: merging (3, 5) and (3, 2) into an empty table leaves the
    // single entry (3, 7).
    if (!merged) LevelDatas.emplace_back(p.Index, p.Value);
  }
}

const PropertyLevelData* PropertyData::Find(int index) const {
  for (const PropertyLevelData& p : LevelDatas)
    if (p.Index == index) return &p;
  return nullptr;
}

}  // namespace GF
