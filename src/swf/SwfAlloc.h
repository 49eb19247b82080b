#pragma once

#include <cstddef>
#include <cstdint>

// Memory of the engine: one heap for everything the engine allocates, with one failure hook.
// Every allocation goes through SwfAlloc, which returns null on failure instead of throwing, so a
// movie that asks for too much degrades instead of ending the program. The engine as a whole
// never holds more than kMaxEngineBytes: beyond that SwfAlloc refuses as if the heap were full.
namespace swf {

constexpr size_t kMaxEngineBytes = size_t{256} << 20;

// Zeroed memory, or null.
void* SwfAlloc(size_t size);
void SwfFree(void* p);
// Bytes the engine holds now (the callers' sizes, without bookkeeping).
size_t SwfLiveBytes();
// An empty text that needs no memory: what callers get where they must not see null even when
// nothing can be allocated. SwfFree leaves it alone.
char* SwfEmptyText();
// An owned copy of text (null for null or on failure).
char* SwfStrDup(const char* text);
char* SwfStrDupLen(const char* text, size_t length);

// The failure hook: lets tests and the fuzzer make the n-th allocation from now (0 = the next
// one) and every later one fail; -1 turns failures off.
void SwfAllocFailAfter(long n);

// A pool of fixed-size records. Items come from SwfAlloc one by one and go back to it; the pool
// only knows their size and counts what is out, so a leak shows in tests.
struct ChunkAlloc {
  int itemSize = 0;    // record size rounded up to 4, plus 4
  int blockItems = 0;  // nominal block size
  int live = 0;        // items handed out and not returned

  ChunkAlloc() = default;
  ChunkAlloc(size_t recordSize, int nominalBlock) { Init(recordSize, nominalBlock); }
  void Init(size_t recordSize, int nominalBlock);
  void* Alloc();  // zeroed, or null
  void Free(void* item);
};

}  // namespace swf
