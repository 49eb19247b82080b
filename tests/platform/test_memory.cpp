// Freed memory given back to the system: small blocks freed inside the heap stay resident until
// the allocator is asked to hand their pages back.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/Memory.h"

namespace {

// Resident bytes of this process (/proc/self/statm, second field, in pages).
qint64 residentBytes() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return f.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

}  // namespace

TEST(Memory, FreedSmallBlocksGoBackToTheSystem) {
  // 64 MB in blocks of the size of a parsed list's strings and nodes.
  constexpr size_t kBlock = 512, kBlocks = 128 * 1024;
  constexpr qint64 kTotal = qint64(kBlock * kBlocks);
  std::vector<char*> blocks;
  blocks.reserve(kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    char* p = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(p, nullptr);
    std::memset(p, int(i), kBlock);
    blocks.push_back(p);
  }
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
