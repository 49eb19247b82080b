// Freed memory given back to the system: small blocks freed inside the heap stay resident until
// the allocator is asked to hand their pages back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Memory.h"
#include "platform/ValueRows.h"
#include "support/TestSupport.h"

namespace {

// count blocks of block bytes, each written to (so its pages are resident); nullptr where the
// allocation failed.
std::vector<char*> writtenBlocks(size_t block, size_t count) {
  std::vector<char*> blocks;
  blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    char* p = static_cast<char*>(std::malloc(block));
    if (p) std::memset(p, int(i), block);
    blocks.push_back(p);
  }
  return blocks;
}

// Small blocks in the heap, freed behind a fence (a block after them that holds the top of the
// heap where it is, so they cannot go back by the heap shrinking on its own).
class FreedBlocks {
 public:
  static constexpr size_t kBlock = 512, kBlocks = 128 * 1024;
  static constexpr qint64 kTotal = qint64(kBlock * kBlocks);
  FreedBlocks() {
    const std::vector<char*> blocks = writtenBlocks(kBlock, kBlocks);
    fence_ = static_cast<char*>(std::malloc(kBlock));
    std::memset(fence_, 1, kBlock);
    for (char* p : blocks) std::free(p);
  }
  ~FreedBlocks() { std::free(fence_); }

 private:
  char* fence_ = nullptr;
};

// Resident bytes of this process (/proc/self/statm, second field, in pages). Read without
// allocating: a block the reading leaves at the heap's top would hold freed blocks below it.
qint64 residentBytes() {
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[128] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  long long size = 0, resident = -1;
  if (n <= 0 || std::sscanf(text, "%lld %lld", &size, &resident) != 2) return -1;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace

// What a room or a reply frees goes back without a hand-back of the whole heap, even once a
// larger block was freed before: left alone, glibc then raises its bounds to that block's size
// (here 16 MB, twice that for the heap's top) and keeps what is freed below them resident.
// First in this file: a block another test's worker allocates meanwhile could hold the top.
TEST(Memory, TheHeapGivesBackByItselfAfterALargerBlockWasFreed) {
  {
    const std::vector<char*> large = writtenBlocks(16 << 20, 1);
    ASSERT_TRUE(large.front());
    std::free(large.front());
  }
  struct Case {
    const char* what;
    size_t block, count;
    bool fenced;  // a block after them keeps the heap's top where it is
  };
  const Case cases[] = {
      {"a 4 MB block, a live block after it", size_t(4) << 20, 1, true},
      {"8 MB of 512-byte blocks at the heap's top", 512, 16 * 1024, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    residentBytes();  // what it makes on first use is made before the blocks, not above them
    const qint64 total = qint64(c.block * c.count);
    const std::vector<char*> blocks = writtenBlocks(c.block, c.count);
    ASSERT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
    const std::vector<char*> fence = writtenBlocks(512, c.fenced ? 1 : 0);
    const qint64 held = residentBytes();
    for (char* p : blocks) std::free(p);
    const qint64 freed = residentBytes();
    for (char* p : fence) std::free(p);
    ASSERT_GT(held, total);
    EXPECT_LT(freed, held - total / 2) << (held >> 20) << " MB held, " << (freed >> 20)
                                       << " MB once freed";
  }
}

TEST(Memory, FreedSmallBlocksGoBackToTheSystem) {
  // 64 MB in blocks of the size of a parsed list's strings and nodes.
  constexpr size_t kBlock = 512, kBlocks = 128 * 1024;
  constexpr qint64 kTotal = qint64(kBlock * kBlocks);
  const std::vector<char*> blocks = writtenBlocks(kBlock, kBlocks);
  ASSERT_EQ(std::count(blocks.begin(), blocks.end(), nullptr), 0);
  // A block after them holds the top of the heap where it is: the freed ones cannot go back by
  // the heap shrinking on its own.
  char* fence = static_cast<char*>(std::malloc(kBlock));
  std::memset(fence, 1, kBlock);
  const qint64 held = residentBytes();
  for (char* p : blocks) std::free(p);
  const qint64 freed = residentBytes();
  platform::giveFreedMemoryBack();
  const qint64 given = residentBytes();
  std::free(fence);

  ASSERT_GT(held, kTotal);
  // Freeing alone kept most of it; giving back returned most of it.
  EXPECT_GT(freed, held - kTotal / 4);
  EXPECT_LT(given, freed - kTotal / 2);
}

// A long reply is parsed and freed on a worker thread: its blocks, of the smallest sizes, end as
// free space at the top of the heap that thread allocated from, and that goes back too. (The
// program and this test's main keep every thread on one heap: glibc never hands back the top of
// a thread's own heap.)
TEST(Memory, WhatAWorkerThreadFreedGoesBackToo) {
  constexpr size_t kBlock = 40, kBlocks = 1024 * 1024;
  constexpr qint64 kTotal = qint64(kBlock * kBlocks);
  qint64 held = 0;
  std::thread worker([&] {
    const std::vector<char*> blocks = writtenBlocks(kBlock, kBlocks);
    held = residentBytes();
    for (char* p : blocks) std::free(p);
  });
  worker.join();
  platform::giveFreedMemoryBack();
  const qint64 given = residentBytes();
  ASSERT_GT(held, kTotal);
  EXPECT_LT(given, held - kTotal / 2) << (held >> 20) << " MB before, " << (given >> 20)
                                      << " MB after";
}

// The rows of a long reply are what a screen keeps of it: when the last of them goes, the freed
// memory the heaps hold goes back, without the screen asking.
TEST(Memory, TheLastRowsOfALongReplyHandFreedMemoryBack) {
  QByteArray reply = "[";
  for (int i = 0; i < 20000; ++i)
    reply += QByteArray(i ? "," : "") + R"({"uid":)" + QByteArray::number(i) +
             R"(,"nickname":"a long enough name for a row of a ranking"})";
  reply += "]";
  ASSERT_GT(reply.size(), 1024 * 1024);
  bool ok = false;
  QVariant rows = Value::fromJsonWithRows(reply, &ok, 200);
  ASSERT_TRUE(ok);
  ASSERT_EQ(Value::Rows::of(rows).size(), 20000);
  reply.clear();
  Value::Rows copy = Value::Rows::of(rows);

  FreedBlocks freed;
  testsupport::processEvents(100);
  const qint64 held = residentBytes();
  rows = QVariant();  // a copy is left: nothing to give back yet
  testsupport::processEvents(200);
  EXPECT_GT(residentBytes(), held - FreedBlocks::kTotal / 4);
  copy = Value::Rows();
  qint64 now = held;
  EXPECT_TRUE(testsupport::runUntil(
      [&] {
        now = residentBytes();
        return now < held - FreedBlocks::kTotal / 2;
      },
      20000))
      << (held >> 20) << " MB before, " << (now >> 20) << " MB after";
}
