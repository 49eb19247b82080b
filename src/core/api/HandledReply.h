#pragma once

#include <QObject>
#include <QVariant>

// A long reply's parse is many times its size in small blocks; once freed, glibc keeps their
// pages (its heaps only shrink from the top) unless they are handed back.
namespace HandledReply {

// A reply longer than this leaves enough in the allocator's heaps, once handled, to hand back.
constexpr qsizetype kGiveBackAfterBytes = 1024 * 1024;

// Frees what is left of a handled reply (its parsed tree, or nothing) on a worker, as freeing
// thousands of rows would hold the main thread as long as parsing them; after a reply of more
// than kGiveBackAfterBytes, the pages the allocator kept go back to the system there too. Both
// wait for the next turn of the main thread, so that what the screen made of the reply on this
// one, and the reply's own bytes, are freed first. Main thread only.
void release(QVariant tree, qsizetype replyBytes);

// What a screen keeps of a long reply (rows made on a worker) is freed into that worker's heap
// when the screen goes: once owner is destroyed, that memory goes back too (armed once per owner).
void giveBackWhenGone(QObject* owner);

}  // namespace HandledReply
