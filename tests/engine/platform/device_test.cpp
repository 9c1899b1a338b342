/*
 * Covers the date arithmetic on ticks, the scripted FakeDevice, the stored install id and the real
 * LocalDevice. LocalDevice takes its id from a file in the writable folder and checks addresses
 * against the installed BuildSettings. Both of these, like the current Device and PATH, are state
 * of the whole process, so a test that changes one puts it back before it ends. The id and refused
 * file contents must stay out of the log, which several tests check line by line.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/platform/build_settings.hpp"
#include "engine/platform/date_ticks.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/install_id.hpp"
#include "engine/platform/local_device.hpp"
#include "engine/platform/paths.hpp"
#include "engine/testing/fake_device.hpp"
#include "support/temp_folder.hpp"
#include "support/test_environment.hpp"

namespace eng {
namespace {

// Loaded again by the tests that install settings of their own, to put the packaged ones back.
const std::filesystem::path kPackagedBuildSettings = std::filesystem::path(GAME_CONTENT_DIR) / "settings" / "services.json";

// Ticks count from 0001-01-01. The 719162 days from there to 1970-01-01, at 864000000000 ticks a
// day, give 621355968000000000, so one tick is 100 ns.
TEST(DateTicks, KnownPointsInTime) {
  struct Case {
    CivilDateTime civil;
    int64_t ticks;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0}, 0},
      {{1, 1, 2, 0, 0, 0}, kTicksPerDay},
      {{1970, 1, 1, 0, 0, 0}, 621355968000000000},
      {{2000, 3, 1, 0, 0, 0}, 630874656000000000},
      {{2026, 12, 27, 13, 45, 30}, 639339759300000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TicksFromCivil(c.civil), c.ticks) << c.civil.year << "-" << c.civil.month << "-" << c.civil.day;
    // The way back is checked field by field, so a wrong result shows which part of the date is
    // off.
    CivilDateTime back = CivilFromTicks(c.ticks);
    EXPECT_EQ(back.year, c.civil.year);
    EXPECT_EQ(back.month, c.civil.month);
    EXPECT_EQ(back.day, c.civil.day);
    EXPECT_EQ(back.hour, c.civil.hour);
    EXPECT_EQ(back.minute, c.civil.minute);
    EXPECT_EQ(back.second, c.civil.second);
  }
}

TEST(DateTicks, EveryDayOfALeapCenturyRoundTrips) {
  // 1999-12-31 to 2101-01-01 crosses the leap 2000 and the common 2100.
  int64_t start = TicksFromCivil({1999, 12, 31});
  int64_t end = TicksFromCivil({2101, 1, 1});
  // The walk starts on the 31st, so 30 makes the first step pass the "one more than yesterday"
  // check.
  int previousDay = 30;
  for (int64_t t = start; t <= end; t += kTicksPerDay) {
    CivilDateTime c = CivilFromTicks(t);
    ASSERT_EQ(TicksFromCivil(c), t);
    // A day number either grows by one or starts again at 1; a skipped or repeated day would break
    // this.
    ASSERT_TRUE(c.day == previousDay + 1 || c.day == 1) << c.year << "-" << c.month << "-" << c.day;
    previousDay = c.day;
  }
  // 2000 is divisible by 400 and has a 29 February. 2100 is divisible by 100 but not by 400, so 28
  // February is followed by March.
  EXPECT_EQ(CivilFromTicks(TicksFromCivil({2000, 2, 28}) + kTicksPerDay).day, 29);
  EXPECT_EQ(CivilFromTicks(TicksFromCivil({2100, 2, 28}) + kTicksPerDay).month, 3);
}

// Month and day are padded to two digits and the year to four, and the time of day is dropped.
TEST(DateTicks, ShortDateTextHasOneFixedForm) {
  EXPECT_EQ(ShortDateText(TicksFromCivil({2026, 12, 27, 23, 59, 59})), "2026/12/27");
  EXPECT_EQ(ShortDateText(TicksFromCivil({2027, 1, 3})), "2027/01/03");
  EXPECT_EQ(ShortDateText(TicksFromCivil({987, 6, 5})), "0987/06/05");
}

TEST(DateTicks, TheLocalClockIsNearTheSystemClock) {
  int64_t now = LocalNowTicks();
  CivilDateTime c = CivilFromTicks(now);
  // The real clock is read here, so only a wide range can be checked.
  EXPECT_GE(c.year, 2024);
  EXPECT_LT(c.year, 2200);
}

TEST(FakeDevice, ItsClockDrivesTheDateAcrossMidnight) {
  FakeDevice device;
  device.SetLocalTime(2026, 12, 31, 23, 59, 50);
  EXPECT_EQ(device.ShortDateText(), "2026/12/31");
  EXPECT_EQ(device.DayOfMonth(), 31);
  // 23:59:50 plus 10 s is midnight exactly, so the day, month and year all have to roll over
  // together.
  device.AdvanceSeconds(10);
  EXPECT_EQ(device.ShortDateText(), "2027/01/01");
  EXPECT_EQ(device.DayOfMonth(), 1);
  EXPECT_EQ(device.NowTicks(), TicksFromCivil({2027, 1, 1}));
}

TEST(FakeDevice, RecordsVibrationsQuitsAndOnlyHttpsPages) {
  FakeDevice device;
  device.Vibrate(10);
  device.Vibrate(250);
  device.Quit();
  for (const char* url : {"https://example.com/privacy", "http://example.com/privacy", "javascript:alert(1)",
                          "file:///etc/passwd", "https://", "https://exa mple.com", "HTTPS://example.com"})
    device.OpenUrl(url);
  EXPECT_EQ(device.Vibrations(), (std::vector<int64_t>{10, 250}));
  EXPECT_EQ(device.QuitCount(), 1);
  EXPECT_EQ(device.OpenedUrls(), (std::vector<std::string>{"https://example.com/privacy"}));
  EXPECT_EQ(device.RefusedUrls().size(), 6u);

  // Until a list is set, a well-formed https page is enough. From here on the page that opened
  // above is refused, because it isn't listed.
  device.SetAllowedPages({"https://example.com/user"});
  device.OpenUrl("https://example.com/privacy");
  device.OpenUrl("https://example.com/user");
  EXPECT_EQ(device.OpenedUrls().back(), "https://example.com/user");
  EXPECT_EQ(device.RefusedUrls().back(), "https://example.com/privacy");
}

TEST(FakeDevice, CanBeInstalledAsTheCurrentDevice) {
  auto fake = std::make_unique<FakeDevice>();
  fake->SetNetworkReachable(false);
  // Taken before the move, which leaves fake empty.
  FakeDevice* raw = fake.get();
  Device::Install(std::move(fake));
  EXPECT_EQ(&Device::Current(), raw);
  EXPECT_FALSE(Device::Current().IsNetworkReachable());
  // Installing null brings back a LocalDevice, so the fake doesn't leak into later tests.
  Device::Install(nullptr);
  EXPECT_NE(dynamic_cast<LocalDevice*>(&Device::Current()), nullptr);
}

TEST(InstallId, IsMadeOnceAndKept) {
  test::TempFolder dir;
  LogCapture log;
  std::string first = LoadOrCreateInstallId(dir / "install_id");
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(LoadOrCreateInstallId(dir / "install_id"), first);
  // A second file gets an id of its own, so the id isn't computed from the machine alone.
  EXPECT_NE(LoadOrCreateInstallId(dir / "other_install_id"), first);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(first), std::string::npos) << line;
}

TEST(InstallId, AMalformedFileIsReplacedWithoutLoggingAnyId) {
  test::TempFolder dir;
  test::WriteFile(dir / "install_id", "not-an-id\n");
  LogCapture log;
  std::string id = LoadOrCreateInstallId(dir / "install_id");
  EXPECT_EQ(id.size(), 32u);
  // The new id replaces the bad content and is stored with a line end, which is not part of the
  // returned id.
  EXPECT_EQ(test::ReadFile(dir / "install_id"), id + "\n");
  EXPECT_TRUE(log.Contains("malformed"));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find(id), std::string::npos);
    EXPECT_EQ(line.find("not-an-id"), std::string::npos);
  }
}

TEST(LocalDevice, KeepsItsIdInTheWritableFolderAndNeverLogsIt) {
  test::TempFolder dir;
  // Must come before the device is asked for its id, since the id file is looked up in this
  // folder.
  Paths::SetWritableDir(dir.path());
  LogCapture log;
  std::string id;
  {
    LocalDevice device;
    id = device.DeviceId();
    EXPECT_EQ(device.DeviceId(), id);
  }
  // A new device has nothing in memory, so an equal id must have come from the file.
  EXPECT_EQ(LocalDevice().DeviceId(), id);
  EXPECT_TRUE(std::filesystem::exists(dir / "install_id"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.find(id), std::string::npos) << line;
  test::UseTestWritableDir();
}

TEST(LocalDevice, RefusesPagesThatAreNotHttpsPagesOfTheBuild) {
  BuildSettings settings;
  settings.pages["privacy"] = "https://example.com/privacy";
  BuildSettings::Install(settings);
  LocalDevice device;
  LogCapture log;
  // The last address starts with the listed page but isn't equal to it, so it is refused like the
  // others.
  for (const char* url : {"http://example.com/privacy", "https://example.com/elsewhere", "file:///etc/passwd",
                          "https://example.com/privacy; rm -rf /"})
    device.OpenUrl(url);
  EXPECT_EQ(log.Count("Refused to open"), 4u);
  BuildSettings::Install(BuildSettings::Load(kPackagedBuildSettings));
}

// A stand-in for xdg-open on PATH: it writes the address it was given and then waits, as the
// real one does when it has to run the browser itself, until the test lets it go.
TEST(LocalDevice, OpensAListedPageWithoutAShellAndWithoutWaitingForTheBrowser) {
  test::TempFolder dir;
  // Holds backquotes, a dollar sign, a semicolon, an ampersand and both quotes. A shell on the way
  // would expand or split it, and the comparison below would fail.
  const std::string page = "https://example.com/privacy?a=1&b=`id`;c=$HOME'\"";
  // The address is written to a .tmp file and renamed, so the test can't read half of it. The
  // script then blocks on the pipe, for 5 s at most so that it can't hang forever, and only
  // afterwards makes .done.
  test::WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.url\"\n"
                                    "timeout 5 sh -c 'read line < \"$1\"' sh \"$0.release\"\n"
                                    "touch \"$0.done\"\n");
  std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
  // The pipe must exist before the script starts; without it the read would fail at once and .done
  // would appear too early.
  ASSERT_EQ(mkfifo((dir / "xdg-open.release").c_str(), 0600), 0);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes in front so that the script is found before a real xdg-open; the old PATH
  // stays because the script itself needs tools such as mv and timeout.
  setenv("PATH", (dir.path().string() + ":" + oldPath).c_str(), 1);
  BuildSettings settings;
  settings.pages["privacy"] = page;
  BuildSettings::Install(settings);

  LocalDevice().OpenUrl(page);
  EXPECT_FALSE(std::filesystem::exists(dir / "xdg-open.done")) << "OpenUrl returned while the browser still runs";
  // PATH and the settings are put back before the ASSERT below, which can leave the test early.
  setenv("PATH", oldPath.c_str(), 1);
  BuildSettings::Install(BuildSettings::Load(kPackagedBuildSettings));
  // Polls every 10 ms for up to 10 s, as the script runs in its own time.
  for (int i = 0; i < 1000 && !std::filesystem::exists(dir / "xdg-open.url"); ++i) usleep(10'000);
  ASSERT_TRUE(std::filesystem::exists(dir / "xdg-open.url")) << "the stand-in was started";
  EXPECT_EQ(test::ReadFile(dir / "xdg-open.url"), page) << "the address arrives as one argument, untouched";
  // Lets the stand-in end; never blocks on a stand-in that is no longer reading.
  for (int i = 0; i < 1000 && !std::filesystem::exists(dir / "xdg-open.done"); ++i) {
    // With O_NONBLOCK, opening a pipe for writing fails at once when nobody reads it. The loop
    // then just tries again until .done appears.
    int fd = open((dir / "xdg-open.release").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      if (write(fd, "go\n", 3) != 3) ADD_FAILURE() << "cannot release the stand-in";
      close(fd);
    }
    usleep(10'000);
  }
}

TEST(LocalDevice, QuitRunsTheAppsHandler) {
  LocalDevice device;
  int quits = 0;
  device.SetQuitHandler([&] { ++quits; });
  device.Quit();
  EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace eng
