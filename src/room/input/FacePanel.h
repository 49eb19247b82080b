#pragma once

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QScrollArea;

// FaceView: the emotion grid, pages of two rows of six, one page per screen width, 90 points
// high. A touch chooses the entry under the finger, follows it while it moves and hands the
// chosen name (or "") to the select action when it ends.
class FaceView : public QWidget {
  Q_OBJECT
 public:
  using Entry = QPair<QString, QString>;  // "name" (handed over when chosen), "icon"
  static constexpr int kHeight = 90;
  static constexpr int kCell = 40;
  static constexpr int kPerPage = 12;

  explicit FaceView(const QList<Entry>& entries, QWidget* parent = nullptr);

  void setBlock(std::function<void(const QString&)> block) { block_ = std::move(block); }
  int pageNumber() const { return pageNumber_; }
  const QList<QList<Entry>>& items() const { return items_; }
  int faceWidth() const { return faceWidth_; }
  int screenWidth() const { return screenWidth_; }
  QString selectFaceName() const { return selectFaceName_; }
  // Where the entry of column c and row r of page p is drawn.
  QRect cellRect(int page, int row, int column) const;
  // The left margin: 14 points on the 667- and 736-point phones, 8 otherwise.
  static int leftMargin();
  // The hit test: sets and returns selectFaceName for a point of the grid.
  QString faceTouch(QPointF point);
  void clear();
  // While a touch is down the scroll view around the grid does not scroll.
  bool touchDown() const { return touchDown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QList<QList<Entry>> items_;
  int pageNumber_ = 0;
  int faceWidth_ = 0;
  int screenWidth_ = 0;
  QString selectFaceName_;
  std::function<void(const QString&)> block_;
  bool touchDown_ = false;
};

// FacePage: the paged emotion picker (the grid in a horizontally paging view and a page control
// 2 points under it).
class FacePage : public QWidget {
  Q_OBJECT
 public:
  // The picker over the room's emotion list.
  explicit FacePage(std::function<void(const QString&)> selectBlock, QWidget* parent = nullptr);
  // The picker over a given list (tests, other lists).
  FacePage(const QList<FaceView::Entry>& entries, std::function<void(const QString&)> selectBlock,
           QWidget* parent = nullptr);

  FaceView* faceView() const { return faceView_; }
  bool isShow() const { return isShow_; }
  void setIsShow(bool on) { isShow_ = on; }
  int currentPage() const { return currentPage_; }
  void scrollToPage(int page);
  void scrollViewDidScroll(int offset);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void initView();

  FaceView* faceView_ = nullptr;
  QScrollArea* scrollView_ = nullptr;
  QWidget* pageControl_ = nullptr;
  int currentPage_ = 0;
  bool isShow_ = false;
};

// What the room answers of the input bar: 111 editing starts, 222 editing ends.
class FacePanelDelegate {
 public:
  virtual ~FacePanelDelegate() = default;
  virtual void setChatSomeControls(int code) = 0;
};

// FacePanel: the room's chat input bar: the target button, the whisper box, the cancel button,
// the text field, and the emotion, fly-screen, gift and send buttons; the emotion picker lies
// in the area under the bar. The screen wires the buttons to its own actions.
class FacePanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 44;

  explicit FacePanel(QWidget* parent = nullptr);

  QWidget* iNewViewbarTop() const { return iNewViewbarTop_; }
  QWidget* iNewViewbarBottom() const { return iNewViewbarBottom_; }
  QLineEdit* iTextfieldChat() const { return iTextfieldChat_; }
  QPushButton* ibtnFace() const { return ibtnFace_; }
  QPushButton* ibtnFlyPing() const { return ibtnFlyPing_; }
  QPushButton* ibtnSendGift() const { return ibtnSendGift_; }
  QPushButton* ibtnSendChat() const { return ibtnSendChat_; }
  QPushButton* cancelBtn() const { return cancelBtn_; }
  QPushButton* btnChat() const { return btnChat_; }
  QPushButton* btnPrivateBox() const { return btnPrivateBox_; }
  QPushButton* btnPrivate() const { return btnPrivate_; }

  FacePage* facePage() const { return facePage_; }
  // Puts the picker into the area under the bar.
  void setFacePage(FacePage* page);
  bool isKeyBoardShow() const { return isKeyBoardShow_; }
  void setIsKeyBoardShow(bool on) { isKeyBoardShow_ = on; }
  void setDelegate(FacePanelDelegate* delegate) { delegate_ = delegate; }
  // The fly-screen button's picture: "btn_feiping_clicked" or "btn_hui_flyPing".
  void setFlyPingImage(const QString& name);
  QString flyPingImage() const { return flyPingImage_; }
  void clear();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* iNewViewbarTop_ = nullptr;
  QWidget* iNewViewbarBottom_ = nullptr;
  QLineEdit* iTextfieldChat_ = nullptr;
  QPushButton *ibtnFace_ = nullptr, *ibtnFlyPing_ = nullptr, *ibtnSendGift_ = nullptr,
              *ibtnSendChat_ = nullptr, *cancelBtn_ = nullptr, *btnChat_ = nullptr,
              *btnPrivateBox_ = nullptr, *btnPrivate_ = nullptr;
  FacePage* facePage_ = nullptr;
  FacePanelDelegate* delegate_ = nullptr;
  bool isKeyBoardShow_ = false;
  QString flyPingImage_;
};

// KAVHornFacePanel: the site-wide horn composer: its text field, emotion and send buttons over
// a second emotion picker.
class KAVHornFacePanel : public QWidget {
  Q_OBJECT
 public:
  explicit KAVHornFacePanel(QWidget* parent = nullptr);

  QLineEdit* hornTextField() const { return hornTextField_; }
  QPushButton* hornFaceBtn() const { return hornFaceBtn_; }
  QPushButton* hornSendChatBtn() const { return hornSendChatBtn_; }
  QWidget* hornTopBarView() const { return hornTopBarView_; }
  QWidget* hornBottomBarView() const { return hornBottomBarView_; }
  FacePage* facePage() const { return facePage_; }
  void setFacePage(FacePage* page);
  bool isKeyBoardShow() const { return isKeyBoardShow_; }
  void setIsKeyBoardShow(bool on) { isKeyBoardShow_ = on; }
  void clear();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* hornTextField_ = nullptr;
  QPushButton *hornFaceBtn_ = nullptr, *hornSendChatBtn_ = nullptr;
  QWidget *hornTopBarView_ = nullptr, *hornBottomBarView_ = nullptr;
  FacePage* facePage_ = nullptr;
  bool isKeyBoardShow_ = false;
};
