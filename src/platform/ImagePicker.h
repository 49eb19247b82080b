#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QFileDialog;

namespace platform {

// Picks one picture for the program: the desktop's file dialog limited to images. There is no
// camera on the desktop, so only the photo library is ever available. Tests put a picker of
// their own in place (setCurrent) that answers with a file's picture or with a cancel.
class ImagePicker {
 public:
  enum class Source { PhotoLibrary, Camera };
  // The picked picture; a null QImage when the chosen file could not be read as a picture;
  // nothing when the user cancelled.
  using Completion = std::function<void(std::optional<QImage>)>;

  virtual ~ImagePicker() = default;
  virtual bool isSourceTypeAvailable(Source source) const = 0;
  // Opens the chooser over parent and returns at once; done runs later on the main thread,
  // once, unless parent has gone by then.
  virtual void pickImage(QWidget* parent, Source source, Completion done) = 0;

  // The picker in use: the one set, else the desktop file dialog.
  static ImagePicker& current();
  static void setCurrent(ImagePicker* picker);  // nullptr: the desktop file dialog again
};

// The file dialog: images only (png, jpg, jpeg, bmp, gif), window-modal over parent. It is
// Qt's own dialog (not the desktop's), in Chinese, placed inside the parent's window and no
// larger than it.
class FileDialogImagePicker : public ImagePicker {
 public:
  bool isSourceTypeAvailable(Source source) const override;
  void pickImage(QWidget* parent, Source source, Completion done) override;

  // The dialog pickImage opens, not yet shown, over window (may be null).
  static QFileDialog* makeDialog(QWidget* window);
};

}  // namespace platform
