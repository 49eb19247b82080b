#include "platform/ImagePicker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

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

QFileDialog* FileDialogImagePicker::makeDialog(QWidget* window) {
  auto* dialog = new QFileDialog(window, QString::fromUtf8("选择图片"));
  // The desktop's own dialog would be in its language and size, wider than the window.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setViewMode(QFileDialog::List);
  dialog->setNameFilter(QString::fromUtf8("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
  dialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8("位置："));
  dialog->setLabelText(QFileDialog::FileName, QString::fromUtf8("文件名："));
  dialog->setLabelText(QFileDialog::FileType, QString::fromUtf8("类型："));
  dialog->setLabelText(QFileDialog::Accept, QString::fromUtf8("打开"));
  dialog->setLabelText(QFileDialog::Reject, QString::fromUtf8("取消"));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The places column takes a third of a phone-wide window; the folder box holds the way.
  if (auto* sidebar = dialog->findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
  if (window) {
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect inside = area.adjusted(8, 60, -8, -60);
    dialog->setMinimumSize(0, 0);
    dialog->setGeometry(inside);
  }
  return dialog;
}

void FileDialogImagePicker::pickImage(QWidget* parent, Source, Completion done) {
  QFileDialog* dialog = makeDialog(parent ? parent->window() : nullptr);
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
