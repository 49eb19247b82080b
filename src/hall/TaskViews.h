#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include "hall/TaskInfo.h"
#include "platform/Scheduler.h"

#include "platform/ImageView.h"

class QLabel;
class QPushButton;
class QScrollArea;

// The hall's task views. Each reports its taps to the hall through one of these (not owned).
class KAVTaskViewDelegate {
 public:
  virtual ~KAVTaskViewDelegate() = default;
  virtual void showTaskView(int which) = 0;  // 1 or 3 daily, 2 festival
};
class KAVDailyTaskViewDelegate {
 public:
  virtual ~KAVDailyTaskViewDelegate() = default;
  virtual void popSureCustomAlertView(int row) = 0;
  virtual void closeDailyTaskView(int code) = 0;
  virtual void receiveDailyTaskRequest(int row) = 0;
};
class KAVFestivalTaskViewDelegate {
 public:
  virtual ~KAVFestivalTaskViewDelegate() = default;
  virtual void closeFestivalTaskView(int code) = 0;
  virtual void popFestivalAlertView(int row) = 0;
  virtual void receiveFestivalTask(QPushButton* button) = 0;  // its tag property is the row
};
class KAVSureAlertViewDelegate {
 public:
  virtual ~KAVSureAlertViewDelegate() = default;
  virtual void closeSureAlertView() = 0;
};
class KAVGetTaskDownAlertViewDelegate {
 public:
  virtual ~KAVGetTaskDownAlertViewDelegate() = default;
  virtual void getTaskDownAlertViewClose() = 0;
};

// The task button's animation frames, "kavi_dt_animation01" to "kavi_dt_animation017", up to
// the first missing one.
namespace AnimationImageAryUtil {
QList<QImage> getImageAry();
}

// The floating task button: a face with a running glint; during a festival a tap unfolds the
// daily and festival icons beside it. It removes itself once every task is done.
class KAVTaskView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kAnimationMs = 2000;
  static constexpr int kUnfoldMs = 300;

  explicit KAVTaskView(QWidget* parent = nullptr);
  ~KAVTaskView() override;

  KAVTaskViewDelegate* delegate = nullptr;

  void initTaskView();
  void updateTaskData(const KAVAllTaskInfo* info);
  void startAnimation();
  void closeAnimation();
  void openTaskAnimation();
  void closeTaskAnimation();
  void taskImageViewTapped();
  void dailyTaskImageViewTapped();
  void festivalTaskImageViewTapped();

  bool isOpen() const { return isOpen_; }
  bool isAnimating() const { return animation_ != 0; }
  bool hasSummary() const { return hasSummary_; }
  platform::ImageView* taskImageView() const { return taskImageView_; }
  platform::ImageView* animationImageView() const { return animationImageView_; }
  platform::ImageView* dailyTaskImageView() const { return dailyTaskImageView_; }
  platform::ImageView* festivalTaskBgImageView() const { return festivalTaskBgImageView_; }
  QLabel* festivalNameLabel() const { return festivalNameLabel_; }

 private:
  void moveIcons(int dailyX, int festivalX, bool hideAfter);

  KAVAllTaskInfo allTaskInfo_;
  bool hasSummary_ = false;
  bool isOpen_ = false;
  QPointer<platform::ImageView> taskImageView_;
  QPointer<platform::ImageView> animationImageView_;
  QPointer<platform::ImageView> dailyTaskImageView_;
  QPointer<platform::ImageView> festivalTaskBgImageView_;
  QLabel* festivalNameLabel_ = nullptr;
  QList<QImage> frames_;
  int frame_ = 0;
  platform::TimerId animation_ = 0;
};

