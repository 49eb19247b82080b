#pragma once

#include <cstdint>
#include <string_view>

// AMF0 values as the remote-call client writes and reads them. Writers take the end of the
// output buffer and return nullptr when the value does not fit; readers never read past `end`.
namespace kavuno::rtmp::amf {

enum Marker : uint8_t {
  kNumber = 0x00,
  kBoolean = 0x01,
  kString = 0x02,
  kObject = 0x03,
  kNull = 0x05,
  kUndefined = 0x06,
  kEcmaArray = 0x08,
  kObjectEnd = 0x09,
  kStrictArray = 0x0A,
  kLongString = 0x0C,
};

constexpr int kNumberSize = 9;
constexpr int kBooleanSize = 2;
constexpr int stringSize(size_t length) { return 3 + int(length); }

uint8_t* writeNumber(uint8_t* p, const uint8_t* end, double value);
uint8_t* writeBoolean(uint8_t* p, const uint8_t* end, int value);
uint8_t* writeString(uint8_t* p, const uint8_t* end, std::string_view text);
// One string whose text is `first` followed by `second`; either may be null.
uint8_t* writeString2(uint8_t* p, const uint8_t* end, const char* first, const char* second);
uint8_t* writeNull(uint8_t* p, const uint8_t* end);
uint8_t* writeObjectStart(uint8_t* p, const uint8_t* end);
uint8_t* writePropertyName(uint8_t* p, const uint8_t* end, std::string_view name);
uint8_t* writeObjectEnd(uint8_t* p, const uint8_t* end);

// Readers move *p past the value they read. They return 0, or a negative error code.
int readString(const uint8_t** p, const uint8_t* end, char* buffer, int bufferSize);
int readNumber(const uint8_t** p, const uint8_t* end, double* value);
int readNull(const uint8_t** p, const uint8_t* end);

// Size in bytes of the whole value at p (marker included), or -1.
int valueSize(const uint8_t* p, const uint8_t* end);

// Finds the first object at or after p (stepping over whole values) and gives the value of
// its property `name` as text: strings as they are, booleans "true"/"false", numbers "%g".
// Returns 0, or -1 when there is no such property or its value is of another kind.
int propertyText(const uint8_t* p, const uint8_t* end, std::string_view name, char* buffer,
                 int bufferSize);

// True when the bytes at p are the AMF0 string `text` (marker, length and bytes).
bool matchesString(const uint8_t* p, const uint8_t* end, std::string_view text);

inline uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
double readDouble(const uint8_t* p);

}  // namespace kavuno::rtmp::amf
