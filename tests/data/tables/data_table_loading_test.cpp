// Loading tables by name: the name rule, the asynchronous success and failure events with the
// caller's user data, and where the files are looked for.
#include <gtest/gtest.h>

#include <fstream>

#include "data/data_test_env.hpp"
#include "data/tables/data_rows.hpp"
#include "data/tables/data_table_extension.hpp"
#include "data/tables/data_table_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace {

using GF::DataTableExtension;
using GF::DataTableManager;

// Each test gets a content folder of its own with two small table files in it, so the rows that
// are read are the ones written here. The two listeners copy the arguments of each event into
// vectors, and a test steps the world and then looks at what has arrived.
class TableLoading : public datatest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    root_ = TempDir();
    // This has to come before the first Write: an ofstream creates a file but no folders, and a
    // failed open would pass without a word.
    std::filesystem::create_directories(root_ / "DataTables");
    // Cells are separated by tabs and a row begins with an empty cell, in the place where the
    // header line has its '#'. Counted from 0, the id is therefore column 1 and the asset name
    // column 3.
    Write("Scene", "#\tId\tRemark\tAssetName\n\t2\tmap one\tMap1Scene\n");
    Write("ExamResult", "\t1\thead1\tRival School\t1200\t1\n\t2\thead2\tBroken\tmany\t1\n");
    tables_ = std::make_unique<DataTableManager>(root_);
    tables_->AddLoadSuccessListener([this](const GF::LoadDataTableSuccessEventArgs& e) { successes_.push_back(e); });
    tables_->AddLoadFailureListener([this](const GF::LoadDataTableFailureEventArgs& e) { failures_.push_back(e); });
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "DataTables" / (name + ".txt"), std::ios::binary) << text;
  }
  void Load(const std::string& name, std::any userData) {
    // The path carries the prefix "Assets/GameMain/", yet the file is found in DataTables directly
    // under root_. A path without the prefix, as in the Scene_Old test, reaches the same folder.
    DataTableExtension::LoadDataTable(*tables_, name, "Assets/GameMain/DataTables/" + name + ".txt",
                                      std::move(userData));
  }

  // Members are destroyed in reverse order, so the manager goes away while the world still exists.
  eng::World world_;
  std::filesystem::path root_;
  std::unique_ptr<DataTableManager> tables_;
  std::vector<GF::LoadDataTableSuccessEventArgs> successes_;
  std::vector<GF::LoadDataTableFailureEventArgs> failures_;
};

TEST_F(TableLoading, SuccessArrivesOnALaterFrameWithTheUserData) {
  int procedure = 7;
  Load("Scene", &procedure);
  EXPECT_TRUE(successes_.empty()) << "never inside the request";
  world_.Step(1.0 / 30);
  ASSERT_EQ(successes_.size(), 1u);
  EXPECT_EQ(successes_[0].dataTableAssetName, "Assets/GameMain/DataTables/Scene.txt");
  // any_cast needs the exact stored type, here int*. Comparing addresses shows that the caller's
  // own pointer came back.
  EXPECT_EQ(std::any_cast<int*>(successes_[0].userData), &procedure);
  EXPECT_EQ(tables_->GetDataTable<GF::DRScene>()->GetDataRow(2)->AssetName(), "Map1Scene");
  // A second frame shows that the request was used up and its event is not sent again.
  world_.Step(1.0 / 30);
  EXPECT_EQ(successes_.size(), 1u);
}

TEST_F(TableLoading, FailureNamesFileLineAndCellAndCarriesTheUserData) {
  eng::LogCapture log;
  Load("ExamResult", std::string("preload"));
  world_.Step(1.0 / 30);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_TRUE(successes_.empty());
  const std::string& msg = failures_[0].errorMessage;
  EXPECT_EQ(std::any_cast<std::string>(failures_[0].userData), "preload");
  // Columns are counted from 0: in "\t2\thead2\tBroken\tmany\t1" the empty cell is column 0 and
  // 'many' is column 4. The message also quotes the row's name, so the row can be found without
  // counting lines.
  for (const std::string& part : {(root_ / "DataTables" / "ExamResult.txt").string(), std::string("line 2"),
                                  std::string("Broken"), std::string("column 4 (Score)"), std::string("cell 'many'")})
    EXPECT_NE(msg.find(part), std::string::npos) << part << " in " << msg;
  EXPECT_TRUE(log.Contains(msg));
  // Row 1 could be read, but the table stays empty: a load puts in all of its rows or none. The
  // table object itself exists after the failure.
  EXPECT_EQ(tables_->GetDataTable<GF::DRExamResult>()->Count(), 0);
}

TEST_F(TableLoading, MissingFileFails) {
  eng::LogCapture log;
  // StaffBuff has a row class but no file in this folder, so the request is accepted and fails
  // later through the event. A name without a row class gets only a warning, as BadNamesOnlyWarn
  // shows.
  Load("StaffBuff", {});
  world_.Step(1.0 / 30);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].errorMessage.find("StaffBuff.txt"), std::string::npos);
  EXPECT_TRUE(log.Contains(failures_[0].errorMessage));
}

