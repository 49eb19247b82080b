#pragma once

// One error space for the packet layer, the protocol and the remote-call interface.
// All codes are negative so that byte counts and "nothing waiting" stay positive.
namespace kavuno::rtmp {

constexpr int errorTag(char a, char b, char c, char d) {
  return -static_cast<int>(static_cast<unsigned>(a) | (static_cast<unsigned>(b) << 8) |
                           (static_cast<unsigned>(c) << 16) | (static_cast<unsigned>(d) << 24));
}

constexpr int kErrFailed = -1;       // a plain failure (bad continuation byte, error status)
constexpr int kErrIo = -5;           // transport failure, short read, timeout
constexpr int kErrWouldBlock = -11;  // a non-blocking read found nothing
constexpr int kErrNoMemory = -12;
constexpr int kErrInvalidArgument = -22;
constexpr int kErrInvalidData = errorTag('I', 'N', 'D', 'A');
constexpr int kErrEndOfStream = errorTag('E', 'O', 'F', ' ');
constexpr int kErrGeneric = errorTag('U', 'N', 'K', 'N');

const char* errorText(int code);

}  // namespace kavuno::rtmp
