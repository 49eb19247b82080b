#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "platform/ImageView.h"
#include "platform/Scheduler.h"

class QWidget;

namespace gifts {

// An image view that plays a list of frames once, evenly over a duration, on the program's
// scheduler; before and after the run it shows nothing.
class FrameSequenceView : public platform::ImageView {
  Q_OBJECT
 public:
  explicit FrameSequenceView(QWidget* parent = nullptr);
  ~FrameSequenceView() override;

  void setAnimationImages(const QList<QImage>& images) { images_ = images; }
  const QList<QImage>& animationImages() const { return images_; }
  void setAnimationDuration(double seconds) { durationSeconds_ = seconds; }
  double animationDuration() const { return durationSeconds_; }
  // Shows the first frame now and each next one after duration / frame count.
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return tick_ != 0; }
  // The frame on screen (-1: none).
  int currentFrame() const { return current_; }

 private:
  void showFrame(int index);

  QList<QImage> images_;
  double durationSeconds_ = 1.0;
  int current_ = -1;
  platform::TimerId tick_ = 0;
};

// The older way of drawing a mass-gift formation: a sequence of 30 pictures of the icon, drawn
// with 2D drawing and played once by an image view over the video. The program reaches it for
// gift counts below 1.
//
// The figure's points come from an XML figure (paserGiftConfig) and their start positions and
// steps from initOringnalMatrix and initAnimationSteps; until those have run the point list is
// empty and the pictures hold no icon. DrawFrame uses the points once and empties them.
// Main thread only.
class FrameSequenceFormation {
 public:
  static constexpr int kFrames = 30;
  static constexpr int kMovingFrames = 9;  // frames 0 to 8 move, frame 9 is the figure

  // The one the program uses.
  static FrameSequenceFormation& shared();

  // Reads the figure at path: "gift_shape" elements reset the extent, each "point" element adds
  // its attributes ("x", "y"); at the end the extent gives the figure's size and every point is
  // moved into it, y turned downwards. false when the file cannot be read or parsed (the points
  // read before the error stay).
  bool paserGiftConfig(const QString& path);
  // A random start inside the figure for every point ("x", "y" as text).
  void initOringnalMatrix();
  // Every point's step from its start to its place in nine moves ("x_step", "y_step" as text).
  void initAnimationSteps();

  // Builds the 30 pictures of icon and plays them once in giftImageView, added to parentView:
  // 1 s (2 s from 50 pieces on). The points are used up.
  void DrawFrame(QWidget* parentView, const QImage& icon, qint64 giftNumber, int screenWidth);

  FrameSequenceView* giftImageView() const { return giftImageView_; }
  const QList<QImage>& animationFrames() const { return animationFrames_; }

  QVariantList massGitfEffectArray;  // {"x", "y"} in the figure, y downwards
  QVariantList originMatrix;         // {"x", "y"} per point, decimal text
  QVariantList animationStep;        // {"x_step", "y_step"} per point, decimal text
  int giftMax_x = -99999;
  int giftMin_x = 99999;
  int giftMax_y = -99999;
  int giftMin_y = 99999;
  int giftImageWidth = 0;
  int giftImageHeight = 0;
  int frameCounter = 0;

 private:
  QPointer<FrameSequenceView> giftImageView_;
  QList<QImage> animationFrames_;
};

}  // namespace gifts
