#pragma once

#include <QWidget>

class QPushButton;

// The guest bar at the bottom of the live hall while nobody is logged in: three buttons that
// ask the hall ("GOLOGIN", "GOQQLOGIN", "GOWECHATLOGIN") to open a login.
class KAVRegisterFloatView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 55;

  explicit KAVRegisterFloatView(QWidget* parent = nullptr);

  // Places the bar along the bottom of the window (its top 55 points above the bottom).
  void initInstance();
  bool isRegisterViewShow() const { return isRegisterViewShow_; }

  void floatLoginClick();
  void floatQQClick();
  void floatWeChatClick();

  QPushButton* loginButton() const { return loginBtn_; }
  QPushButton* qqButton() const { return qqBtn_; }
  QPushButton* weChatButton() const { return weChatBtn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool isRegisterViewShow_ = false;
  QPushButton* loginBtn_ = nullptr;
  QPushButton* qqBtn_ = nullptr;
  QPushButton* weChatBtn_ = nullptr;
};
