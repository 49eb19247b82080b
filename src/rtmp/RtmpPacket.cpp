/*
 * Turns an RTMP chunk stream into whole messages and back. Reading goes through a Cursor, which
 * consumes bytes the transport has already buffered in place and falls back to blocking reads.
 * Each chunk header is completed from the per-chunk-stream table `received`, and a message larger
 * than one chunk collects in PartialMessages until its declared size has arrived. Framing picks
 * the shortest header form that the `sent` table lets the peer rebuild, then splits the payload
 * into chunks joined by form-3 headers. Both tables must persist across calls for one connection
 * and direction, because every compressed header depends on the one before it.
 */
#include "rtmp/RtmpPacket.h"

#include "rtmp/RtmpErrors.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kavuno::rtmp {

namespace {

// A 24-bit timestamp field with this value means the real timestamp follows as four extra bytes.
constexpr uint32_t kExtended = 0xFFFFFF;
// The first allocation for a multi-chunk payload; later growth doubles it, capped at the declared
// size.
constexpr int kUpFrontPayload = 65536;

// Ids 2–63 fit in the first byte, 64–319 need one more byte, and higher ids need two more.
int basicHeaderLength(int channel) { return channel < 64 ? 1 : channel < 320 ? 2 : 3; }

// The form goes in the top two bits. An id field of 0 is followed by one byte holding id-64; an id
// field of 1 is followed by two bytes, little-endian. Example: channel 400 gives 336 = 0x150,
// written as 0x50 then 0x01.
uint8_t* putBasicHeader(uint8_t* p, int form, int channel) {
  if (channel < 64) {
    *p++ = uint8_t(form << 6 | channel);
  } else if (channel < 320) {
    *p++ = uint8_t(form << 6);
    *p++ = uint8_t(channel - 64);
  } else {
    int id = channel - 64;
    *p++ = uint8_t(form << 6 | 1);
    *p++ = uint8_t(id & 0xFF);
    *p++ = uint8_t(id >> 8);
  }
  return p;
}

uint8_t* put24(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 16);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v);
  return p + 3;
}

uint8_t* put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
  return p + 4;
}

uint32_t get24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t get32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Takes bytes from what the transport already holds, and reads only when that runs out.
class Cursor {
 public:
  explicit Cursor(Transport& transport) : transport_(transport) { refill(); }
  // Destruction hands the consumed count to the transport through skip, so bytes taken stay taken
  // on every return path.
  ~Cursor() { release(); }

  // Exactly n bytes into dst; false on a short read.
  bool take(uint8_t* dst, int n) {
    if (end_ - p_ >= n) {
      std::memcpy(dst, p_, size_t(n));
      p_ += n;
      return true;
    }
    // The bytes consumed from the peek must be skipped before a transport read, otherwise
    // readFully would return them again.
    release();
    int rc = readFully(transport_, dst, n);
    // Records whether this take failed at end of stream, so the caller can tell a clean end from a
    // message cut short.
    endOfStream_ = rc == kErrEndOfStream;
    // After the read, the transport may hold newly buffered bytes, so peek again.
    refill();
    return rc >= 0;
  }
  // The last take failed because the stream had ended before its first byte.
  bool endOfStream() const { return endOfStream_; }
  // The next n bytes where they lie, when the transport holds them all already; null if not.
  const uint8_t* borrow(int n) {
    // Unlike take, this never reads from the transport, so a borrowed span always lies inside one
    // peeked buffer.
    if (end_ - p_ < n) return nullptr;
    const uint8_t* at = p_;
    p_ += n;
    return at;
  }

 private:
  // When peek gives nothing, all three pointers are null and every take goes to readFully.
  void refill() {
    const uint8_t* data = nullptr;
    int n = transport_.peek(&data);
    start_ = p_ = data;
    end_ = data ? data + n : data;
  }
  void release() {
    if (p_ != start_) transport_.skip(int(p_ - start_));
    start_ = p_ = end_ = nullptr;
  }

  Transport& transport_;
  const uint8_t* start_ = nullptr;
  const uint8_t* p_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool endOfStream_ = false;
};

// Reads the rest of a basic header after its first byte; gives the chunk stream id.
int readChannel(Cursor& in, uint8_t first, int* consumed) {
  int id = first & 0x3F;
  if (id == 0) {
    uint8_t b;
    if (!in.take(&b, 1)) return kErrIo;
    *consumed += 1;
    // Example: an extra byte 0x0A gives id 74.
    return b + 64;
  }
  if (id == 1) {
    uint8_t b[2];
    if (!in.take(b, 2)) return kErrIo;
    *consumed += 2;
    // Example: bytes 0x50, 0x01 give 336 + 64 = 400, the reverse of putBasicHeader.
    return (b[0] | b[1] << 8) + 64;
  }
  return id;
}

}  // namespace

