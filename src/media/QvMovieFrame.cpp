#include "media/QvMovieFrame.h"

namespace {
void releaseBytes(void* info) { delete static_cast<QByteArray*>(info); }
}  // namespace

QImage QvVideoFrameRGB::asImage() const {
  if (width == 0 || height == 0 || linesize < width * 3) return {};
  if (uint64_t(rgb.size()) < linesize * height) return {};
  if (width > INT32_MAX || height > INT32_MAX || linesize > INT32_MAX) return {};
  // The image shares the frame's bytes; the copy of the byte array held by the cleanup keeps
  // them alive for as long as the image (or a copy of it) lives.
  auto* keep = new QByteArray(rgb);
  return QImage(reinterpret_cast<const uchar*>(keep->constData()), int(width), int(height),
                qsizetype(linesize), QImage::Format_RGB888, releaseBytes, keep);
}

QImage QvArtworkFrame::asImage() const {
  QImage image;
  if (!image.loadFromData(picture, "JPEG")) return {};
  return image;
}
