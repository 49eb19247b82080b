#include "platform/ImagePicker.h"

#include <QFileDialog>
#include <QImageReader>

namespace platform {

namespace {
ImagePicker* g_current = nullptr;
}  // namespace

ImagePicker& ImagePicker::current() {
  static FileDialogImagePicker desktop;
  return g_current ? *g_current : desktop;
}

void ImagePicker::setCurrent(ImagePicker* picker) { g_current = picker; }

bool FileDialogImagePicker::isSourceTypeAvailable(Source source) const {
  return source == Source::PhotoLibrary;
}

void FileDialogImagePicker::pickImage(QWidget* parent, Source, Completion done) {
  auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, QString::fromUtf8("选择图片"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QString::fromUtf8("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QPointer<QWidget> owner(parent);
  const bool hadOwner = parent != nullptr;
  // One answer: accepted with a file, or cancelled (finished without a file).
  auto answered = std::make_shared<bool>(false);
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [owner, hadOwner, done, answered](const QString& file) {
                     if (*answered || (hadOwner && !owner)) return;
                     *answered = true;
                     QImageReader reader(file);
                     reader.setAutoTransform(true);  // the orientation the camera recorded
                     done(reader.read());            // null when unreadable
                   });
  QObject::connect(dialog, &QFileDialog::finished, dialog,
                   [owner, hadOwner, done, answered](int) {
                     if (*answered || (hadOwner && !owner)) return;
                     *answered = true;
                     done(std::nullopt);
                   });
  dialog->open();
}

}  // namespace platform
