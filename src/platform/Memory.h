#pragma once

namespace platform {

// Hands the pages of freed memory that the allocator still holds back to the system. glibc keeps
// them: a long reply's parse, hundreds of thousands of small blocks, stays resident once freed
// because its heaps only shrink from the top. It walks every heap, holding each one while it does
// (about 60 ms for 300 MB freed in small blocks, and 30-130 ms even for a heap of 15 MB; with
// keepOneHeap other threads' allocations, the UI thread's among them, wait for it), so it is for
// after a long reply, off the main thread, not for every frame or every screen closed. Safe on
// any thread. Does nothing where the allocator has no such call.
void giveFreedMemoryBack();

// The same, on a worker once the main thread's current turn is over (so what is freed with the
// caller's work is freed first). Calls made before it ran are one call. Safe on any thread;
// nothing without an application object.
void giveFreedMemoryBackSoon();

// Makes every thread allocate from the one main heap, so that giveFreedMemoryBack reaches all
// freed memory: glibc gives each busy thread a heap of its own, and the free space at the top of
// such a heap is never handed back by the call (tens of MB after a long reply parsed on a
// worker, kept until the next parse there). It also keeps the heap handing memory back by
// itself: blocks of 128 KB and more are mapped apart and go back when freed, and free space
// over 128 KB at the heap's top goes back as blocks are freed. Left alone, glibc raises both
// bounds to the size of the largest mapped block freed so far (up to 32 MB, twice that for the
// top), after which blocks below it come from the heap and stay resident once freed: rooms
// entered and left kept 10-25 MB more that way, unless the whole heap was handed back after
// each, which holds it (and the UI thread, when it allocates) for 30-130 ms. Call first thing
// in main, before any thread starts: threads that allocated before keep their heaps. Does
// nothing where the allocator has no such settings.
void keepOneHeap();

}  // namespace platform
