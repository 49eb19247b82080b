#pragma once

#include <GL/osmesa.h>

#include <QImage>
#include <QVariantList>
#include <QWidget>
#include <functional>

#include "platform/Scheduler.h"

class QMouseEvent;
class QPainter;

namespace gifts {

// A transparent view that draws one mass-gift formation with fixed-function GL. OSMesa renders
// into the view's own colour buffer (RGBA8, premultiplied alpha, rows from the top), which the
// view paints over whatever lies beneath it, the room's video.
//
// One view lives for one formation: loadTextureWithCordArray then startAnimation; every
// animationInterval one frame of the table is drawn (elements 1 to 29, then element 30 held),
// and after 49 frames the view ends itself: stopAnimation removes it from its parent, deletes
// it later and tells the owner once through the finished callback.
// Main thread only; every call makes the view's own context current first.
class EAGLView : public QWidget {
  Q_OBJECT
 public:
  // The view at frame with its own GL context; isValid() is false when the context could not
  // be made, and the formation is then skipped.
  explicit EAGLView(const QRect& frame, QWidget* parent = nullptr);
  ~EAGLView() override;
  bool isValid() const { return context_ != nullptr; }

  // Keeps table (element 0 the box, then frames) and uploads image as the icon texture.
  // A null image logs "Failed to load texture image" and changes nothing.
  void loadTextureWithCordArray(const QImage& image, const QVariantList& table);
  // Draws the next frame after animationInterval.
  void startAnimation();
  // Ends the formation: no further frame, the view leaves its parent, the owner is told once.
  void stopAnimation();
  // Draws one frame (advancing rota) and schedules the next.
  void drawView();
  // What a new size needs: a new colour buffer, then a frame drawn at once.
  void layoutSubviews();
  bool createFramebuffer();
  void destroyFramebuffer();
  void setupView();
  // Seconds between frames (1/30 s); a running animation restarts with the new interval.
  void setAnimationInterval(double seconds);
  double animationInterval() const { return animationInterval_; }
  // Logs the pending GL error; "No GL Error" only when flag is set.
  void checkGLError(bool flag);
  void handleTap() {}

  // Called once when the formation ends (the effect queue moves on); never on destruction.
  void setFinished(std::function<void()> finished) { finished_ = std::move(finished); }

  float rota() const { return rota_; }
  // The table element the last frame drew (0: none, e.g. the ending frame).
  int drawnElement() const { return drawnElement_; }
  bool isAnimating() const { return animationTimer_ != 0; }
  int backingWidth() const { return backingWidth_; }
  int backingHeight() const { return backingHeight_; }
  // The colour buffer as last presented (premultiplied RGBA8).
  const QImage& currentFrame() const { return colour_; }
  // Draws the last presented frame into painter at target (the room's compositing path).
  void drawInto(QPainter& painter, const QRect& target) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool makeCurrent();
  void setAnimationTimer(platform::TimerId timer);

  int backingWidth_ = 0;
  int backingHeight_ = 0;
  OSMesaContext context_ = nullptr;
  QImage colour_;  // OSMesa's colour buffer; the view's layer contents
  platform::TimerId animationTimer_ = 0;
  double animationInterval_ = 1.0 / 30.0;
  GLuint textures_[10] = {};
  float rota_ = 0;
  QVariantList animationPositons_;
  int drawnElement_ = 0;
  std::function<void()> finished_;
};

}  // namespace gifts
