/*
 * Encodes and decodes AMF0 values on raw byte ranges. Each writer checks the room between p and
 * end, writes the marker and big-endian fields, and returns the position after the value so that
 * calls chain. Each writer also passes a null input straight on as null, so a chain of writes
 * needs only one check at the end. Readers check the marker, copy the value out and advance the
 * caller's cursor. sizeAt and propertiesSize measure nested values recursively, bounded by
 * kMaxDepth and by end, and they back valueSize and propertyText.
 */
#include "rtmp/Amf0.h"

#include "rtmp/RtmpErrors.h"
#include "rtmp/RtmpLog.h"

#include <cstdio>
#include <cstring>

namespace kavuno::rtmp::amf {

namespace {

// Nesting beyond this is refused rather than recursed into.
constexpr int kMaxDepth = 64;

// Stores v as two bytes, high byte first; the caller must make sure there is room.
uint8_t* putU16(uint8_t* p, unsigned v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
  return p + 2;
}

// Declared ahead because it and propertiesSize call each other for nested objects.
int sizeAt(const uint8_t* p, const uint8_t* end, int depth);

// Size of the properties at p up to and including the empty name and the end marker.
int propertiesSize(const uint8_t* p, const uint8_t* end, int depth) {
  const uint8_t* start = p;
  for (;;) {
    if (end - p < 2) return -1;
    int nameLength = readU16(p);
    p += 2;
    // An empty name means the properties are over, and the next byte must be the end marker.
    // Example: one property "x" holding a number takes 2+1+9 bytes, and the closing 00 00 09 takes
    // 3 more, so 15.
    if (nameLength == 0) {
      if (p >= end || *p != kObjectEnd) return -1;
      return int(p + 1 - start);
    }
    if (end - p < nameLength) return -1;
    p += nameLength;
    int size = sizeAt(p, end, depth);
    if (size < 0) return -1;
    p += size;
  }
}

int sizeAt(const uint8_t* p, const uint8_t* end, int depth) {
  // An empty range, nesting that is too deep or an unknown marker gives -1, so callers treat any
  // negative size as unusable.
  if (p >= end || depth > kMaxDepth) return -1;
  long remaining = end - p;
  long size;
  switch (*p) {
    case kNumber:
      size = 9;
      break;
    case kBoolean:
      size = 2;
      break;
    case kString:
      if (remaining < 3) return -1;
      // Example: the string "abc" is 02 00 03 followed by the three letters, so 3 + 3 = 6 bytes.
      size = 3 + long(readU16(p + 1));
      break;
    case kLongString:
      if (remaining < 5) return -1;
      size = 5 + long(readU32(p + 1));
      break;
    case kNull:
    case kUndefined:
    case kObjectEnd:
      size = 1;
      break;
    case kObject: {
      int inner = propertiesSize(p + 1, end, depth + 1);
      if (inner < 0) return -1;
      size = 1 + long(inner);
      break;
    }
    case kEcmaArray: {
      // The count is only a hint; the properties end with the end marker like an object's.
      if (remaining < 5) return -1;
      int inner = propertiesSize(p + 5, end, depth + 1);
      if (inner < 0) return -1;
      size = 5 + long(inner);
      break;
    }
    // Each element is measured against end, so an announced count larger than the data fails at
    // the first missing element.
    case kStrictArray: {
      if (remaining < 5) return -1;
      uint32_t count = readU32(p + 1);
      const uint8_t* q = p + 5;
      for (uint32_t i = 0; i < count; ++i) {
        int element = sizeAt(q, end, depth + 1);
        if (element < 0) return -1;
        q += element;
      }
      size = q - p;
      break;
    }
    default:
      return -1;
  }
  // Rejects fixed-size values and strings that run past end, such as a number with fewer than 9
  // bytes left.
  if (size > remaining) return -1;
  return int(size);
}

}  // namespace

// Expects 8 readable bytes at p; the bytes are reversed before they are reinterpreted as a double.
double readDouble(const uint8_t* p) {
  uint64_t bits;
  std::memcpy(&bits, p, sizeof bits);
  bits = __builtin_bswap64(bits);  // AMF0 numbers are big-endian
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint8_t* writeNumber(uint8_t* p, const uint8_t* end, double value) {
  if (!p || end - p < 9) return nullptr;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  *p++ = kNumber;
  // Emits the bits most significant byte first, which readDouble reverses.
  for (int i = 7; i >= 0; --i) *p++ = uint8_t(bits >> (8 * i));
  return p;
}

uint8_t* writeBoolean(uint8_t* p, const uint8_t* end, int value) {
  if (!p || end - p < 2) return nullptr;
  p[0] = kBoolean;
  p[1] = uint8_t(value);
  return p + 2;
}

uint8_t* writeString(uint8_t* p, const uint8_t* end, std::string_view text) {
  // 0xFFFF is the largest length the 16-bit field can hold, so longer text is refused.
  if (!p || text.size() > 0xFFFF || end - p < long(3 + text.size())) return nullptr;
  *p++ = kString;
  p = putU16(p, unsigned(text.size()));
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

uint8_t* writeString2(uint8_t* p, const uint8_t* end, const char* first, const char* second) {
  // Example: "ab" and "cd" give 02 00 04 followed by the four letters, 7 bytes in all.
  size_t a = first ? std::strlen(first) : 0;
  size_t b = second ? std::strlen(second) : 0;
  if (!p || a + b > 0xFFFF || end - p < long(3 + a + b)) return nullptr;
  *p++ = kString;
  p = putU16(p, unsigned(a + b));
  if (a) std::memcpy(p, first, a);
  if (b) std::memcpy(p + a, second, b);
  return p + a + b;
}

uint8_t* writeNull(uint8_t* p, const uint8_t* end) {
  if (!p || end - p < 1) return nullptr;
  *p = kNull;
  return p + 1;
}

uint8_t* writeObjectStart(uint8_t* p, const uint8_t* end) {
  if (!p || end - p < 1) return nullptr;
  *p = kObject;
  return p + 1;
}

uint8_t* writePropertyName(uint8_t* p, const uint8_t* end, std::string_view name) {
  // Property names carry no marker, only the 16-bit length and the bytes.
  if (!p || name.size() > 0xFFFF || end - p < long(2 + name.size())) return nullptr;
  p = putU16(p, unsigned(name.size()));
  if (!name.empty()) std::memcpy(p, name.data(), name.size());
  return p + name.size();
}

uint8_t* writeObjectEnd(uint8_t* p, const uint8_t* end) {
  // An object ends with an empty name (two zero bytes) followed by the end marker.
  if (!p || end - p < 3) return nullptr;
  p[0] = 0;
  p[1] = 0;
  p[2] = kObjectEnd;
  return p + 3;
}

int readString(const uint8_t** pp, const uint8_t* end, char* buffer, int bufferSize) {
  const uint8_t* p = *pp;
  if (end - p < 3 || p[0] != kString) return kErrInvalidData;
  int length = readU16(p + 1);
  // The buffer needs room for the text plus a terminator, so length must stay below bufferSize.
  if (!buffer || length >= bufferSize) return kErrInvalidArgument;
  p += 3;
  int available = int(end - p);
  // A string cut short by end is still read as far as the data goes, and the call still returns 0.
  if (available < length) {
    log(LogLevel::Warning, "Unable to read as many bytes as AMF string signaled");
    length = available;
  }
  std::memcpy(buffer, p, size_t(length));
  buffer[length] = '\0';
  *pp = p + length;
  return 0;
}

int readNumber(const uint8_t** pp, const uint8_t* end, double* value) {
  const uint8_t* p = *pp;
  // With no bytes left the marker check is skipped; the value then reads as 0 and the cursor stays
  // at end.
  if (p < end) {
    if (*p != kNumber) return kErrInvalidData;
    ++p;
  }
  if (end - p >= 8) {
    *value = readDouble(p);
    p += 8;
  } else {
    *value = 0;
    p = end;
  }
  *pp = p;
  return 0;
}

int readNull(const uint8_t** pp, const uint8_t* end) {
  if (*pp >= end || **pp != kNull) return kErrInvalidData;
  ++*pp;
  return 0;
}

int valueSize(const uint8_t* p, const uint8_t* end) { return sizeAt(p, end, 0); }

int propertyText(const uint8_t* p, const uint8_t* end, std::string_view name, char* buffer,
                 int bufferSize) {
  if (!buffer || bufferSize <= 0) return -1;
  // Whole values before the first object are stepped over by their measured size, and a value that
  // cannot be measured ends the search.
  while (p < end && *p != kObject) {
    int size = valueSize(p, end);
    if (size < 0) return -1;
    p += size;
  }
  if (p >= end) return -1;
  ++p;
  for (;;) {
    if (end - p < 2) return -1;
    size_t nameLength = readU16(p);
    p += 2;
    // Reaching the empty name means the object ended without the property, so the result is -1.
    if (nameLength == 0 || size_t(end - p) < nameLength) return -1;
    bool wanted = nameLength == name.size() && std::memcmp(p, name.data(), nameLength) == 0;
    p += nameLength;
    // The value is measured before it is read, so a wanted value that runs past end is refused.
    int size = valueSize(p, end);
    if (size < 0) return -1;
    if (wanted) {
      switch (*p) {
        case kString: {
          int length = readU16(p + 1);
          // Strings longer than the buffer are cut to bufferSize - 1 bytes so the terminator fits.
          if (length > bufferSize - 1) length = bufferSize - 1;
          std::memcpy(buffer, p + 3, size_t(length));
          buffer[length] = '\0';
          return 0;
        }
        case kBoolean:
          std::snprintf(buffer, size_t(bufferSize), "%s", p[1] ? "true" : "false");
          return 0;
        case kNumber:
          std::snprintf(buffer, size_t(bufferSize), "%g", readDouble(p + 1));
          return 0;
        default:
          return -1;
      }
    }
    p += size;
  }
}

bool matchesString(const uint8_t* p, const uint8_t* end, std::string_view text) {
  // The whole encoding must lie in range before the bytes are compared, so a short buffer does not
  // match.
  if (end - p < long(3 + text.size()) || p[0] != kString || readU16(p + 1) != text.size())
    return false;
  return std::memcmp(p + 3, text.data(), text.size()) == 0;
}

}  // namespace kavuno::rtmp::amf
