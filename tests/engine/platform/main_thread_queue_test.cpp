/*
 * Checks the queue that carries calls from any thread to the one that pumps it. Post and PostAfter
 * only store a call; Pump moves the queue's time on by the given seconds and runs what is due. The
 * callbacks can therefore touch plain data without a lock, as long as one thread does the pumping.
 */
#include "engine/platform/main_thread_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

TEST(MainThreadQueue, NothingRunsInsidePostOnlyAtAPump) {
  MainThreadQueue q;
  int runs = 0;
  q.Post([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  // No time needs to pass for a plain Post, so a pump of 0 s runs it.
  q.Pump(0);
  EXPECT_EQ(runs, 1);
  q.Pump(0);
  EXPECT_EQ(runs, 1);
}

TEST(MainThreadQueue, DelayedCallsRunByDueTimeThenPostingOrder) {
  MainThreadQueue q;
  std::string order;
  q.PostAfter(1.0, [&] { order += "c"; });
  q.PostAfter(0.5, [&] { order += "a"; });
  q.PostAfter(0.5, [&] { order += "b"; });
  q.PostAfter(2.0, [&] { order += "d"; });
  q.Pump(0.4);
  EXPECT_EQ(order, "");
  q.Pump(0.7);  // 1.1 s: a, b and c are due in one pump
  EXPECT_EQ(order, "abc");
  q.Pump(1.0);
  EXPECT_EQ(order, "abcd");
  EXPECT_EQ(q.PendingCount(), 0u);
}

// If new calls ran in the same pump, a call that posts itself again would keep that pump from
// ending.
TEST(MainThreadQueue, CallsPostedWhilePumpingWaitForTheNextPump) {
  MainThreadQueue q;
  std::vector<int> seen;
  q.Post([&] {
    seen.push_back(1);
    q.Post([&] { seen.push_back(2); });
  });
  q.Pump(0.1);
  EXPECT_EQ(seen, (std::vector<int>{1}));
  q.Pump(0.1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(MainThreadQueue, OtherThreadsMayPost) {
  MainThreadQueue q;
  int runs = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) q.Post([&] { ++runs; });
    });
  // Joining first makes sure that all 400 calls are queued before the single pump.
  for (auto& t : threads) t.join();
  q.Pump(0);
  EXPECT_EQ(runs, 400);
}

TEST(MainThreadQueue, PostsFromOtherThreadsDuringPumpsRunOnceEachInTheirOrder) {
  MainThreadQueue q;
  constexpr int kThreads = 4, kPosts = 2000;
  std::vector<std::vector<int>> seen(kThreads);  // touched by the pumping thread only
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) q.Post([&, t, i] { seen[t].push_back(i); });
      ++finished;
    });
  while (finished < kThreads) q.Pump(0.016);
  for (auto& t : threads) t.join();
  // Calls posted after the loop's last pump collected its work are still waiting, so one more pump
  // is needed.
  q.Pump(0.016);
  EXPECT_EQ(q.PendingCount(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPosts)) << "thread " << t;
    // Order is promised within one posting thread only; calls of different threads may mix.
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

}  // namespace
}  // namespace eng
