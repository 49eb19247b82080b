/*
 * Turns SWF bitmap tags into BitmapImage pixel buffers and reads pixels back out of them.
 * DecodeBitmapTag parses the tag header and dispatches on the tag code. JPEG tags go through
 * libjpeg, using an in-memory source and a longjmp error handler. Lossless tags and the JPEG3
 * alpha plane go through zlib via Inflater. DefineBits images decode with a JPEGPlayState that
 * MakeJpegTables built earlier from a tables-only stream; it is released with FreeJpegTables.
 * Pixels are stored as 0xAARRGGBB words (format 5), 16-bit 5-5-5 words (format 4) or 8-bit palette
 * indexes (format 3), and ReadPixel and SamplePixel turn any of these into RGBI.
 */
#include "swf/Bitmap.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <zlib.h>

#include "swf/SwfTables.h"
#include "swf/SwfAlloc.h"

namespace swf {

namespace {

// Splits a 5-5-5 word into red (bits 10-14), green (bits 5-9) and blue (bits 0-4), widens each
// through kExpand5, and sets alpha to opaque; bit 15 is ignored.
inline uint32_t Expand16(uint32_t p) {
  return 0xFF000000u | (static_cast<uint32_t>(kExpand5[(p >> 10) & 0x1F]) << 16) |
         (static_cast<uint32_t>(kExpand5[(p >> 5) & 0x1F]) << 8) | kExpand5[p & 0x1F];
}

// Returns one pixel as a 0xAARRGGBB word whatever the storage format. The caller must pass
// coordinates that are already inside the image.
inline uint32_t PixelWord(const BitmapImage* bm, int32_t x, int32_t y) {
  const uint8_t* row = bm->bits + static_cast<intptr_t>(y) * bm->rowBytes;
  switch (bm->format) {
    case 3: {
      const uint32_t* pal = bm->Palette();
      // colourTable[0] holds the entry count, so an index at or past it, or a missing palette,
      // yields 0.
      int32_t count = bm->colourTable ? bm->colourTable[0] : 0;
      int32_t i = row[x];
      return pal && i < count ? pal[i] : 0;
    }
    case 4:
      return Expand16(reinterpret_cast<const uint16_t*>(row)[x]);
    default:
      return reinterpret_cast<const uint32_t*>(row)[x];
  }
}

inline int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Scales by (a+1)/256 rather than a/255 to avoid a division. For example, a=255 and c=200 gives
// 256*200>>8 = 200; a=128 and c=200 gives 25800>>8 = 100; a=0 gives 0 for any byte.
inline uint8_t Premultiply(uint32_t c, uint32_t a) {
  return static_cast<uint8_t>(((a + 1) * c) >> 8);
}

// Keeps every colour channel at or below alpha, which blending relies on.
inline uint32_t ClampToAlpha(uint32_t w) {
  uint32_t a = w >> 24;
  uint32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
  if (r > a) r = a;
  if (g > a) g = a;
  if (b > a) b = a;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Widened to 64 bits so that w*h cannot overflow before it is compared with kMaxBitmapPixels.
bool SizeAllowed(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxBitmapSide && h <= kMaxBitmapSide && w * h <= kMaxBitmapPixels;
}

// ---------------------------------------------------------------- zlib

struct Inflater {
  // Reads from the caller's buffer in place, so that buffer must outlive the Inflater.
  z_stream z{};
  bool ok = false;
  // Set once the stream ends, fails or runs out of input; after that Read returns 0.
  bool ended = false;
  Inflater(const uint8_t* data, size_t len) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(len);
    ok = inflateInit_(&z, "1.0.4", static_cast<int>(sizeof(z_stream))) == Z_OK;
  }
  ~Inflater() {
    if (ok) inflateEnd(&z);
  }
  // Inflates up to n bytes into out; returns the number produced.
  size_t Read(uint8_t* out, size_t n) {
    if (!ok || ended) return 0;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(n);
    while (z.avail_out > 0) {
      // Any code other than Z_OK stops reading, including Z_STREAM_END, so bytes after the end of
      // the zlib stream are never touched.
      int rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK) {
        ended = true;
        break;
      }
      if (z.avail_in == 0) {
        ended = true;
        break;
      }
    }
    return n - z.avail_out;
  }
};

// ---------------------------------------------------------------- JPEG

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// libjpeg expects error_exit not to return, so this jumps back to the setjmp armed by whichever
// caller started the decode.
void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
// The message hooks are silenced so that corrupt files print nothing.
void NoMessage(j_common_ptr) {}
void NoEmit(j_common_ptr, int) {}
void NoFormat(j_common_ptr, char* buffer) { buffer[0] = 0; }
void NoReset(j_common_ptr) {}

struct Source {
  jpeg_source_mgr pub;
  const uint8_t* data;
  const uint8_t* pos;
  const uint8_t* end;
  JOCTET buffer[512];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Copies at most 512 bytes per refill into the private buffer. Once the data is used up, it feeds
// a synthetic end-of-image marker so that libjpeg finishes a truncated stream instead of waiting
// for more input.
boolean FillInput(j_decompress_ptr cinfo) {
  Source* s = reinterpret_cast<Source*>(cinfo->src);
  size_t n = static_cast<size_t>(s->end - s->pos);
  if (n > sizeof(s->buffer)) n = sizeof(s->buffer);
  if (n == 0) {
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    n = 2;
  } else {
    std::memcpy(s->buffer, s->pos, n);
    s->pos += n;
  }
  s->pub.next_input_byte = s->buffer;
  s->pub.bytes_in_buffer = n;
  return TRUE;
}

// Skips may cross refills; past the end of the data each refill supplies the two end-of-image
// bytes, so the loop always makes progress.
void SkipInput(j_decompress_ptr cinfo, long count) {
  Source* s = reinterpret_cast<Source*>(cinfo->src);
  while (count > 0) {
    if (s->pub.bytes_in_buffer == 0) FillInput(cinfo);
    size_t k = static_cast<size_t>(count) < s->pub.bytes_in_buffer ? static_cast<size_t>(count)
                                                                   : s->pub.bytes_in_buffer;
    s->pub.next_input_byte += k;
    s->pub.bytes_in_buffer -= k;
    count -= static_cast<long>(k);
  }
}

// Starting with an empty buffer makes the first read call FillInput.
void PointSource(Source* s, const uint8_t* data, size_t len) {
  s->data = s->pos = data;
  s->end = data + len;
  s->pub.next_input_byte = s->buffer;
  s->pub.bytes_in_buffer = 0;
}

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  Source src;
};

// The error manager has to be installed before jpeg_create_decompress, because creation itself may
// report errors through it.
void SetUp(Decoder* d) {
  d->cinfo.err = jpeg_std_error(&d->err.pub);
  d->err.pub.error_exit = ErrorExit;
  d->err.pub.output_message = NoMessage;
  d->err.pub.emit_message = NoEmit;
  d->err.pub.format_message = NoFormat;
  d->err.pub.reset_error_mgr = NoReset;
  jpeg_create_decompress(&d->cinfo);
  d->src.pub.init_source = InitSource;
  d->src.pub.fill_input_buffer = FillInput;
  d->src.pub.skip_input_data = SkipInput;
  d->src.pub.resync_to_restart = jpeg_resync_to_restart;
  d->src.pub.term_source = TermSource;
  d->cinfo.src = &d->src.pub;
}

// Older authoring tools wrote an erroneous header, end-of-image then start-of-image, in front of
// the data. Two forms exist: FF D9 FF D8 followed by the whole stream with its own FF D8, and
// FF D9 FF D8 standing in for the stream's start. Both reach the decoder with one start marker.
void SkipBrokenPrefix(const uint8_t** data, size_t* len) {
  const uint8_t* d = *data;
  if (*len < 4 || d[0] != 0xFF || d[1] != 0xD9 || d[2] != 0xFF || d[3] != 0xD8) return;
  // For example, FF D9 FF D8 FF D8 FF E0 drops four bytes and starts at the second FF D8, while FF
  // D9 FF D8 FF E0 drops two and starts at FF D8 FF E0.
  size_t skip = (*len >= 6 && d[4] == 0xFF && d[5] == 0xD8) ? 4 : 2;
  *data += skip;
  *len -= skip;
}

// Decodes the image at the decoder's source into bm (format 5). The caller has pointed the
// source at the data and armed d->err.jump. Tables-only streams before the image are read too.
bool DecodeJpeg(Decoder* d, BitmapImage* bm) {
  j_decompress_ptr c = &d->cinfo;
  // Passing FALSE lets a tables-only stream return JPEG_HEADER_TABLES_ONLY instead of failing. The
  // loop accepts at most four of them in a row.
  int rc = jpeg_read_header(c, FALSE);
  for (int guard = 0; rc == JPEG_HEADER_TABLES_ONLY && guard < 4; ++guard)
    rc = jpeg_read_header(c, FALSE);
  if (rc != JPEG_HEADER_OK) return false;
  // Grayscale and YCbCr images are converted to RGB. Any other component count leaves
  // output_components unequal to 3 and is rejected below.
  if (c->num_components == 1 || c->num_components == 3) c->out_color_space = JCS_RGB;
  // The integer DCT and libjpeg's default upsampling give the same samples on every SIMD path
  // (the float DCT does not), so frames are the same on every x86-64 processor.
  c->dct_method = JDCT_ISLOW;
  c->do_fancy_upsampling = TRUE;
  jpeg_start_decompress(c);
  if (c->output_components != 3 || !SizeAllowed(c->output_width, c->output_height)) {
    jpeg_abort_decompress(c);
    return false;
  }
  if (!bm->Create(5, static_cast<int32_t>(c->output_width), static_cast<int32_t>(c->output_height),
                  nullptr, 0)) {
    jpeg_abort_decompress(c);
    return false;
  }
  // Holds one scanline of packed RGB triples, which are then widened to opaque 0xFFRRGGBB words in
  // the bitmap row.
  uint8_t* row = static_cast<uint8_t*>(SwfAlloc(static_cast<size_t>(c->output_width) * 3));
  if (!row) {
    bm->Destroy();
    jpeg_abort_decompress(c);
    return false;
  }
  // The bitmap stays locked while its rows are written and is unlocked before finish.
  bm->lockCount++;
  while (c->output_scanline < c->output_height) {
    JSAMPROW rows[1] = {row};
    // The row index is read before jpeg_read_scanlines, which advances output_scanline.
    uint32_t y = c->output_scanline;
    if (jpeg_read_scanlines(c, rows, 1) != 1) break;
    uint32_t* out = reinterpret_cast<uint32_t*>(bm->bits + static_cast<intptr_t>(y) * bm->rowBytes);
    for (uint32_t x = 0; x < c->output_width; ++x)
      out[x] = 0xFF000000u | (static_cast<uint32_t>(row[3 * x]) << 16) |
               (static_cast<uint32_t>(row[3 * x + 1]) << 8) | row[3 * x + 2];
  }
  SwfFree(row);
  bm->lockCount--;
  jpeg_finish_decompress(c);
  return true;
}

// One decoder of its own over data (DefineBitsJPEG2 and the image part of DefineBitsJPEG3).
bool DecodeStandalone(const uint8_t* data, size_t len, BitmapImage* bm) {
  // The Decoder is heap-allocated rather than kept on the stack, so it stays in place across the
  // longjmp back to the setjmp below.
  Decoder* d = static_cast<Decoder*>(SwfAlloc(sizeof(Decoder)));
  if (!d) return false;
  SkipBrokenPrefix(&data, &len);
  bool ok = false;
  // The jump is armed before SetUp so that errors raised while the decompressor is created also
  // land in the else branch.
  if (setjmp(d->err.jump) == 0) {
    SetUp(d);
    PointSource(&d->src, data, len);
    ok = DecodeJpeg(d, bm);
  } else {
    bm->Destroy();
    ok = false;
  }
  jpeg_destroy_decompress(&d->cinfo);
  SwfFree(d);
  return ok;
}

}  // namespace

