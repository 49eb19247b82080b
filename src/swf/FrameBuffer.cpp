/*
 * Creates, frees and zeroes a CBitBuffer's pixels. Create drops any earlier bitmap, refuses sizes
 * outside 1..8192, pads the width to a multiple of 4 and allocates height rows of rowBytes;
 * Destroy frees both.
 */
#include "swf/FrameBuffer.h"

#include <cstring>
#include <new>

#include "swf/SwfAlloc.h"

namespace swf {

bool CBitBuffer::Create(int width, int height, int bitsPerPixel) {
  Destroy();
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  bitmap = new (std::nothrow) NativeBitmap;
  if (!bitmap) return false;
  depth = bitsPerPixel;
  bitmap->format = 7;
  bitmap->depth = bitsPerPixel;
  // Width 10 becomes 12, so 48 bytes a row at 32 bits.
  bitmap->width = (width + 3) & ~3;
  bitmap->height = height;
  bitmap->rowBytes = (bitmap->width * bitsPerPixel + 7) / 8;
  bitmap->bits = static_cast<uint8_t*>(SwfAlloc(static_cast<size_t>(bitmap->rowBytes) * height));
  return bitmap->bits != nullptr;
}

void CBitBuffer::Destroy() {
  if (!bitmap) return;
  SwfFree(bitmap->bits);
  delete bitmap;
  bitmap = nullptr;
}

void CBitBuffer::Clear() {
  if (bitmap && bitmap->bits)
    std::memset(bitmap->bits, 0, static_cast<size_t>(bitmap->rowBytes) * bitmap->height);
}

}  // namespace swf
