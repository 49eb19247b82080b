#pragma once

#include <cstdint>

// The off-screen target the player paints into. The host reads the pixels directly after every
// tick: 32-bit little-endian words, alpha in the top byte, then red, green, blue (bytes in memory
// blue, green, red, alpha), premultiplied, rows from the top.
namespace swf {

struct NativeBitmap {
  int format = 7;  // 7: 32-bit pixels
  int depth = 32;  // bits per pixel
  int width = 0;   // requested width rounded up to a multiple of 4
  int height = 0;
  uint8_t* bits = nullptr;
  int rowBytes = 0;
};

class CBitBuffer {
 public:
  CBitBuffer() = default;
  ~CBitBuffer() { Destroy(); }
  CBitBuffer(const CBitBuffer&) = delete;
  CBitBuffer& operator=(const CBitBuffer&) = delete;

  // Makes the bitmap (pixels zeroed); false when nothing could be allocated. With a bitmap
  // record but no pixels the result is also false.
  bool Create(int width, int height, int depth = 32);
  void Destroy();
  void Clear();  // zeroes every pixel byte
  void Blit(int xmin, int ymin, int xmax, int ymax) {
    (void)xmin;
    (void)ymin;
    (void)xmax;
    (void)ymax;
  }

  NativeBitmap* bitmap = nullptr;
  int depth = 32;
};

}  // namespace swf
