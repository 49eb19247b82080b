#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// How the program tells the user something: the shared toast, the centred toast of the toast
// facility, alerts, the loading overlay and the status-bar network indicator. The request layer
// and the screens speak only through this interface; the widgets behind it can be swapped (a
// recording implementation serves tests). A null view means the key window. Main thread only.
class UserMessages {
 public:
  virtual ~UserMessages() = default;

  // The shared toast (one at a time) near the bottom of the view.
  virtual void showToast(const QString& text, QWidget* view = nullptr) = 0;
  // The toast facility: the text centred in the view for the given time.
  virtual void showCenterToast(const QString& text, QWidget* view, double seconds) = 0;
  // An alert with its buttons; onButton gets the index of the button tapped (0 first).
  virtual void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                         std::function<void(int)> onButton = {}) = 0;
  // The same with the alert's labels aligned as asked where the alert gives access to them
  // (the default shows a plain alert).
  virtual void showAlertAligned(const QString& title, const QString& message,
                                const QStringList& buttons, Qt::Alignment labels,
                                std::function<void(int)> onButton = {}) {
    Q_UNUSED(labels);
    showAlert(title, message, buttons, std::move(onButton));
  }
  // The loading overlay "正在加载..." on the view; hideLoading hides the last one added and
  // tells whether there was one.
  virtual void showLoading(QWidget* view) = 0;
  virtual bool hideLoading(QWidget* view) = 0;
  virtual void setNetworkActivityIndicatorVisible(bool visible) = 0;

  // The implementation in use: the widget one unless another was installed.
  static UserMessages& current();
  // Installs messages (not owned); nullptr restores the widget implementation.
  static void setCurrent(UserMessages* messages);
};

// A plain widget implementation, until the common widgets replace it.
class WidgetUserMessages : public UserMessages {
 public:
  void showToast(const QString& text, QWidget* view = nullptr) override;
  void showCenterToast(const QString& text, QWidget* view, double seconds) override;
  void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                 std::function<void(int)> onButton = {}) override;
  void showLoading(QWidget* view) override;
  bool hideLoading(QWidget* view) override;
  void setNetworkActivityIndicatorVisible(bool visible) override;
  bool networkIndicatorOn() const { return networkIndicator_; }

  // The key window, or the active window, or nullptr.
  static QWidget* keyWindow();

 private:
  QPointer<QWidget> toast_;
  bool networkIndicator_ = false;
};