TEST_F(TableLoading, BadNamesOnlyWarn) {
  struct Case {
    const char* name;
    const char* warning;
  };
  // These names are turned down before a load starts. "Building_Old_More" has three parts where at
  // most two are accepted, and "Nope" has a valid form but leads to the class name GF.DRNope,
  // which is not known. The outcome is one log line, no event and no table.
  for (const Case& c : {Case{"", "Data table name is invalid."}, Case{"Building_Old_More", "Data table name is invalid."},
                        Case{"Nope", "Can not get data row type with class name 'GF.DRNope'."}}) {
    eng::LogCapture log;
    Load(c.name, {});
    world_.Step(1.0 / 30);
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
    EXPECT_TRUE(log.Contains(c.warning)) << c.name;
  }
  EXPECT_TRUE(successes_.empty());
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(tables_->TableCount(), 0u);
}

// The name is split at the underscore: "Scene_Old" gives the row class DRScene and the table name
// "Old", together "GF.DRScene.Old". Both tables hold DRScene rows but share none of them.
TEST_F(TableLoading, SecondPartOfTheNameMakesASecondTableOfTheSameRowClass) {
  Write("Scene_Old", "\t9\tr\tOldScene\n");
  Load("Scene", {});
  DataTableExtension::LoadDataTable(*tables_, "Scene_Old", "DataTables/Scene_Old.txt", {});
  world_.Step(1.0 / 30);
  ASSERT_EQ(successes_.size(), 2u);
  // Index 1 relies on the events arriving in the order of the requests.
  EXPECT_EQ(successes_[1].dataTableName, "GF.DRScene.Old");
  EXPECT_EQ(tables_->GetDataTable<GF::DRScene>()->Count(), 1);
  EXPECT_EQ(tables_->GetDataTable<GF::DRScene>("Old")->GetDataRow(9)->AssetName(), "OldScene");
}

TEST_F(TableLoading, AssetNamesThatLeaveTheContentFolderAreRefused) {
  // The name itself is valid here. The path is what makes the load fail, and it does so through
  // the failure event.
  DataTableExtension::LoadDataTable(*tables_, "Scene", "../outside/Scene.txt", {});
  world_.Step(1.0 / 30);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_NE(failures_[0].errorMessage.find("does not name a file of the content folder"), std::string::npos);
}

TEST_F(TableLoading, FailedReloadKeepsTheRowsOfTheLastGoodLoad) {
  // The synchronous load puts in row 2 with Map1Scene, the state that must survive the reload.
  ASSERT_TRUE(tables_->LoadFromFile("Scene").ok);
  // Rows 2 and 3 of the new file are good and only the third line has a bad id. A loader that
  // changed the table row by row would already have replaced row 2 and added row 3 when it met
  // that line.
  Write("Scene", "\t2\tr\tNewMap1\n\t3\tr\tTemp\n\tbad\tr\tX\n");
  Load("Scene", {});
  world_.Step(1.0 / 30);
  ASSERT_EQ(failures_.size(), 1u);
  const GF::DataTable<GF::DRScene>* scenes = tables_->GetDataTable<GF::DRScene>();
  ASSERT_EQ(scenes->Count(), 1) << "nothing of the broken file";
  EXPECT_EQ(scenes->GetDataRow(2)->AssetName(), "Map1Scene");
  EXPECT_EQ(scenes->GetDataRow(3), nullptr);
  EXPECT_EQ(scenes->GetAllDataRows().size(), 1u);
}

TEST_F(TableLoading, TablesDestroyedBeforeTheFrameReportNothing) {
  Load("Scene", {});
  // The request is still waiting for its frame at this point. It must not report, nor bring the
  // destroyed table back, which the table count of 0 checks.
  tables_->DestroyAllDataTables();
  world_.Step(1.0 / 30);
  EXPECT_TRUE(successes_.empty());
  EXPECT_TRUE(failures_.empty());
  EXPECT_EQ(tables_->TableCount(), 0u);
}

TEST_F(TableLoading, ManagerGoneBeforeTheFrameReportsNothing) {
  Load("Scene", {});
  // The world still steps after the manager has been destroyed, so a waiting request must not
  // reach into it.
  tables_.reset();
  world_.Step(1.0 / 30);
  EXPECT_TRUE(successes_.empty());
  EXPECT_TRUE(failures_.empty());
}

TEST_F(TableLoading, SynchronousLoadOfAnyFolder) {
  GF::TableLoadResult ok = tables_->LoadFromFile("Scene");
  EXPECT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.file, (root_ / "DataTables" / "Scene.txt").string());
  std::vector<GF::TableLoadResult> all = tables_->LoadAllFromFiles();
  // A table that fails to load still has its entry, so the positions in the result are fixed and
  // one failure does not end the run.
  ASSERT_EQ(all.size(), 10u);
  EXPECT_TRUE(all[0].ok);
  EXPECT_FALSE(all[1].ok) << "Building.txt is not in this folder";
  EXPECT_EQ(all[9].tableName, "GF.DRExamResult");
  EXPECT_TRUE(successes_.empty()) << "synchronous loads raise no events";
}

}  // namespace
