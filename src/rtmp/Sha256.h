#pragma once

#include <cstddef>
#include <cstdint>

// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104) for the digest of the RTMP handshake.
namespace kavuno::rtmp {

class Sha256 {
 public:
  static constexpr int kDigestSize = 32;
  static constexpr int kBlockSize = 64;

  Sha256();
  void update(const uint8_t* data, size_t length);
  void finish(uint8_t out[kDigestSize]);

  static void hash(const uint8_t* data, size_t length, uint8_t out[kDigestSize]);

 private:
  void compress(const uint8_t block[kBlockSize]);

  uint32_t state_[8];
  uint64_t totalBytes_ = 0;
  uint8_t buffer_[kBlockSize];
  size_t buffered_ = 0;
};

void hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* message, size_t length,
                uint8_t out[Sha256::kDigestSize]);

// HMAC-SHA256 of buffer, leaving out the 32 bytes at gapOffset when gapOffset >= 0 (the place
// where the digest itself is stored). Returns false when the gap does not fit in the buffer.
bool rtmpDigest(const uint8_t* buffer, int length, int gapOffset, const uint8_t* key, int keyLength,
                uint8_t out[Sha256::kDigestSize]);

}  // namespace kavuno::rtmp