int rtmp_packet_create(rtmp_packet* packet, int channel, int type, uint32_t timestamp, int size) {
  // A size of 0 allocates nothing and leaves data null.
  if (size < 0) return kErrInvalidArgument;
  *packet = rtmp_packet{};
  if (size > 0) {
    packet->data = static_cast<uint8_t*>(std::malloc(size_t(size)));
    if (!packet->data) return kErrNoMemory;
  }
  packet->channel = channel;
  packet->type = type;
  packet->timestamp = timestamp;
  packet->size = size;
  return 0;
}

void rtmp_packet_destroy(rtmp_packet* packet) {
  if (!packet) return;
  // Borrowed data lies in the transport's buffer and is not freed. The packet is reset either way,
  // so a second destroy frees nothing.
  if (!packet->borrowed) std::free(packet->data);
  packet->data = nullptr;
  packet->size = 0;
  packet->borrowed = false;
}

void PartialMessages::clear() {
  for (Partial& p : open) rtmp_packet_destroy(&p.packet);
  open.clear();
  bytes = 0;
}

PartialMessages::Partial* PartialMessages::find(int channel) {
  for (Partial& p : open)
    if (p.packet.channel == channel) return &p;
  return nullptr;
}

// Subtracts the entry's capacity but does not free its data; rtmp_packet_read hands the data to
// its caller before removing the entry.
void PartialMessages::remove(int channel) {
  for (auto it = open.begin(); it != open.end(); ++it) {
    if (it->packet.channel != channel) continue;
    bytes -= it->capacity;
    open.erase(it);
    return;
  }
}

namespace {

// Takes the next piece of a message (at most one chunk) into its payload, growing the buffer
// only as far as the bytes that have come: a few header bytes cannot claim 16 MB.
int takePiece(Cursor& in, PartialMessages::Partial& part, int chunkSize, long* held) {
  rtmp_packet& packet = part.packet;
  const int size = packet.size;
  // The piece is the smaller of the bytes still missing and the chunk size. Example: size 300, 256
  // received, chunk size 128 gives 44.
  int piece = size - part.received < chunkSize ? size - part.received : chunkSize;
  for (int got = 0; got < piece;) {
    const int at = part.received + got;
    // The buffer grows only when it is full: first to 65536 bytes, then by doubling, never past
    // the declared size. Example: for size 200000 the capacities are 65536, 131072, then 200000.
    if (at == part.capacity) {
      long grown = part.capacity > 0 ? long(part.capacity) * 2 : long(kUpFrontPayload);
      int capacity = grown < size ? int(grown) : size;
      auto* data = static_cast<uint8_t*>(std::realloc(packet.data, size_t(capacity)));
      if (!data) return kErrNoMemory;
      // held counts allocated capacity, not payload received.
      if (held) *held += capacity - part.capacity;
      packet.data = data;
      part.capacity = capacity;
    }
    // Copies up to the end of the current buffer, then loops to grow the buffer again if the piece
    // is not done.
    int step = piece - got < part.capacity - at ? piece - got : part.capacity - at;
    if (!in.take(packet.data + at, step)) return kErrIo;
    got += step;
  }
  part.received += piece;
  return piece;
}

}  // namespace

