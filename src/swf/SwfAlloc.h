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
// Bytes the engine holds now (the callers' sizes, without bookkeeping; items a pool keeps for
// reuse count as held).
size_t SwfLiveBytes();
namespace detail {
extern long g_failCountdown;  // -1: the hook is off
bool SwfAllocAllowedCounting();
}  // namespace detail

// The failure hook alone: false when the hook makes this allocation fail. Inline: the pools
// ask it for every record the rasteriser takes.
inline bool SwfAllocAllowed() {
  return detail::g_failCountdown < 0 || detail::SwfAllocAllowedCounting();
}
// An empty text that needs no memory: what callers get where they must not see null even when
// nothing can be allocated. SwfFree leaves it alone.
char* SwfEmptyText();
// An owned copy of text (null for null or on failure).
char* SwfStrDup(const char* text);
char* SwfStrDupLen(const char* text, size_t length);

// The failure hook: lets tests and the fuzzer make the n-th allocation from now (0 = the next
// one) and every later one fail; -1 turns failures off.
void SwfAllocFailAfter(long n);

// A pool of fixed-size records from SwfAlloc. Returned items are kept for reuse (up to
// kMaxSpare of them; the rest go back to the heap), so the rasteriser's per-scanline records
// cost no heap call in steady state. live counts what is out, so a leak shows in tests. Every
// Alloc passes the failure hook, whether it reuses an item or not.
struct ChunkAlloc {
  static constexpr int kMaxSpare = 4096;
  int itemSize = 0;    // record size rounded up to 4, plus 4
  int blockItems = 0;  // nominal block size
  int live = 0;        // items handed out and not returned
  bool zeroed = true;  // false: items come as they are (their user fills them)

  ChunkAlloc() = default;
  ChunkAlloc(size_t recordSize, int nominalBlock, bool zeroItems = true) : zeroed(zeroItems) {
    Init(recordSize, nominalBlock);
  }
  ~ChunkAlloc() { Trim(); }
  ChunkAlloc(const ChunkAlloc&) = delete;
  ChunkAlloc& operator=(const ChunkAlloc&) = delete;
  void Init(size_t recordSize, int nominalBlock);
  // Zeroed unless zeroed is false, or null.
  void* Alloc() {
    if (!spare_) return AllocNew();
    if (!SwfAllocAllowed()) return nullptr;
    Spare* s = spare_;
    spare_ = s->next;
    --spareCount_;
    if (zeroed) ClearItem(s);
    ++live;
    return s;
  }
  void Free(void* item) {
    if (!item) return;
    --live;
    if (spareCount_ >= kMaxSpare) {
      SwfFree(item);
      return;
    }
    Spare* s = static_cast<Spare*>(item);
    s->next = spare_;
    spare_ = s;
    ++spareCount_;
  }
  // Gives the kept items back to the heap.
  void Trim();

 private:
  struct Spare {
    Spare* next;
  };
  Spare* spare_ = nullptr;
  int spareCount_ = 0;
  void* AllocNew();
  void ClearItem(void* item);
};

}  // namespace swf
