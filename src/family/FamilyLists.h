#pragma once

#include <QByteArray>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/ListView.h"

class QLabel;
class KAVHttpViewController;

// A one-section list on the family screens' grey page: cells are made only for the rows in
// view and reused as they scroll; a click on a row is reported with its index. The screen keeps
// its rows as values, gives their number with setRowCount (which reloads the rows in view) and
// fills a cell taken from dequeue() in cellForRowAt.
class FamilyRowTable : public platform::ListView, private platform::ListViewDataSource {
  Q_OBJECT
 public:
  explicit FamilyRowTable(QWidget* parent = nullptr);
  ~FamilyRowTable() override;
  using platform::ListView::cellForRow;
  using platform::ListView::numberOfRows;
  // Sets the number of rows and asks the rows in view again.
  void setRowCount(int rows);
  int rowCount() const { return rows_; }
  // A free cell of identifier for row (see ListView::dequeueReusableCell).
  QWidget* dequeue(const QString& identifier, int row) {
    return dequeueReusableCell(identifier, platform::IndexPath{0, row});
  }
  // The cell of row, scrolled into view first; nullptr for a row that does not exist or while
  // the list is hidden.
  QWidget* rowWidget(int row);
  // A short line in the list's middle while it has no row, so that an empty answer does not
  // look like a blank page; empty text: no line. Set it once a reply has said what the list
  // holds: a list still loading stays blank.
  void setEmptyText(const QString& text);
  // The line, shown only while the list has no row and a text is set.
  QLabel* emptyLabel() const { return emptyLabel_; }
  // Fills and returns the cell of row; set before the first setRowCount.
  std::function<QWidget*(int row)> cellForRowAt;
  // Per-row heights (set with setVariableRowHeights(true)); asked once per row per reload.
  std::function<double(int row)> heightForRowAt;
  std::function<void(int row)> onRowTapped;

 private:
  int numberOfRows(platform::ListView* view, int section) override;
  QWidget* cellForRow(platform::ListView* view, const platform::IndexPath& path) override;
  double heightForRow(platform::ListView* view, const platform::IndexPath& path) override;
  void didSelectRow(platform::ListView* view, const platform::IndexPath& path) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateEmptyLabel();

  int rows_ = 0;
  QLabel* emptyLabel_ = nullptr;
};

namespace FamilyUi {

// The screens' navigation title: a 120 by 20 white label in the system font at 20.
QLabel* titleLabel(const QString& text);
// A 30 by 30 bar button showing the named picture.
QPushButton* barButton(const QString& imageName);
// The family screens' light grey page behind their tables.
void greyPage(QWidget* screen);
// A list filling the screen on its grey page (the screens scroll by wheel and drag).
FamilyRowTable* pageTable(QWidget* screen, const QString& name);
// The reply as a JSON object; empty (and logged under `what`) when it is missing or is not one.
std::optional<QVariantMap> replyObject(const std::optional<QByteArray>& data, const char* what);

// Lists of this many objects or more are read a row at a time by the screens that show them.
inline constexpr qsizetype kRowsFrom = 200;

}  // namespace FamilyUi