int rtmp_packet_read(Transport& transport, int chunkSize, ChunkHeader* received,
                     rtmp_packet* packet, int firstByte, bool borrow, PartialMessages* partials) {
  *packet = rtmp_packet{};
  // A non-positive chunk size would give pieces of zero bytes, so a message would never complete.
  if (chunkSize <= 0) return kErrInvalidArgument;
  int consumed = 0;
  Cursor in(transport);
  // Without the caller's record of begun messages, one message at a time: its chunks must
  // follow each other.
  PartialMessages single;
  // The local `single` is destroyed on return, which frees any message begun in one-at-a-time mode
  // that did not complete.
  PartialMessages& open = partials ? *partials : single;
  int current = -1;  // the message being read when one at a time
  for (;;) {
    uint8_t first;
    // A first byte supplied by the caller is used once, for the first chunk only.
    if (firstByte >= 0) {
      first = uint8_t(firstByte);
      firstByte = -1;
    } else if (!in.take(&first, 1)) {
      // Nothing at all is the end of the stream, not a message cut short.
      return consumed == 0 && in.endOfStream() ? kErrEndOfStream : kErrIo;
    }
    consumed += 1;
    // Form 0 carries an 11-byte header, form 1 drops the stream id, form 2 keeps only the
    // timestamp, and form 3 carries nothing.
    int form = first >> 6;
    int channel = (first & 0x3F) >= 2 ? first & 0x3F : readChannel(in, first, &consumed);
    if (channel < 0) return channel;
    // In one-at-a-time mode, every chunk after the first must be form 3 on the same chunk stream.
    if (current >= 0 && (form != 3 || channel != current)) return kErrFailed;
    if (channel > kMaxChunkStreamId) return kErrInvalidData;
    ChunkHeader& entry = received[channel];

    // With interleaving, a chunk stream that has a message in progress continues that message
    // instead of starting a new one.
    PartialMessages::Partial* part = open.find(channel);
    if (part) {
      // The next chunk of a message begun on this chunk stream.
      if (form != 3) return kErrFailed;
      // The continuation's extended-timestamp bytes are read and discarded; the first chunk
      // already fixed the timestamp.
      if (entry.extended) {
        uint8_t e[4];
        if (!in.take(e, 4)) return kErrIo;
        consumed += 4;
      }
    } else {
      // A chunk stream that never carried a message has nothing a form-3 header could repeat.
      if (partials && form == 3 && entry.channel == 0) return kErrInvalidData;
      // Starts from the previous header on this chunk stream; each form overrides only the fields
      // it carries.
      int size = entry.size;
      int type = entry.type;
      uint32_t streamId = entry.streamId;
      uint32_t timestamp = entry.delta;
      bool extended = false;
      if (form < 3) {
        static constexpr int kHeaderLength[3] = {11, 7, 3};
        uint8_t h[11];
        int length = kHeaderLength[form];
        if (!in.take(h, length)) return kErrIo;
        consumed += length;
        // For forms 1 and 2 this is a delta, which is made absolute below.
        timestamp = get24(h);
        if (form <= 1) {
          size = int(get24(h + 3));
          type = h[6];
        }
        // The message stream id is little-endian, unlike the other header fields.
        if (form == 0)
          streamId =
              uint32_t(h[7]) | uint32_t(h[8]) << 8 | uint32_t(h[9]) << 16 | uint32_t(h[10]) << 24;
        if (timestamp == kExtended) {
          uint8_t e[4];
          if (!in.take(e, 4)) return kErrIo;
          consumed += 4;
          timestamp = get32(e);
          extended = true;
        }
      } else if (entry.extended) {
        // A form-3 header after an extended one repeats the 4-byte field.
        uint8_t e[4];
        if (!in.take(e, 4)) return kErrIo;
        consumed += 4;
        timestamp = get32(e);
        extended = true;
      }
      // Example: previous timestamp 1000 and a form-2 delta of 40 give 1040; a form-3 header that
      // repeats the stored delta of 40 also gives 1040.
      if (form != 0) timestamp += entry.timestamp;

      // The delta is stored so that a later form-3 header can repeat it.
      entry.delta = timestamp - entry.timestamp;
      entry.channel = channel;
      entry.type = type;
      entry.size = size;
      entry.timestamp = timestamp;
      entry.streamId = streamId;
      entry.extended = extended;

      rtmp_packet started;
      started.channel = channel;
      started.type = type;
      started.timestamp = timestamp;
      started.size = size;
      started.streamId = streamId;
      started.tsDelta = entry.delta;
      // Single-chunk messages never enter `open`, so they count against neither kMaxMessages nor
      // kMaxBytes.
      if (size <= chunkSize) {
        // A message of one chunk: nothing to keep between chunks.
        if (borrow && size > 0) {
          // Borrows only when all the bytes are already buffered; otherwise the payload is copied
          // below.
          if (const uint8_t* at = in.borrow(size)) {
            *packet = started;
            packet->data = const_cast<uint8_t*>(at);
            packet->borrowed = true;
            return consumed + size;
          }
        }
        // With size 0, takePiece copies nothing and data stays null.
        PartialMessages::Partial whole{started};
        int rc = takePiece(in, whole, chunkSize, nullptr);
        if (rc < 0) {
          rtmp_packet_destroy(&whole.packet);
          return rc;
        }
        *packet = whole.packet;
        return consumed + rc;
      }
      if (int(open.open.size()) >= PartialMessages::kMaxMessages) return kErrInvalidData;
      open.open.push_back(PartialMessages::Partial{started});
      part = &open.open.back();
      if (!partials) current = channel;
    }

    int rc = takePiece(in, *part, chunkSize, &open.bytes);
    if (rc < 0) return rc;  // what was begun goes with the connection
    consumed += rc;
    // Checked after growth, so the total may pass the limit once before the read fails.
    if (open.bytes > PartialMessages::kMaxBytes) return kErrInvalidData;
    if (part->received == part->packet.size) {
      *packet = part->packet;
      // Ownership passes to the caller; remove does not free the data.
      part->packet.data = nullptr;
      open.remove(channel);
      return consumed;
    }
  }
}