// A row of the daily and festival pop-ups.
class KAVDailyTaskViewCell : public QWidget {
  Q_OBJECT
 public:
  explicit KAVDailyTaskViewCell(QWidget* parent = nullptr);
  platform::ImageView* iconImageView() const { return iconImageView_; }
  QLabel* titleLabel() const { return titleLabel_; }
  QPushButton* receiveButton() const { return receiveButton_; }
  QLabel* moneyNumLabel() const { return moneyNumLabel_; }
  // The claim button's look: title and background picture.
  void setButton(const QString& title, const QString& background, bool enabled);
  QString buttonBackground() const { return buttonBackground_; }
  std::function<void()> onRowTap;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  platform::ImageView* iconImageView_;
  QLabel* titleLabel_;
  QPushButton* receiveButton_;
  QLabel* moneyNumLabel_;
  QString buttonBackground_;
};

// The daily pop-up: log in today, a 100-fold prize, recharge any amount. Count 0 takes the taller
// new-user layout with the missions button, 1 the standard one.
class KAVDailyTaskView : public QWidget {
  Q_OBJECT
 public:
  KAVDailyTaskView(const QRect& frame, int count, QWidget* parent = nullptr);
  KAVDailyTaskViewDelegate* delegate = nullptr;

  void initInstance(const KAVtaskInfo& info);
  KAVDailyTaskViewCell* cellForRow(int row) const;
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* goButton() const { return goButton_; }
  void receiveButtonClicked(int row);
  void goButtonClicked();
  int statusOfRow(int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void reloadData();

  KAVtaskInfo taskInfo_;
  QStringList titleAry_;
  int loginNum_ = -1, gift100Num_ = -1, rechargeAnyNum_ = -1;
  QList<KAVDailyTaskViewCell*> cells_;
  QPushButton* closeButton_ = nullptr;
  QPushButton* goButton_ = nullptr;
};

// The festival pop-up: the festival's name and dates, and a row per task with its progress or
// claim button.
class KAVFestivalTaskView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVFestivalTaskView(const QRect& frame, QWidget* parent = nullptr);
  KAVFestivalTaskViewDelegate* delegate = nullptr;

  // stateMAry: one {"state"} dictionary per task.
  void initInstance(const KAVFestivalTaskInfo& info, const QVariantList& stateMAry);
  int rowCount() const { return cells_.size(); }
  KAVDailyTaskViewCell* cellForRow(int row) const;
  QScrollArea* mTableView() const { return rowsArea_; }
  QLabel* festivalNameLabel() const { return festivalNameLabel_; }
  QLabel* timeLabel() const { return timeLabel_; }
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* detailButton() const { return detailButton_; }
  QPushButton* chongZhiButton() const { return chongZhiButton_; }
  void chongZhiBtnClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void reloadData();

  KAVFestivalTaskInfo festivalInfo_;
  QVariantList stateMAry_;
  QLabel* festivalNameLabel_;
  QLabel* timeLabel_;
  QScrollArea* rowsArea_;  // scrolls when the rows do not fit
  QWidget* rows_;
  QList<KAVDailyTaskViewCell*> cells_;
  QPushButton* closeButton_;
  QPushButton* detailButton_;
  QPushButton* chongZhiButton_;
};

// The reward description of a daily row or a festival task.
class KAVSureAlertView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVSureAlertView(QWidget* parent = nullptr);
  KAVSureAlertViewDelegate* delegate = nullptr;
  void initInstance(int row);
  void initFestivalTaskAlertView(const KAVFestivalTaskList& task);
  QLabel* nameLabel() const { return nameLabel_; }
  QLabel* titleLabel() const { return titleLabel_; }
  platform::ImageView* iconImageView() const { return iconImageView_; }
  QPushButton* closeButton() const { return closeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* nameLabel_;
  platform::ImageView* iconImageView_;
  QLabel* titleLabel_;
  QPushButton* closeButton_;
};

// The reward-received message.
class KAVGetTaskDownAlertView : public QWidget {
  Q_OBJECT
 public:
  explicit KAVGetTaskDownAlertView(QWidget* parent = nullptr);
  KAVGetTaskDownAlertViewDelegate* delegate = nullptr;
  void initData(const QString& text);
  QLabel* titleLabel() const { return titleLabel_; }
  QPushButton* closeButton() const { return closeButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* titleLabel_;
  QPushButton* closeButton_;
};
