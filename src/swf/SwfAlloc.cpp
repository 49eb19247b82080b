#include "swf/SwfAlloc.h"

#include <cstdlib>
#include <cstring>

namespace swf {

namespace {
long g_failCountdown = -1;
char g_emptyText[1] = {0};
}  // namespace

char* SwfEmptyText() {
  g_emptyText[0] = 0;
  return g_emptyText;
}

void SwfAllocFailAfter(long n) { g_failCountdown = n; }

void* SwfAlloc(size_t size) {
  if (g_failCountdown == 0) return nullptr;
  if (g_failCountdown > 0) --g_failCountdown;
  return std::calloc(1, size ? size : 1);
}

void SwfFree(void* p) {
  if (p != g_emptyText) std::free(p);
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
  itemSize = static_cast<int>(((recordSize + 3) & ~size_t(3)) + 4);
  blockItems = nominalBlock;
  live = 0;
}

void* ChunkAlloc::Alloc() {
  void* p = SwfAlloc(static_cast<size_t>(itemSize));
  if (p) ++live;
  return p;
}

void ChunkAlloc::Free(void* item) {
  if (!item) return;
  --live;
  SwfFree(item);
}

}  // namespace swf
