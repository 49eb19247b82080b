/*
 * Backs the engine heap. SwfAlloc puts a 16-byte header holding the requested size in front of
 * each calloc'd block and adds that size to a running total. It refuses any request that would
 * push the total past kMaxEngineBytes. SwfFree reads the header back to subtract the size. The
 * failure countdown is checked before each allocation, so string copies and the fresh items of
 * ChunkAlloc share both the cap and the hook.
 */
#include "swf/SwfAlloc.h"

#include <cstdlib>
#include <cstring>

namespace swf {

namespace detail {
long g_failCountdown = -1;

bool SwfAllocAllowedCounting() {
  // At 0 this call and each later one fail, since the countdown is never decremented below 0.
  if (g_failCountdown == 0) return false;
  if (g_failCountdown > 0) --g_failCountdown;
  return true;
}
}  // namespace detail

using detail::g_failCountdown;

namespace {
size_t g_liveBytes = 0;
char g_emptyText[1] = {0};

// Each block starts with its size, padded so that the caller's part stays 16-byte aligned.
constexpr size_t kHeader = 16;
}  // namespace

char* SwfEmptyText() {
  g_emptyText[0] = 0;
  return g_emptyText;
}

void SwfAllocFailAfter(long n) { g_failCountdown = n; }

size_t SwfLiveBytes() { return g_liveBytes; }

void* SwfAlloc(size_t size) {
  if (!SwfAllocAllowed()) return nullptr;
  if (size == 0) size = 1;
  // Written as a subtraction, so live bytes plus size is never computed and cannot overflow.
  if (size > kMaxEngineBytes || g_liveBytes > kMaxEngineBytes - size) return nullptr;
  void* block = std::calloc(1, size + kHeader);
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  g_liveBytes += size;
  return static_cast<char*>(block) + kHeader;
}

void SwfFree(void* p) {
  if (!p || p == g_emptyText) return;
  char* block = static_cast<char*>(p) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  g_liveBytes -= size;
  std::free(block);
}

char* SwfStrDupLen(const char* text, size_t length) {
  if (!text) return nullptr;
  char* s = static_cast<char*>(SwfAlloc(length + 1));
  if (!s) return nullptr;
  std::memcpy(s, text, length);
  s[length] = 0;
  return s;
}

char* SwfStrDup(const char* text) { return text ? SwfStrDupLen(text, std::strlen(text)) : nullptr; }

void ChunkAlloc::Init(size_t recordSize, int nominalBlock) {
  Trim();
  // Rounds the record up to a multiple of 4 and adds 4: a 13-byte record gives 16 + 4 = 20.
  itemSize = static_cast<int>(((recordSize + 3) & ~size_t(3)) + 4);
  blockItems = nominalBlock;
  live = 0;
}

void* ChunkAlloc::AllocNew() {
  void* p = SwfAlloc(static_cast<size_t>(itemSize));
  if (p) ++live;
  return p;
}

void ChunkAlloc::ClearItem(void* item) { std::memset(item, 0, static_cast<size_t>(itemSize)); }

void ChunkAlloc::Trim() {
  while (spare_) {
    Spare* n = spare_->next;
    SwfFree(spare_);
    spare_ = n;
  }
  spareCount_ = 0;
}

}  // namespace swf