int rtmp_packet_frame(const rtmp_packet& packet, int chunkSize, ChunkHeader* sent, uint8_t** out,
                      int* outCapacity, int* outLength) {
  // Ids 0 and 1 are basic-header escape values, not chunk stream ids.
  if (chunkSize <= 0 || packet.channel < 2 || packet.channel > kMaxChunkStreamId ||
      packet.size < 0 || packet.size > 0xFFFFFF || (packet.size > 0 && !packet.data))
    return kErrInvalidArgument;
  ChunkHeader& entry = sent[packet.channel];
  int form = 0;
  uint32_t delta = packet.timestamp;
  // Headers are compressed only when this chunk stream has sent before on the same message stream;
  // otherwise form 0 is used.
  if (entry.channel != 0 && entry.streamId == packet.streamId) {
    delta = packet.timestamp - entry.timestamp;
    // Example: same type and size with delta 40 after a stored delta of 40 gives form 3; delta 33
    // gives form 2; a different size gives form 1.
    if (entry.type != packet.type || entry.size != packet.size)
      form = 1;
    else if (delta != entry.delta)
      form = 2;
    else
      form = 3;
  }
  uint32_t written = form == 0 ? packet.timestamp : delta;
  // A form-3 header cannot change the extended flag; it repeats whatever the last header on this
  // chunk stream used.
  bool extended = form < 3 ? written >= kExtended : entry.extended;

  int basic = basicHeaderLength(packet.channel);
  // Counted without adding to the chunk size: a peer may have set it as high as INT_MAX.
  int pieces = packet.size == 0 ? 1 : 1 + (packet.size - 1) / chunkSize;
  int headerLength = basic +
                     (form == 0   ? 11
                      : form == 1 ? 7
                      : form == 2 ? 3
                                  : 0) +
                     (extended ? 4 : 0);
  int continuation = basic + (extended ? 4 : 0);
  // Example: channel 3, form 0, not extended, size 300, chunk size 128 gives 12 + 300 + 2 × 1 =
  // 314 bytes.
  long total = long(headerLength) + packet.size + long(pieces - 1) * continuation;
  if (*outLength + total > 0x7FFFFFFF) return kErrInvalidArgument;
  int needed = *outLength + int(total);
  if (needed > *outCapacity) {
    // Doubles the capacity for later appends unless doubling would overflow int.
    int capacity = needed > 0x3FFFFFFF ? needed : needed * 2;
    auto* grown = static_cast<uint8_t*>(std::realloc(*out, size_t(capacity)));
    if (!grown) return kErrNoMemory;
    *out = grown;
    *outCapacity = capacity;
  }
  uint8_t* p = *out + *outLength;
  p = putBasicHeader(p, form, packet.channel);
  if (form < 3) {
    p = put24(p, extended ? kExtended : written);
    if (form <= 1) {
      p = put24(p, uint32_t(packet.size));
      *p++ = uint8_t(packet.type);
    }
    if (form == 0) {
      *p++ = uint8_t(packet.streamId);
      *p++ = uint8_t(packet.streamId >> 8);
      *p++ = uint8_t(packet.streamId >> 16);
      *p++ = uint8_t(packet.streamId >> 24);
    }
  }
  // In form 3 the extended field repeats the stored delta.
  if (extended) p = put32(p, form < 3 ? written : entry.delta);

  entry.channel = packet.channel;
  entry.type = packet.type;
  entry.size = packet.size;
  entry.timestamp = packet.timestamp;
  entry.streamId = packet.streamId;
  entry.delta = form == 0 ? packet.timestamp : delta;
  entry.extended = extended;

  int offset = 0;
  while (offset < packet.size) {
    int piece = packet.size - offset < chunkSize ? packet.size - offset : chunkSize;
    std::memcpy(p, packet.data + offset, size_t(piece));
    p += piece;
    offset += piece;
    if (offset < packet.size) {
      // Each further chunk gets a form-3 basic header, plus the 4-byte timestamp field again when
      // extended.
      p = putBasicHeader(p, 3, packet.channel);
      if (extended) p = put32(p, entry.delta);
    }
  }
  *outLength = needed;
  return int(total);
}

int rtmp_packet_write(Transport& transport, const rtmp_packet& packet, int chunkSize,
                      ChunkHeader* sent) {
  uint8_t* buffer = nullptr;
  int capacity = 0, length = 0;
  // A fresh buffer for each message, freed whether or not the write succeeds.
  int rc = rtmp_packet_frame(packet, chunkSize, sent, &buffer, &capacity, &length);
  if (rc >= 0) rc = transport.write(buffer, length);
  std::free(buffer);
  return rc;
}

}  // namespace kavuno::rtmp
