#pragma once

// What the program presents to RTMP servers as its flash version and player address. The
// program takes both from the service configuration; tests of the RTMP client and the stream
// player pass these, the values the service gives today.
namespace rtmppeer {

constexpr const char* kFlashVersion = "KAVUNO_NATIVE 1,0,0,0";
constexpr const char* kPlayerAddress =
    "http://static.kavuno.com/hix/flash/hix_video_1.0.10_v5159.swf?v2";

}  // namespace rtmppeer
