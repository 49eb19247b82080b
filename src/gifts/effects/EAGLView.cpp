#include "gifts/effects/EAGLView.h"

#include <GL/gl.h>

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace gifts {

namespace {

// GL entry points taken from OSMesa itself: the program also links the system's GL dispatch
// (through Qt), and a direct call could land there, with no context, and draw nothing.
#define KAVUNO_GL_FUNCTIONS(X) \
  X(glMatrixMode)              \
  X(glLoadIdentity)            \
  X(glOrtho)                   \
  X(glViewport)                \
  X(glClearColor)              \
  X(glEnable)                  \
  X(glBlendFunc)               \
  X(glGenTextures)             \
  X(glBindTexture)             \
  X(glPixelStorei)             \
  X(glTexImage2D)              \
  X(glTexParameteri)           \
  X(glClear)                   \
  X(glColor4f)                 \
  X(glVertexPointer)           \
  X(glTexCoordPointer)         \
  X(glEnableClientState)       \
  X(glDisableClientState)      \
  X(glTranslatef)              \
  X(glDrawArrays)              \
  X(glDisable)                 \
  X(glFinish)                  \
  X(glGetError)

struct GlFunctions {
#define KAVUNO_GL_MEMBER(name) decltype(&::name) name = nullptr;
  KAVUNO_GL_FUNCTIONS(KAVUNO_GL_MEMBER)
#undef KAVUNO_GL_MEMBER
  bool complete = true;
};

const GlFunctions& gl() {
  static const GlFunctions table = [] {
    GlFunctions t;
#define KAVUNO_GL_RESOLVE(name)                                              \
  t.name = reinterpret_cast<decltype(&::name)>(OSMesaGetProcAddress(#name)); \
  t.complete = t.complete && t.name;
    KAVUNO_GL_FUNCTIONS(KAVUNO_GL_RESOLVE)
#undef KAVUNO_GL_RESOLVE
    return t;
  }();
  return table;
}

// The icon: a 32 x 32 square centred on the origin, drawn as a fan of four vertices.
const GLfloat kSpriteVertices[] = {-16, 16, 0, -16, -16, 0, 16, -16, 0, 16, 16, 0};
const GLshort kSpriteTexcoords[] = {0, 0, 0, 1, 1, 1, 1, 0};

// Frames 1 to 29 are drawn in turn, then frame 30 is held until the 50th tick ends the figure.
constexpr int kLastMovingFrame = 29;
constexpr int kHeldFrame = 30;
constexpr int kEndTick = 50;

}  // namespace

EAGLView::EAGLView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  // Not opaque: only the icons cover the video beneath.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  if (gl().complete) context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
  if (!context_ || !createFramebuffer()) {
    qWarning() << "==> formation: no GL context";
    if (context_) OSMesaDestroyContext(context_);
    context_ = nullptr;
    return;
  }
  setupView();
}

EAGLView::~EAGLView() {
  // The owner was told when the formation ended; destruction only releases.
  finished_ = nullptr;
  setAnimationTimer(0);
  if (context_) {
    if (OSMesaGetCurrentContext() == context_) OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(context_);
  }
}

bool EAGLView::makeCurrent() {
  if (!context_ || colour_.isNull()) return false;
  if (!OSMesaMakeCurrent(context_, colour_.bits(), GL_UNSIGNED_BYTE, colour_.width(),
                         colour_.height()))
    return false;
  // Rows from the top, as QImage keeps them.
  OSMesaPixelStore(OSMESA_Y_UP, 0);
  return true;
}

bool EAGLView::createFramebuffer() {
  colour_ = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGBA8888_Premultiplied);
  colour_.fill(Qt::transparent);
  if (!makeCurrent()) {
    qWarning("failed to make complete framebuffer object %x", 0u);
    colour_ = QImage();
    return false;
  }
  GLint w = 0, h = 0;
  OSMesaGetIntegerv(OSMESA_WIDTH, &w);
  OSMesaGetIntegerv(OSMESA_HEIGHT, &h);
  backingWidth_ = w;
  backingHeight_ = h;
  return true;
}

void EAGLView::destroyFramebuffer() {
  if (context_ && OSMesaGetCurrentContext() == context_)
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  colour_ = QImage();
  backingWidth_ = backingHeight_ = 0;
}

void EAGLView::setupView() {
  if (!makeCurrent()) return;
  gl().glMatrixMode(GL_PROJECTION);
  gl().glLoadIdentity();
  gl().glOrtho(-400, 400, -250, 250, 10, -10);
  gl().glViewport(0, 0, width(), height());
  gl().glClearColor(0, 0, 0, 0);
  gl().glEnable(GL_BLEND);
  // The texture holds premultiplied colour: weighting it by alpha again would darken the
  // icon's soft edge into a dark fringe.
  gl().glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void EAGLView::loadTextureWithCordArray(const QImage& image, const QVariantList& table) {
  if (image.isNull()) {
    qWarning() << "Failed to load texture image";
    return;
  }
  animationPositons_ = table;
  if (!makeCurrent()) return;
  QImage bitmap = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  gl().glGenTextures(1, &textures_[0]);
  gl().glBindTexture(GL_TEXTURE_2D, textures_[0]);
  gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.width(), bitmap.height(), 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, bitmap.constBits());
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl().glEnable(GL_TEXTURE_2D);
}

void EAGLView::setAnimationTimer(platform::TimerId timer) {
  if (animationTimer_) platform::Scheduler::current().cancel(animationTimer_);
  animationTimer_ = timer;
}

void EAGLView::startAnimation() {
  qint64 ms = std::llround(animationInterval_ * 1000.0);
  setAnimationTimer(platform::Scheduler::current().after(this, ms, [this] {
    animationTimer_ = 0;
    drawView();
  }));
}

void EAGLView::stopAnimation() {
  setAnimationTimer(0);
  if (parentWidget()) {
    hide();
    setParent(nullptr);
    deleteLater();
  }
  if (auto finished = std::exchange(finished_, nullptr)) finished();
}

void EAGLView::setAnimationInterval(double seconds) {
  animationInterval_ = seconds;
  if (animationTimer_) {
    // Restarts the pacing without ending the formation.
    setAnimationTimer(0);
    startAnimation();
  }
}

void EAGLView::drawView() {
  if (!makeCurrent()) return;
  gl().glViewport(0, 0, backingWidth_, backingHeight_);
  gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl().glMatrixMode(GL_MODELVIEW);

  rota_ += 1;

  gl().glEnable(GL_TEXTURE_2D);
  gl().glColor4f(1, 1, 1, 1);
  gl().glVertexPointer(3, GL_FLOAT, 0, kSpriteVertices);
  gl().glTexCoordPointer(2, GL_SHORT, 0, kSpriteTexcoords);
  gl().glEnableClientState(GL_VERTEX_ARRAY);
  gl().glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  const QVariantMap box = animationPositons_.value(0).toMap();
  const int w = box.value("width").toInt();
  const int h = box.value("height").toInt();

  int element = 0;
  const int tick = static_cast<int>(rota_);
  if (tick <= kLastMovingFrame) {
    element = tick;
  } else if (tick < kEndTick) {
    element = kHeldFrame;
  }
  if (element == 0) {
    drawnElement_ = 0;
    stopAnimation();
  } else {
    drawnElement_ = element;
    // A missing frame (a short table) draws nothing and the figure still ends on time.
    const QVariantList points = animationPositons_.value(element).toList();
    for (const QVariant& v : points) {
      const QVariantMap point = v.toMap();
      gl().glLoadIdentity();
      gl().glTranslatef(point.value("x").toInt() - w / 2, point.value("y").toInt() - h / 2, -1);
      gl().glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    startAnimation();
  }

  gl().glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl().glDisable(GL_TEXTURE_2D);
  gl().glFinish();
  update();
  checkGLError(false);
}

void EAGLView::layoutSubviews() {
  if (!context_) return;
  destroyFramebuffer();
  createFramebuffer();
  setupView();
  if (!colour_.isNull()) drawView();
}

void EAGLView::checkGLError(bool flag) {
  const GLenum error = gl().glGetError();
  switch (error) {
    case GL_NO_ERROR:
      if (flag) qDebug() << "No GL Error";
      break;
    case GL_INVALID_ENUM:
      qWarning() << "GL Error: Enum argument is out of range";
      break;
    case GL_INVALID_VALUE:
      qWarning() << "GL Error: Numeric value is out of range";
      break;
    case GL_INVALID_OPERATION:
      qWarning() << "GL Error: Operation illegal in current state";
      break;
    case GL_STACK_OVERFLOW:
      qWarning() << "GL Error: Command would cause a stack overflow";
      break;
    case GL_STACK_UNDERFLOW:
      qWarning() << "GL Error: Command would cause a stack underflow";
      break;
    case GL_OUT_OF_MEMORY:
      qWarning() << "GL Error: Not enough memory to execute command";
      break;
    default:
      qWarning() << "Unknown GL Error";
      break;
  }
}

void EAGLView::drawInto(QPainter& painter, const QRect& target) const {
  if (!colour_.isNull()) painter.drawImage(target, colour_);
}

void EAGLView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawInto(painter, rect());
}

void EAGLView::resizeEvent(QResizeEvent*) {
  // A layout pass, as when the view first appears: a new buffer and a frame of its own.
  layoutSubviews();
}

void EAGLView::mousePressEvent(QMouseEvent* event) {
  // The view's one-tap recogniser: the tap is taken and nothing happens.
  event->accept();
  handleTap();
}

}  // namespace gifts