// Holds a decompressor that has already read the shared quantisation and Huffman tables. Each
// DefineBits tag reuses it, so those tables carry over from one image to the next.
struct JPEGPlayState {
  Decoder decoder;
  bool ready;
};

// ---------------------------------------------------------------- BitmapImage

void BitmapImage::Clear() {
  bits = nullptr;
  colourTable = nullptr;
  format = 0;
  width = height = rowBytes = 0;
  lockCount = 0;
  hasAlpha = 0;
}

bool BitmapImage::Create(int32_t fmt, int32_t w, int32_t h, const uint32_t* table,
                         int32_t tableCount) {
  // Frees any earlier buffers first, so one image can be re-created in place.
  Destroy();
  if (!SizeAllowed(w, h) || fmt < 3 || fmt > 5) return false;
  format = fmt;
  width = w;
  height = h;
  // Palette and 16-bit rows are padded to a multiple of 4 bytes. For w=5 that gives 8 bytes for
  // format 3, 12 for format 4 and 20 for format 5.
  rowBytes = fmt == 3 ? (w + 3) & ~3 : (fmt == 4 ? (2 * w + 3) & ~3 : 4 * w);
  hasAlpha = 0;
  if (fmt == 3) {
    if (!table || tableCount < 0) tableCount = 0;
    if (tableCount > 256) tableCount = 256;
    // Always 256 entries: any 8-bit index in the pixels reads an entry, and the indexes the
    // file's table does not cover read transparent black.
    colourTable = static_cast<int32_t*>(SwfAlloc(257 * sizeof(int32_t)));
    if (!colourTable) return false;
    // The count goes in slot 0 and the entries start at slot 1.
    colourTable[0] = tableCount;
    if (tableCount)
      std::memcpy(colourTable + 1, table, sizeof(uint32_t) * static_cast<size_t>(tableCount));
    // Any palette entry that is not fully opaque marks the image as having alpha.
    for (int32_t i = 0; i < tableCount; ++i)
      if ((table[i] >> 24) != 255) hasAlpha = 1;
  }
  // Zeroed so that a truncated stream shows transparent black, never old heap contents.
  bits = static_cast<uint8_t*>(SwfAlloc(static_cast<size_t>(h) * static_cast<size_t>(rowBytes)));
  if (!bits) {
    SwfFree(colourTable);
    colourTable = nullptr;
    return false;
  }
  return true;
}

