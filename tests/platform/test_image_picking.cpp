// Picking a picture: the desktop file dialog answers with the chosen file's picture, a null
// picture for a file that is no picture, and nothing for a cancel; the crop view keeps the
// picture covering its frame and cuts out what lies under it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include "platform/ImageCropView.h"
#include "platform/ImagePicker.h"
#include "support/TestSupport.h"

namespace {

TEST(FileDialogImagePicker, AnswersOnceWithThePictureOrNothing) {
  QTemporaryDir dir;
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString good = dir.filePath("good.png");
  ASSERT_TRUE(picture.save(good));
  const QString bad = dir.filePath("bad.png");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no picture");
  }
  enum class Action { Choose, Cancel };
  struct Case {
    const char* name;
    Action action;
    QString file;
    bool answered;  // a picture or a null picture, rather than nothing
    bool isNull;
  };
  const Case cases[] = {{"a picture", Action::Choose, good, true, false},
                        {"no picture", Action::Choose, bad, true, true},
                        {"cancelled", Action::Cancel, QString(), false, false}};
  platform::FileDialogImagePicker picker;
  EXPECT_TRUE(picker.isSourceTypeAvailable(platform::ImagePicker::Source::PhotoLibrary));
  EXPECT_FALSE(picker.isSourceTypeAvailable(platform::ImagePicker::Source::Camera));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(375, 667);
    window.show();
    int calls = 0;
    std::optional<QImage> got;
    picker.pickImage(&window, platform::ImagePicker::Source::PhotoLibrary,
                     [&](std::optional<QImage> image) {
                       ++calls;
                       got = image;
                     });
    auto* dialog = window.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->nameFilters().join(" ").contains("*.png"));
    if (c.action == Action::Choose) {
      // What the dialog's own open button does.
      dialog->selectFile(c.file);
      QMetaObject::invokeMethod(dialog, "accept");
    } else {
      dialog->reject();
    }
    testsupport::processEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.has_value(), c.answered);
    if (got) {
      EXPECT_EQ(got->isNull(), c.isNull);
      if (!c.isNull) {
        EXPECT_EQ(got->size(), QSize(30, 20));
      }
    }
  }
}

TEST(ImageCropView, CutsOutWhatLiesUnderTheFrame) {
  // Left half red, right half blue, 400 by 200 pixels.
  QImage picture(400, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (int y = 0; y < 200; ++y)
    for (int x = 200; x < 400; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  platform::ImageCropView view(QRect(0, 0, 375, 600), QSize(155, 155), picture);
  const QRect frame = view.cropRect();
  EXPECT_EQ(frame.size(), QSize(155, 155));
  EXPECT_EQ(frame.center(), QRect(0, 0, 375, 600).center());
  // However far it is dragged or shrunk, the picture still covers the frame.
  view.moveBy(QPointF(-5000, 3000));
  view.zoomBy(0.01);
  const double s = view.scale();
  EXPECT_GE(picture.width() * s, 155 - 1e-6);
  EXPECT_GE(picture.height() * s, 155 - 1e-6);
  EXPECT_LE(view.offset().x(), frame.left());
  EXPECT_GE(view.offset().x() + picture.width() * s, frame.right() + 1 - 1e-6);
  EXPECT_LE(view.offset().y(), frame.top());
  // Dragged fully left, the frame holds the blue right edge; fully right, the red left edge.
  struct Case {
    double dx;
    QColor colour;
  };
  for (const Case& c : {Case{-5000, Qt::blue}, Case{5000, Qt::red}}) {
    view.moveBy(QPointF(c.dx, 0));
    const QImage cut = view.croppedImage();
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(cut.width(), cut.height());
    EXPECT_EQ(QColor(cut.pixel(cut.width() / 2, cut.height() / 2)), c.colour);
  }
  // A null picture crops to nothing.
  platform::ImageCropView empty(QRect(0, 0, 375, 600), QSize(155, 155), QImage());
  EXPECT_TRUE(empty.croppedImage().isNull());
}

}  // namespace
