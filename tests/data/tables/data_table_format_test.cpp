// The table text format and the cell kinds, as one table of cases: each case parses a small
// table text and checks the rows it gives or the failure it reports.
#include <gtest/gtest.h>

#include <functional>

#include "data/data_test_env.hpp"
#include "data/tables/data_error.hpp"
#include "data/tables/data_rows.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/tables/data_table_manager.hpp"
#include "data/util/utf8.hpp"
#include "engine/core/log.hpp"

namespace {

using GF::DataTableManager;

// Cells joined by TAB, so the cases read as columns.
std::string Line(std::initializer_list<std::string_view> cells) {
  // Also serves as the test for whether anything has been written yet, which a leading empty cell
  // leaves undecided.
  std::string line;
  for (auto c : cells) {
    // An empty first cell leaves the line empty, so emptiness alone cannot tell whether a TAB is
    // due; comparing data pointers recognises the first cell. For the cells "" and "1", the first
    // adds nothing, and the second differs from it and gets a TAB, giving TAB then 1.
    if (!line.empty() || c.data() != cells.begin()->data()) line += '\t';
    line += c;
  }
  // No line end is added. Cases that need one append it, and the others also show that a last line
  // without a line end is read.
  return line;
}

// Gives a valid building row whose defaults can be replaced one at a time, so a failing case has a
// single bad cell.
std::string BuildingLine(std::string_view id, std::string_view des = "Office#Where students register",
                         std::string_view property = "3#5", std::string_view equipment = "Desk+0+1#Desk+1+0") {
  // Columns count from zero, with the unused first cell as column 0: property is column 9 and
  // equipment column 10, the numbers the failure messages must show.
  return Line({"", id, "M1baomingchu", "remark", des, "1", "0", "0", "100", property, equipment});
}

// Gives a valid equipment row in which only the position and level property cells vary; studentPos
// has no default because the cases differ there most.
std::string EquipmentLine(std::string_view studentPos, std::string_view levelProperty = "5:10+8:3#5:12",
                          std::string_view staffPos = "0,0,1") {
  // Keep the order and number of cells: staffPos is column 9 and levelProperty column 18, and the
  // failing cases look for those numbers.
  return Line({"", "1", "Desk", "remark", "1", "Desk#A desk", studentPos, "0,90,0", "sit", staffPos, "0,180,0",
               "idle#talk", "Clerk", "", "#Chair#", "Chair", "5#8", "100#200", levelProperty});
}

// The ok flag decides which of the last two fields is used. A succeeding case needs a check, since
// calling an empty std::function throws; a failing case passes nullptr because its check is not
// called.
struct FormatCase {
  // Becomes part of the test's name, so it must be unique and use only characters that GoogleTest
  // accepts there.
  const char* name;
  const char* table;  // table name as the start-up passes it
  std::string text;
  bool ok;
  std::function<void(const DataTableManager&)> check;  // on success
  std::vector<std::string> errorHas;                   // on failure: fragments of the message
};

// A static inside a function is built on first use, so the list is ready when the suite
// registration asks for it before main runs.
const std::vector<FormatCase>& Cases() {
  // Truly empty lines and lines starting with # give no row, but a line of only spaces or a single
  // TAB counts as a row and fails on its Id. Columns after the last one read are ignored, while a
  // missing one is an error.
  static const std::vector<FormatCase> cases = {
      {"LfLineEnds", "Scene", "\t1\tr\tLaunch\n\t2\tr\tMap1Scene\n", true,
       [](auto& t) {
         // The parameter type is deduced, so the template keyword is needed for the angle bracket
         // to be read as template arguments.
         auto* s = t.template GetDataTable<GF::DRScene>();
         // ASSERT leaves only this lambda, which is enough to keep the row lookup below from using
         // a missing row.
         ASSERT_EQ(s->Count(), 2);
         // GetDataRow takes the row's Id, not its position.
         EXPECT_EQ(s->GetDataRow(2)->AssetName(), "Map1Scene");
       }, {}},
      {"CrLfLineEnds", "Scene", "\t1\tr\tLaunch\r\n\t2\tr\tMap1Scene\r\n", true,
       [](auto& t) {
         auto* s = t.template GetDataTable<GF::DRScene>();
         ASSERT_EQ(s->Count(), 2);
         EXPECT_EQ(s->GetDataRow(2)->AssetName(), "Map1Scene");  // no CR left on the last cell
       }, {}},
      {"CrOnlyAndBlankLines", "Scene", "\n\n\t1\tr\tLaunch\r\r\n\n\t2\tr\tMap1Scene", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->Count(), 2); }, {}},
      {"CommentLinesSkippedWhateverFollows", "Scene", "#\tId\tRemark\tAssetName\n#garbage\tx\n\t1\tr\tLaunch\n", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->Count(), 1); }, {}},
      {"ByteOrderMarkBeforeComment", "Scene", "\xEF\xBB\xBF#\tId\n\t1\tr\tLaunch\n", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->Count(), 1); }, {}},
      {"ColumnZeroAnyContentAndRemarkIgnored", "Scene", "anything\t2\tthe remark\tMap1Scene\textra\tcolumns\n", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->GetDataRow(2)->AssetName(), "Map1Scene"); },
       {}},
      {"QuotesTrimmedSpacesKept", "Scene", "\t\"1\"\tr\t\"Desk\"\n\t2\tr\t Map 1 \n\t3\tr\ta\"b\n", true,
       [](auto& t) {
         // Quotes are stripped only at the ends of a cell, even around the Id, so the one inside
         // a"b stays. Spaces in text are kept.
         auto* s = t.template GetDataTable<GF::DRScene>();
         EXPECT_EQ(s->GetDataRow(1)->AssetName(), "Desk");
         EXPECT_EQ(s->GetDataRow(2)->AssetName(), " Map 1 ");
         EXPECT_EQ(s->GetDataRow(3)->AssetName(), "a\"b");
       }, {}},
      {"EmptyTextListIsOneEmptyText", "Building", BuildingLine("1", ""), true,
       [](auto& t) {
         auto* b = t.template GetDataTable<GF::DRBuilding>()->GetDataRow(1);
         // An empty text list still has one element, unlike an empty vector list, which has none.
         EXPECT_EQ(b->Des(), std::vector<std::string>{""});
       }, {}},
      {"BuildingColumns", "Building", BuildingLine("1"), true,
       [](auto& t) {
         auto* b = t.template GetDataTable<GF::DRBuilding>()->GetDataRow(1);
         EXPECT_EQ(b->Name(), "M1baomingchu");
         // Des is split at #, so index 1 is the part after it.
         EXPECT_EQ(b->Des().at(1), "Where students register");
         EXPECT_EQ(b->NeedStaff(), 1);
         EXPECT_EQ(b->DefaultLevel(), 0);
         EXPECT_EQ(b->StarUnlock(), 0);
         EXPECT_EQ(b->Cost(), 100);
         EXPECT_EQ(b->Property(), (std::vector<int>{3, 5}));
         // Guards the subscripts below: # separates entries and + separates name, index and level,
         // so Desk+1+0 is Desk at index 1 with level 0.
         ASSERT_EQ(b->Equipment().Equipments.size(), 2u);
         EXPECT_EQ(b->Equipment().Equipments[1].Id, "Desk");
         EXPECT_EQ(b->Equipment().Equipments[1].Index, 1);
         EXPECT_EQ(b->Equipment().Equipments[1].Level, 0);
       }, {}},
      {"EquipmentColumnsAndLevelProperties", "Equipment", EquipmentLine("0,0,1.5#-2,0.25,1"), true,
       [](auto& t) {
         auto* e = t.template GetDataTable<GF::DREquipment>()->GetDataRow(1);
         EXPECT_EQ(e->Name(), "Desk");
         EXPECT_EQ(e->Level(), 1);
         EXPECT_EQ(e->Des(), (std::vector<std::string>{"Desk", "A desk"}));
         ASSERT_EQ(e->StudentPos().size(), 2u);
         // 0.25 has an exact binary form, so comparing floats for equality is sound here.
         EXPECT_EQ(e->StudentPos()[1], (eng::Vec3{-2, 0.25f, 1}));
         EXPECT_EQ(e->StudentRotate(), (std::vector<eng::Vec3>{{0, 90, 0}}));
         EXPECT_EQ(e->StudentAnim(), std::vector<std::string>{"sit"});
         EXPECT_EQ(e->StaffPos(), (eng::Vec3{0, 0, 1}));
         EXPECT_EQ(e->StaffRotate(), (eng::Vec3{0, 180, 0}));
         EXPECT_EQ(e->DefaultAnim(), (std::vector<std::string>{"idle", "talk"}));
         EXPECT_EQ(e->Dependency(), "Chair");
         EXPECT_EQ(e->PropertyId(), (std::vector<int>{5, 8}));
         EXPECT_EQ(e->StaffId(), "Clerk");
         EXPECT_EQ(e->InteractOne(), "");
         // Empty pieces are kept: #Chair# splits into an empty text, Chair and another empty text.
         EXPECT_EQ(e->InteractAll(), (std::vector<std::string>{"", "Chair", ""}));
         EXPECT_EQ(e->Cost(), (std::vector<int>{100, 200}));
         // Three separators are nested in this cell: # between levels, + between entries, and :
         // between index and value. From 5:10+8:3#5:12, the first level gets (5, 10) and (8, 3),
         // and the second gets (5, 12).
         const auto& levels = e->LevelProperty().Propertys;
         ASSERT_EQ(levels.size(), 2u);
         EXPECT_EQ(levels[0].LevelDatas,
                   (std::vector<GF::PropertyLevelData>{{5, 10}, {8, 3}}));
         EXPECT_EQ(levels[1].LevelDatas, (std::vector<GF::PropertyLevelData>{{5, 12}}));
       }, {}},
      {"EmptyVectorListIsEmpty", "Equipment", EquipmentLine(""), true,
       [](auto& t) { EXPECT_TRUE(t.template GetDataTable<GF::DREquipment>()->GetDataRow(1)->StudentPos().empty()); },
       {}},
      {"VectorPartsAfterTheThirdIgnored", "Equipment", EquipmentLine("", "5:1", "1,2,3,4"), true,
       [](auto& t) {
         // The cell holds 1,2,3,4 and the fourth part is dropped without an error, whereas fewer
         // than three parts is a failure.
         EXPECT_EQ(t.template GetDataTable<GF::DREquipment>()->GetDataRow(1)->StaffPos(), (eng::Vec3{1, 2, 3}));
       }, {}},
      {"StaffBuffPools", "Staff", Line({"", "2", "Clerk", "npc_a#npc_b", "r", "1+2+3#2", "3+5#1", "4#1", "4#1", "4#1", "4#1"}),
       true,
       [](auto& t) {
         auto* s = t.template GetDataTable<GF::DRStaff>()->GetDataRow(2);
         // In 1+2+3#2 the ids stand before # and the count after it, so the pool is 1, 2, 3 and
         // the count 2. A pool without # is rejected.
         EXPECT_EQ(s->Star0Property().BuffsId, (std::vector<int>{1, 2, 3}));
         EXPECT_EQ(s->Star0Property().BuffCount, 2);
         EXPECT_EQ(s->Star1Property().BuffsId, (std::vector<int>{3, 5}));
         EXPECT_EQ(s->Star1Property().BuffCount, 1);
         EXPECT_EQ(s->Name(), (std::vector<std::string>{"npc_a", "npc_b"}));
       }, {}},
      {"StaffBuffRangesCultureFree", "StaffBuff", Line({"", "1", "Speed", "r", "Faster service", "1.5#3", "2#4", "3#5", "4#6", "5#7", "6#8"}),
       true,
       [](auto& t) {
         auto* b = t.template GetDataTable<GF::DRStaffBuff>()->GetDataRow(1);
         // The decimal mark is a point; the failing case with 1,5 shows that a comma is not
         // accepted.
         EXPECT_EQ(b->Star0Value(), (std::vector<float>{1.5f, 3.0f}));
         // StarValue takes the star number from zero, so 5 selects the last of the six ranges,
         // 6#8.
         EXPECT_EQ(b->StarValue(5), (std::vector<float>{6.0f, 8.0f}));
       }, {}},
      {"TaskRowDerivedTexts", "Map1Task", Line({"", "1", "First text", "Second text", "0", "M1baomingchu", "0", "1", "0", "100", ""}),
       true,
       [](auto& t) {
         auto* r = t.template GetDataTable<GF::DRMap1Task>()->GetDataRow(1);
         // GetDes counts the texts from one and GetDesAt from zero, so GetDes(2) and GetDesAt(1)
         // would name the same text.
         EXPECT_EQ(r->GetDes(2), "Second text");
         EXPECT_EQ(r->GetDesAt(0), "First text");
         // A try block is used because the message is compared as well, and EXPECT_THROW checks
         // only the type.
         try {
           (void)r->GetDesAt(2);
           // Reached only when nothing was thrown; without it the case would pass silently.
           ADD_FAILURE() << "GetDesAt(2) should raise";
         } catch (const GF::DataError& e) {
           EXPECT_STREQ(e.what(), "GetDesAt with invalid index '2'.");
         }
         // With two texts, 3 is the first number past the end for the one-based form.
         EXPECT_THROW((void)r->GetDes(3), GF::DataError);
       }, {}},
      {"StaffTypeAndModels", "Staff", Line({"", "7", "qiantai", "qiantai1_0", "r", "18#1", "18#1", "18#1", "18#1", "18#1", "18+19#2"}),
       true,
       [](auto& t) {
         auto* s = t.template GetDataTable<GF::DRStaff>()->GetDataRow(7);
         EXPECT_EQ(s->Type(), "qiantai");
         // Star5Property comes from the last cell, 18+19#2, while the five before it hold 18#1, so
         // reading the wrong star would show.
         EXPECT_EQ(s->Star5Property().BuffsId, (std::vector<int>{18, 19}));
         EXPECT_EQ(s->Star5Property().BuffCount, 2);
       }, {}},
      {"MapUnlockColumns", "MapUnlock", Line({"", "3", "Map3", "remark", "Title#Text", "4", "map3", "a#b#c"}), true,
       [](auto& t) {
         auto* m = t.template GetDataTable<GF::DRMapUnlock>()->GetDataRow(3);
         EXPECT_EQ(m->Name(), "Map3");
         EXPECT_EQ(m->Des(), (std::vector<std::string>{"Title", "Text"}));
         EXPECT_EQ(m->StarUnlock(), 4);
         EXPECT_EQ(m->MapIcon(), "map3");
         EXPECT_EQ(m->BuildingIcon(), (std::vector<std::string>{"a", "b", "c"}));
       }, {}},
      {"ExamResultColumns", "ExamResult", Line({"", "9", "head9", "Rival School", "1200", "2"}), true,
       [](auto& t) {
         // Uses Id 9 in a table with one row, so a lookup by position would not find it.
         auto* r = t.template GetDataTable<GF::DRExamResult>()->GetDataRow(9);
         EXPECT_EQ(r->Photo(), "head9");
         EXPECT_EQ(r->Name(), "Rival School");
         EXPECT_EQ(r->Score(), 1200);
         EXPECT_EQ(r->Type(), 2);
       }, {}},
      {"TaskColumnsAndEmptyLastCellBeforeCrLf", "Map2Task",
       Line({"", "4", "Hire", "Hire one", "2", "keerjiaolian", "3", "2", "1", "50", ""}) + "\r\n", true,
       [](auto& t) {
         auto* r = t.template GetDataTable<GF::DRMap2Task>()->GetDataRow(4);
         EXPECT_EQ(r->TaskType(), 2);
         EXPECT_EQ(r->Target(), "keerjiaolian");
         EXPECT_EQ(r->Level(), 3);
         EXPECT_EQ(r->Number(), 2);
         EXPECT_EQ(r->RewardType(), 1);
         EXPECT_EQ(r->RewardValue(), 50);
         // The last cell is empty and directly followed by CR LF; a CR left behind would make this
         // text non-empty.
         EXPECT_EQ(r->Eid(), "");
       }, {}},
      {"TrailingTabsAreEmptyColumnsAfterTheLastRead", "Scene", "\t1\tr\tLaunch\t\t\t\n", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->GetDataRow(1)->AssetName(), "Launch"); }, {}},
      {"NegativeNumbersAndSpacesAroundNumbers", "Equipment",
       EquipmentLine(" -1.5 ,0,2", "5:-3+8: 4 #5:2"), true,
       [](auto& t) {
         auto* e = t.template GetDataTable<GF::DREquipment>()->GetDataRow(1);
         // Spaces around a number are accepted, so " -1.5 " reads as -1.5; a space inside one, as
         // in 12 00, makes the cell fail.
         EXPECT_EQ(e->StudentPos(), (std::vector<eng::Vec3>{{-1.5f, 0, 2}}));
         const auto& levels = e->LevelProperty().Propertys;
         ASSERT_EQ(levels.size(), 2u);
         // The sign belongs to the value, and the spaces in "8: 4 " are ignored, giving (5, -3)
         // and (8, 4).
         EXPECT_EQ(levels[0].LevelDatas, (std::vector<GF::PropertyLevelData>{{5, -3}, {8, 4}}));
         EXPECT_EQ(levels[1].LevelDatas, (std::vector<GF::PropertyLevelData>{{5, 2}}));
       }, {}},
      {"CellOfOnlyQuotesIsEmptyText", "Scene", "\t1\tr\t\"\"\n", true,
       [](auto& t) { EXPECT_EQ(t.template GetDataTable<GF::DRScene>()->GetDataRow(1)->AssetName(), ""); }, {}},
      {"EmptyIntCellFails", "ExamResult", Line({"", "1", "head", "School", "", "1"}), false, nullptr,
       {"column 4 (Score)", "empty cell"}},
      {"SpaceInsideANumberFails", "ExamResult", Line({"", "1", "head", "School", "12 00", "1"}), false, nullptr,
       {"column 4 (Score)", "'12 00' is not an integer"}},
      {"LineOfOnlySpacesIsARowAndFails", "Scene", "\t1\tr\tLaunch\n   \n", false, nullptr,
       {"line 2", "column 1 (Id) is missing"}},
      {"LevelPropertyWithoutColonFails", "Equipment", EquipmentLine("", "5:10#8"), false, nullptr,
       {"column 18 (LevelProperty)", "'8' is not index:value"}},
      {"IntListWithEmptyLastPieceFails", "Building", "#\tId\tName\n" + BuildingLine("7", "a#b", "1#"), false, nullptr,
       {"Can not parse data table string with exception 'Can not parse data row string for data table 'GF.DRBuilding'",
        "line 2", "column 9 (Property)", "cell '1#'", "item 2"}},
      {"EmptyEquipmentEntriesFail", "Building", BuildingLine("1", "a#b", "3", ""), false, nullptr,
       {"line 1", "column 10 (Equipment)", "empty cell"}},
      {"EquipmentEntryWithTwoPartsFails", "Building", BuildingLine("1", "a#b", "3", "Desk+0"), false, nullptr,
       {"column 10 (Equipment)", "'Desk+0' is not name+index+level"}},
      {"BuffPoolWithoutCountFails", "Staff", Line({"", "2", "Clerk", "npc", "r", "3+5", "1#1", "1#1", "1#1", "1#1", "1#1"}),
       false, nullptr, {"column 5 (Star0Property)", "cell '3+5'"}},
      {"VectorWithTwoPartsFails", "Equipment", EquipmentLine("", "5:1", "1,2"), false, nullptr,
       {"column 9 (StaffPos)", "fewer than three components"}},
      {"DecimalCommaFails", "StaffBuff", Line({"", "1", "Speed", "r", "d", "1,5#3", "1#2", "1#2", "1#2", "1#2", "1#2"}),
       false, nullptr, {"column 5 (Star0Value)", "'1,5' is not a number"}},
      {"TooFewColumnsFails", "Scene", "\t1\tremark only\n", false, nullptr,
       {"column 3 (AssetName) is missing", "line 1"}},
      {"LineOfOnlyATabIsARowAndFails", "Scene", "\t1\tr\tLaunch\n\t\n", false, nullptr,
       {"line 2", "column 1 (Id)", "empty cell"}},
      {"TextCellThatIsNotUtf8Fails", "Map1Task",
       "\t1\tFine\tText\t0\tM1baomingchu\t0\t1\t0\t100\t\n" +
           Line({"", "2", "Pass \xFF\xFE now", "Second", "0", "M1baomingchu", "0", "1", "0", "100", ""}),
       false, nullptr, {"line 2", "column 2 (Des1)", "cell 'Pass \\xFF\\xFE now'", "invalid UTF-8 at byte 6"}},
      {"NonNumericIdFails", "Scene", "\tone\tr\tLaunch\n", false, nullptr, {"'one' is not an integer"}},
      {"DuplicateIdFails", "Scene", "\t4\tr\tA\n\t5\tr\tB\n\t4\tr\tC\n", false, nullptr,
       {"Already exist '4' in data table 'GF.DRScene'.", "line 3", "first at line 1"}},
  };
  return cases;
}