void BitmapImage::Destroy() {
  SwfFree(colourTable);
  SwfFree(bits);
  colourTable = nullptr;
  bits = nullptr;
}

RGBI ReadPixel(const BitmapImage* bm, int32_t x, int32_t y) {
  // A missing or empty image reads as all zeros.
  if (!bm || !bm->bits || bm->format < 3 || bm->format > 5) return RGBI{0, 0};
  x = Clamp(x, 0, bm->width - 1);
  y = Clamp(y, 0, bm->height - 1);
  return WordToRGBI(PixelWord(bm, x, y));
}

RGBI SamplePixel(const BitmapImage* bm, int32_t x, int32_t y) {
  if (!bm || !bm->bits || bm->format < 3 || bm->format > 5) return RGBI{0, 0};
  // x and y are 16.16 fixed point. The top three fraction bits of each pick one of 64 weight sets;
  // for example, x=0x18000 gives ix=1 and x-step 4.
  const uint8_t* w = kBilinearWeights[((y >> 13) & 7) * 8 + ((x >> 13) & 7)];
  int32_t ix = x >> 16, iy = y >> 16;
  int32_t x0 = Clamp(ix, 0, bm->width - 1), x1 = Clamp(ix + 1, 0, bm->width - 1);
  int32_t y0 = Clamp(iy, 0, bm->height - 1), y1 = Clamp(iy + 1, 0, bm->height - 1);
  // For negative coordinates, both taps on that axis read the edge pixel.
  if (ix < 0) x1 = x0;
  if (iy < 0) y1 = y0;
  uint32_t p[4] = {PixelWord(bm, x0, y0), PixelWord(bm, x1, y0), PixelWord(bm, x0, y1),
                   PixelWord(bm, x1, y1)};
  uint32_t s0 = 0, s1 = 0;
  // Two channels are summed at once in 16-bit lanes: R and B in one word, A and G in the other.
  for (int k = 0; k < 4; ++k) {
    s0 += w[k] * (p[k] & 0x00FF00FF);         // R and B lanes
    s1 += w[k] * ((p[k] >> 8) & 0x00FF00FF);  // A and G lanes
  }
  s0 = (s0 >> 3) & 0x00FF00FF;
  s1 = (s1 >> 3) & 0x00FF00FF;
  // Repacks the lanes: the first field gets B in the low half and G in the high half, the second
  // gets R and A.
  return RGBI{(s0 & 0xFF) | ((s1 & 0xFF) << 16), (s0 >> 16) | ((s1 >> 16) << 16)};
}

