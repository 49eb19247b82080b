#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The platform's alert: a box over the dimmed window with an optional title, a message and a
// row of buttons (two side by side, more stacked). A tap on a button closes the alert and then
// reports the button's index (0 first). The page goes on at once: showing never blocks.
// While it shows it takes the keyboard: Esc taps the first button (the cancel button where there
// are several), or closes an alert without buttons; Enter and Space tap the default button (the
// one of one, else the second); nothing behind it reacts to keys.
class AlertView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 270;

  AlertView(const QString& title, const QString& message, const QStringList& buttons,
            std::function<void(int)> onButton = {});
  ~AlertView() override;

  // Shows the alert over host (the key window when null); returns false when there is no window.
  bool showIn(QWidget* host = nullptr);
  // Closes the alert without reporting a button.
  void dismiss();
  // The horizontal alignment of the title and the message (centred unless set).
  void setLabelAlignment(Qt::Alignment horizontal);
  QLabel* messageLabel() const { return messageLabel_; }
  QLabel* titleLabel() const { return titleLabel_; }

  QString title() const { return title_; }
  QString message() const { return message_; }
  QStringList buttonTitles() const { return buttons_; }
  QPushButton* button(int index) const;
  // The box in the alert's coordinates.
  QRect boxRect() const;
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // The alerts showing in host now, oldest first.
  static QList<AlertView*> alertsIn(QWidget* host);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutBox();
  void tapped(int index);

  QString title_;
  QString message_;
  QStringList buttons_;
  std::function<void(int)> onButton_;
  QLabel* titleLabel_;
  QLabel* messageLabel_;
  QList<QPushButton*> buttonWidgets_;
  QRect box_;
  int tag_ = 0;
  bool done_ = false;
};
