// Reading AMF0: strings and numbers with their limits, the sizes used to step over values
// (strict and ECMA arrays included), and property look-up.
#include "rtmp/Amf0.h"
#include "rtmp/RtmpErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavuno::rtmp;

namespace {

std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(Amf0Read, StringLimits) {
  auto b = hexBytes(
      "020004"
      "6b61767a");
  const uint8_t* p = b.data();
  char buffer[5];
  EXPECT_EQ(amf::readString(&p, b.data() + b.size(), buffer, 4),
            kErrInvalidArgument);  // length == size
  EXPECT_EQ(p, b.data());
  EXPECT_EQ(amf::readString(&p, b.data() + b.size(), buffer, 5), 0);  // one byte more
  EXPECT_STREQ(buffer, "kavz");
  EXPECT_EQ(p, b.data() + b.size());
  // Fewer bytes than the length says: what remains, terminated.
  auto cut = hexBytes(
      "020009"
      "6162");
  p = cut.data();
  char big[16];
  EXPECT_EQ(amf::readString(&p, cut.data() + cut.size(), big, sizeof big), 0);
  EXPECT_STREQ(big, "ab");
  auto number = hexBytes("003ff0000000000000");
  p = number.data();
  EXPECT_EQ(amf::readString(&p, number.data() + number.size(), big, sizeof big), kErrInvalidData);
}

TEST(Amf0Read, NumbersAndNull) {
  auto b = hexBytes("00400800000000000005");
  const uint8_t* p = b.data();
  const uint8_t* end = b.data() + b.size();
  double v = 0;
  EXPECT_EQ(amf::readNumber(&p, end, &v), 0);
  EXPECT_EQ(v, 3.0);
  EXPECT_EQ(amf::readNumber(&p, end, &v), kErrInvalidData);  // a null
  EXPECT_EQ(amf::readNull(&p, end), 0);
  EXPECT_EQ(amf::readNull(&p, end), kErrInvalidData);  // nothing left
  auto cut = hexBytes("003ff0");
  p = cut.data();
  EXPECT_EQ(amf::readNumber(&p, cut.data() + cut.size(), &v), 0);
  EXPECT_EQ(v, 0.0);
}

TEST(Amf0Read, ValueSizes) {
  struct Case {
    const char* name;
    std::string hex;
    int size;
  } cases[] = {
      {"number", "003ff0000000000000", 9},
      {"boolean", "0101", 2},
      {"string", "0200026f6b", 5},
      {"long string", "0c000000026f6b", 7},
      {"null", "05", 1},
      {"object end", "09", 1},
      {"object",
       "03"
       "0001"
       "61"
       "0101"
       "000009",
       9},
      {"strict array of a string and an object",
       "0a00000002"
       "020000"
       "03"
       "000009",
       12},
      {"ECMA array",
       "0800000001"
       "0001"
       "61"
       "05"
       "000009",
       12},
      {"object holding a strict array",
       "03"
       "0001"
       "61"
       "0a00000001"
       "05"
       "000009",
       13},
      {"unknown marker", "11", -1},
      {"string running past the end",
       "020005"
       "61",
       -1},
      {"object without its end",
       "03"
       "0001"
       "61"
       "0101",
       -1},
      {"strict array with a count past the data",
       "0a00000003"
       "05"
       "05",
       -1},
      {"ECMA array cut after its count", "0800000001", -1},
  };
  for (const Case& c : cases) {
    auto b = hexBytes(c.hex);
    EXPECT_EQ(amf::valueSize(b.data(), b.data() + b.size()), c.size) << c.name;
  }
  // Deep nesting is refused, not recursed into without bound.
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "0a00000001";
  auto d = hexBytes(deep + "05");
  EXPECT_EQ(amf::valueSize(d.data(), d.data() + d.size()), -1);
}

TEST(Amf0Read, PropertyText) {
  // A number and a string before the object are stepped over.
  auto b = hexBytes(
      "003ff0000000000000"
      "0200016e"
      "03"
      "0005"
      "6c6576656c"
      "004024000000000000"  // level: 10
      "0004"
      "6e616d65"
      "020003"
      "616263"  // name: "abc"
      "0002"
      "6f6e"
      "0101"  // on: true
      "0003"
      "6f626a"
      "03"
      "000009"  // obj: {}
      "000009");
  const uint8_t* end = b.data() + b.size();
  char out[64];
  EXPECT_EQ(amf::propertyText(b.data(), end, "level", out, sizeof out), 0);
  EXPECT_STREQ(out, "10");
  EXPECT_EQ(amf::propertyText(b.data(), end, "name", out, sizeof out), 0);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(amf::propertyText(b.data(), end, "name", out, 3), 0);
  EXPECT_STREQ(out, "ab");  // cut to the buffer
  EXPECT_EQ(amf::propertyText(b.data(), end, "on", out, sizeof out), 0);
  EXPECT_STREQ(out, "true");
  EXPECT_EQ(amf::propertyText(b.data(), end, "obj", out, sizeof out), -1);
  EXPECT_EQ(amf::propertyText(b.data(), end, "missing", out, sizeof out), -1);
  EXPECT_EQ(amf::propertyText(b.data(), b.data() + 20, "level", out, sizeof out), -1);
}

}  // namespace
