#pragma once

#include <QByteArray>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantMap>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

// A one-section table of row widgets stacked at their own heights; a click on a row is reported
// with its index. Rows given replace the earlier ones, which are deleted.
class FamilyRowTable : public QScrollArea {
  Q_OBJECT
 public:
  explicit FamilyRowTable(QWidget* parent = nullptr);
  void setRows(const QList<QWidget*>& rows);
  int rowCount() const { return int(rows_.size()); }
  QWidget* rowWidget(int row) const { return row >= 0 && row < rows_.size() ? rows_[row] : nullptr; }
  std::function<void(int row)> onRowTapped;

 private:
  QWidget* content_;
  QVBoxLayout* column_;
  QList<QWidget*> rows_;
};

namespace FamilyUi {

// The screens' navigation title: a 120 by 20 white label in the system font at 20.
QLabel* titleLabel(const QString& text);
// A 30 by 30 bar button showing the named picture.
QPushButton* barButton(const QString& imageName);
// The family screens' light grey page behind their tables.
void greyPage(QWidget* screen);
// A frameless table filling the screen on its grey page, without scroll bars (the screens scroll
// by wheel and drag).
QScrollArea* pageTable(QWidget* screen, const QString& name);
// The reply as a JSON object; empty (and logged under `what`) when it is missing or is not one.
std::optional<QVariantMap> replyObject(const std::optional<QByteArray>& data, const char* what);

}  // namespace FamilyUi
