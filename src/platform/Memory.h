#pragma once

namespace platform {

// Fixes the allocator's thresholds for large blocks at their starting values, so that a large
// block is handed back to the system when it is freed. Left alone, glibc raises them to the size
// of the largest block freed so far (up to 32 MB, and twice that for trimming): after one long
// reply, the buffers of the next ones come from the heaps and stay resident once freed — the
// network thread's heap alone kept 9–12 MB after a 20 MB list. Call first thing in main, before
// any thread starts. Does nothing where the allocator is not glibc's.
void returnLargeBlocksWhenFreed();

}  // namespace platform