// ---------------------------------------------------------------- tables and tags

namespace {

// Reads only the tables stream, which leaves the tables loaded in cinfo for later image decodes.
// On error it destroys the decompressor, so the caller just frees the memory.
bool ReadTables(Decoder* d, const uint8_t* body, size_t length) {
  if (setjmp(d->err.jump) == 0) {
    SetUp(d);
    PointSource(&d->src, body, length);
    jpeg_read_header(&d->cinfo, FALSE);
    return true;
  }
  jpeg_destroy_decompress(&d->cinfo);
  return false;
}

}  // namespace

JPEGPlayState* MakeJpegTables(const uint8_t* body, size_t length) {
  JPEGPlayState* s = static_cast<JPEGPlayState*>(SwfAlloc(sizeof(JPEGPlayState)));
  if (!s) return nullptr;
  SkipBrokenPrefix(&body, &length);
  if (!ReadTables(&s->decoder, body, length)) {
    SwfFree(s);
    return nullptr;
  }
  s->ready = true;
  return s;
}

void FreeJpegTables(JPEGPlayState* s) {
  if (!s) return;
  jpeg_destroy_decompress(&s->decoder.cinfo);
  SwfFree(s);
}

bool DecodeBitmapTag(const uint8_t* tag, size_t tagBytes, JPEGPlayState* tables, BitmapImage* bm) {
  // A bitmap that is already decoded is kept and reported as success, so a tag is decoded at most
  // once per image.
  if (!bm || bm->bits) return bm && bm->bits;
  // A palette left over without pixels is dropped before decoding starts again.
  SwfFree(bm->colourTable);
  bm->colourTable = nullptr;
  if (!tag || tagBytes < 2) return false;
  // The header is a little-endian 16-bit word: the tag code in the top 10 bits and the length in
  // the low 6. For example, bytes 7F 05 give 0x057F, which is code 21 with the long form.
  uint32_t head = tag[0] | (tag[1] << 8);
  uint32_t code = head >> 6;
  size_t len = head & 0x3F;
  size_t pos = 2;
  // A length of 0x3F means a 32-bit little-endian length follows.
  if (len == 0x3F) {
    if (tagBytes < 6) return false;
    len = static_cast<size_t>(tag[2]) | (static_cast<size_t>(tag[3]) << 8) |
          (static_cast<size_t>(tag[4]) << 16) | (static_cast<size_t>(tag[5]) << 24);
    pos = 6;
  }
  if (len > tagBytes - pos) len = tagBytes - pos;  // never read past the movie's bytes
  const uint8_t* body = tag + pos;
  if (len < 2) return false;
  body += 2;  // character id
  len -= 2;

  switch (code) {
    case 6: {  // DefineBits: shared tables
      if (!tables || !tables->ready) return false;
      Decoder* d = &tables->decoder;
      SkipBrokenPrefix(&body, &len);
      if (setjmp(d->err.jump) == 0) {
        PointSource(&d->src, body, len);
        // Aborting instead of destroying keeps the shared decompressor usable for the next
        // DefineBits tag.
        if (!DecodeJpeg(d, bm)) jpeg_abort_decompress(&d->cinfo);
      } else {
        bm->Destroy();
        jpeg_abort_decompress(&d->cinfo);
      }
      // Success is judged only by whether pixels exist, because a failed decode destroys the
      // bitmap.
      return bm->bits != nullptr;
    }
    case 21:  // DefineBitsJPEG2
      DecodeStandalone(body, len, bm);
      return bm->bits != nullptr;
    case 35: {  // DefineBitsJPEG3: image, then a zlib alpha plane
      if (len < 4) return false;
      // A 32-bit size of the JPEG part, clamped below to the bytes that are present. The alpha
      // plane starts right after it.
      size_t jpegLen = static_cast<size_t>(body[0]) | (static_cast<size_t>(body[1]) << 8) |
                       (static_cast<size_t>(body[2]) << 16) | (static_cast<size_t>(body[3]) << 24);
      body += 4;
      len -= 4;
      if (jpegLen > len) jpegLen = len;
      if (!DecodeStandalone(body, jpegLen, bm)) return false;
      // The image is marked as having alpha even if the alpha stream is short or empty. Pixels it
      // does not cover stay opaque as decoded.
      bm->hasAlpha = 1;
      Inflater in(body + jpegLen, len - jpegLen);
      uint8_t piece[2048];
      // The alpha plane is one unpadded byte per pixel in row order, so a running index is split
      // into x and y.
      size_t total = static_cast<size_t>(bm->width) * bm->height, done = 0;
      while (done < total) {
        size_t want = total - done < sizeof(piece) ? total - done : sizeof(piece);
        size_t got = in.Read(piece, want);
        for (size_t i = 0; i < got; ++i, ++done) {
          size_t y = done / bm->width, x = done % bm->width;
          // The word was built as 0xAARRGGBB, so on a little-endian host bytes 0-2 are blue, green
          // and red and byte 3 is alpha.
          uint8_t* p = bm->bits + y * bm->rowBytes + 4 * x;
          uint32_t a = piece[i];
          // Premultiplied like every pixel of the engine (lowering to alpha gave wrong colours).
          p[0] = Premultiply(p[0], a);
          p[1] = Premultiply(p[1], a);
          p[2] = Premultiply(p[2], a);
          p[3] = static_cast<uint8_t>(a);
        }
        // A short read means the zlib stream ended or failed, and the loop stops instead of
        // spinning.
        if (got < want) break;
      }
      return true;
    }
    case 20:    // DefineBitsLossless
    case 36: {  // DefineBitsLossless2
      if (len < 5) return false;
      bool withAlpha = code == 36;
      int32_t format = body[0];
      int32_t w = body[1] | (body[2] << 8);
      int32_t h = body[3] | (body[4] << 8);
      size_t p = 5;
      int32_t colours = 0;
      if (format == 3) {
        if (len < 6) return false;
        // The stored value is the count minus one, so 1 to 256 colours are possible.
        colours = body[5] + 1;
        p = 6;
      }
      if ((format != 3 && format != 4 && format != 5) || !SizeAllowed(w, h)) return false;
      Inflater in(body + p, len - p);
      if (!in.ok) return false;
      uint32_t table[256];
      if (format == 3) {
        // Palette entries are RGB for DefineBitsLossless and RGBA for DefineBitsLossless2.
        int entry = withAlpha ? 4 : 3;
        uint8_t raw[256 * 4];
        size_t got = in.Read(raw, static_cast<size_t>(colours * entry));
        for (int32_t i = 0; i < colours; ++i) {
          // Entries the stream did not supply become 0.
          if (static_cast<size_t>((i + 1) * entry) > got) {
            table[i] = 0;
            continue;
          }
          const uint8_t* c = raw + i * entry;
          uint32_t a = withAlpha ? c[3] : 255;
          // Forcing every channel to be at most alpha keeps palette colours valid as premultiplied
          // values.
          table[i] = ClampToAlpha((a << 24) | (static_cast<uint32_t>(c[0]) << 16) |
                                  (static_cast<uint32_t>(c[1]) << 8) | c[2]);
        }
      }
      if (!bm->Create(format, w, h, format == 3 ? table : nullptr, colours)) return false;
      bm->hasAlpha = withAlpha ? 1 : 0;
      // The file pads rows to 4 bytes just as rowBytes does, so the data can be inflated straight
      // into the bitmap with padding included. Rows it does not reach keep whatever Create left in
      // them.
      in.Read(bm->bits, static_cast<size_t>(h) * bm->rowBytes);
      for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = bm->bits + static_cast<intptr_t>(y) * bm->rowBytes;
        // Format 5 pixels arrive as bytes A, R, G, B and are rewritten in place as host-order
        // 0xAARRGGBB words.
        if (format == 5) {
          uint32_t* out = reinterpret_cast<uint32_t*>(row);
          for (int32_t x = 0; x < w; ++x) {
            const uint8_t* b = row + 4 * x;
            // The first byte of a DefineBitsLossless pixel is padding, not alpha: opaque.
            uint32_t a = withAlpha ? b[0] : 255;
            uint32_t word = (a << 24) | (static_cast<uint32_t>(b[1]) << 16) |
                            (static_cast<uint32_t>(b[2]) << 8) | b[3];
            out[x] = withAlpha ? ClampToAlpha(word) : word;
          }
        } else if (format == 4) {
          uint16_t* out = reinterpret_cast<uint16_t*>(row);
          for (int32_t x = 0; x < w; ++x)
            out[x] = static_cast<uint16_t>((row[2 * x] << 8) | row[2 * x + 1]);
        }
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace swf
