#pragma once

#include <cstddef>
#include <cstdint>

// Memory of the engine. Every allocation goes through SwfAlloc, which returns null on failure
// instead of throwing, so a movie that asks for too much degrades instead of ending the program.
namespace swf {

// Zeroed memory, or null.
void* SwfAlloc(size_t size);
void SwfFree(void* p);
// An empty text that needs no memory: what callers get where they must not see null even when
// nothing can be allocated. SwfFree leaves it alone.
char* SwfEmptyText();
// An owned copy of text (null for null or on failure).
char* SwfStrDup(const char* text);
char* SwfStrDupLen(const char* text, size_t length);

// Lets tests and the fuzzer make the n-th allocation from now (0 = the next one) and every later
// one fail; -1 turns failures off.
void SwfAllocFailAfter(long n);

// A pool of fixed-size records. Items come from the general heap one by one and go back to it;
// the pool only knows their size and counts what is out, so a leak shows in tests.
struct ChunkAlloc {
  int itemSize = 0;    // record size rounded up to 4, plus 4
  int blockItems = 0;  // nominal block size
  int live = 0;        // items handed out and not returned

  void Init(size_t recordSize, int nominalBlock);
  void* Alloc();  // zeroed, or null
  void Free(void* item);
};

}  // namespace swf