// GoogleTest finds this overload through the argument's type and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// DataTest supplies the environment, and WithParamInterface supplies GetParam.
class TableFormat : public datatest::DataTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TableFormat, ParsesOrReportsTheFailingCell) {
  const FormatCase& c = GetParam();
  // A new manager for each case keeps rows and tables of one case out of the next.
  DataTableManager tables(datatest::FixtureDir());
  std::string rowClass, tableName;
  // The names filled in here choose the row class, so the test cannot go on without them.
  ASSERT_TRUE(GF::DataTableExtension::ResolveTableName(c.table, rowClass, tableName));
  GF::DataTableBase* table = tables.CreateDataTable(rowClass, tableName);
  ASSERT_NE(table, nullptr);

  // Must exist before parsing starts, or the failure message checked at the end would not be
  // captured.
  eng::LogCapture log;
  // The path is only a label here: the text comes from the case, and the label has to reappear in
  // the failure report.
  GF::TableLoadResult r = tables.ParseDataTable(*table, c.text, {}, "DataTables/Test.txt");
  // Stops on a mismatch, since check would otherwise look up rows that were not loaded; the
  // parser's message is printed to explain it.
  ASSERT_EQ(r.ok, c.ok) << r.error;
  if (c.ok) {
    // Gets the manager, not the table pointer, so the check also covers finding the table by its
    // row type.
    c.check(tables);
    return;
  }
  EXPECT_EQ(table->Count(), 0) << "a failed parse keeps no partial rows";
  EXPECT_TRUE(r.error.find("DataTables/Test.txt") != std::string::npos) << r.error;
  // Looks for fragments, not the full message, so wording around them may change while the line,
  // column and cell stay required.
  for (const std::string& fragment : c.errorHas) EXPECT_TRUE(r.error.find(fragment) != std::string::npos) << fragment << "\n in: " << r.error;
  // The log must hold the same complete message that the result returns.
  EXPECT_TRUE(log.Contains(r.error)) << "the failure is logged";
  // Matters for the case with bad bytes: the message quotes them as the visible text \xFF\xFE, so
  // it stays valid UTF-8.
  EXPECT_TRUE(GF::IsValidUtf8(r.error)) << "the report itself can be written anywhere";
}

// Runs the test once per case and uses the case name as the suffix, so a failure shows which
// format rule broke instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, TableFormat, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
