#pragma once

#include <cstddef>
#include <cstdint>

#include "swf/ColorTransform.h"

// Bitmap characters: the in-memory bitmap, its pixel readers and the decoders of the bitmap
// tags (zlib lossless images, JPEG images with shared tables and optional alpha planes).
namespace swf {

// Largest bitmap the engine decodes; anything larger is refused before allocating.
constexpr int32_t kMaxBitmapSide = 8192;
constexpr int64_t kMaxBitmapPixels = int64_t{4096} * 4096;

struct BitmapImage {
  uint8_t* bits;         // rows from the top; null until decoded
  int32_t* colourTable;  // format 3: count, then count 0xAARRGGBB entries; null otherwise
  int32_t format;        // 3, 4 or 5 (see PixelFormats.h)
  int32_t width;
  int32_t height;
  int32_t rowBytes;
  int32_t lockCount;
  int32_t hasAlpha;

  void Clear();  // an empty record (no allocation)
  // Allocates the pixels (and copies the colour table for format 3: count, then entries).
  bool Create(int32_t format, int32_t width, int32_t height, const uint32_t* table,
              int32_t tableCount);
  void Destroy();
  const uint32_t* Palette() const {
    return colourTable ? reinterpret_cast<const uint32_t*>(colourTable + 1) : nullptr;
  }
};

// Nearest pixel, coordinates clamped to the bitmap; premultiplied B, G, R, A lanes.
RGBI ReadPixel(const BitmapImage* bm, int32_t x, int32_t y);
// Bilinear sample at 16.16 coordinates, clamped at the edges.
RGBI SamplePixel(const BitmapImage* bm, int32_t x, int32_t y);

// A movie's shared JPEG tables (its first JPEGTables tag).
struct JPEGPlayState;
// Builds the shared tables from a JPEGTables tag body; null when the body holds no usable tables.
JPEGPlayState* MakeJpegTables(const uint8_t* body, size_t length);
void FreeJpegTables(JPEGPlayState* s);

// Decodes one bitmap tag into bm when it has no pixels yet. tag points at the tag's header
// (short or long form), tagBytes is the number of bytes available from there; tables is the
// movie's JPEGPlayState or null. Returns true when bm has pixels afterwards.
bool DecodeBitmapTag(const uint8_t* tag, size_t tagBytes, JPEGPlayState* tables, BitmapImage* bm);

}  // namespace swf
