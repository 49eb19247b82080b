#include "family/FamilyLists.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "core/screens/KAVHttpViewController.h"
#include "family/FamilyViews.h"
#include "platform/PhoneColumn.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Value.h"

FamilyRowTable::FamilyRowTable(QWidget* parent) : platform::ListView(parent) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("FamilyRowTable { background: #efeff4; border: none; }");
  setDataSource(this);
  emptyLabel_ = new platform::Label(this);
  emptyLabel_->setObjectName("emptyLabel");
  emptyLabel_->setAlignment(Qt::AlignCenter);
  emptyLabel_->setWordWrap(true);
  emptyLabel_->setStyleSheet(
      "QLabel { color: #999999; font-size: 14px; background: transparent; }");
  // Presses go through to the list (a pull-down on an empty list still refreshes it).
  emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  emptyLabel_->hide();
}

FamilyRowTable::~FamilyRowTable() { setDataSource(nullptr); }

void FamilyRowTable::setRowCount(int rows) {
  rows_ = qMax(0, rows);
  reloadData();
  updateEmptyLabel();
}

void FamilyRowTable::setEmptyText(const QString& text) {
  emptyLabel_->setText(text);
  updateEmptyLabel();
}

void FamilyRowTable::updateEmptyLabel() {
  emptyLabel_->setVisible(rows_ == 0 && !emptyLabel_->text().isEmpty());
  if (!emptyLabel_->isHidden()) emptyLabel_->raise();
}

void FamilyRowTable::resizeEvent(QResizeEvent* event) {
  platform::ListView::resizeEvent(event);
  emptyLabel_->setGeometry(20, 40, qMax(0, width() - 40), 40);
}

QWidget* FamilyRowTable::rowWidget(int row) {
  if (row < 0 || row >= rows_) return nullptr;
  const platform::IndexPath path{0, row};
  scrollToRow(path);
  return cellForRow(path);
}

int FamilyRowTable::numberOfRows(platform::ListView*, int) { return rows_; }

QWidget* FamilyRowTable::cellForRow(platform::ListView*, const platform::IndexPath& path) {
  return cellForRowAt ? cellForRowAt(path.row) : nullptr;
}

double FamilyRowTable::heightForRow(platform::ListView* view, const platform::IndexPath& path) {
  return heightForRowAt ? heightForRowAt(path.row) : view->rowHeight();
}

void FamilyRowTable::didSelectRow(platform::ListView*, const platform::IndexPath& path) {
  if (onRowTapped) onRowTapped(path.row);
}

namespace FamilyUi {

QLabel* titleLabel(const QString& text) {
  auto* title = new platform::Label(text);
  title->setFixedSize(120, 20);
  title->setAlignment(Qt::AlignCenter);
  title->setStyleSheet("QLabel { color: white; font-size: 20px; background: transparent; }");
  return title;
}

void greyPage(QWidget* screen) {
  screen->setAutoFillBackground(true);
  QPalette palette = screen->palette();
  palette.setColor(QPalette::Window, QColor(0xef, 0xef, 0xf4));
  screen->setPalette(palette);
}

FamilyRowTable* pageTable(QWidget* screen, const QString& name) {
  greyPage(screen);
  auto* layout = new QVBoxLayout(screen);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* table = new FamilyRowTable(screen);
  table->setObjectName(name);
  layout->addWidget(table);
  // Its rows are laid out for the phone's width: in a wider window, a column of that width.
  platform::keepToPhoneWidth(layout);
  return table;
}

QPushButton* barButton(const QString& imageName) {
  auto* b = new QPushButton();
  b->setObjectName(imageName);
  b->setFixedSize(30, 30);
  b->setFlat(true);
  b->setCursor(Qt::PointingHandCursor);
  b->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(imageName))));
  b->setIconSize(QSize(30, 30));
  b->setStyleSheet("QPushButton { border: none; background: transparent; }");
  return b;
}

std::optional<QVariantMap> replyObject(const std::optional<QByteArray>& data, const char* what) {
  if (!data || data->isEmpty()) return std::nullopt;
  bool ok = false;
  const QVariant parsed = Value::fromJson(*data, &ok);
  if (!ok || !Value::isDictionary(parsed)) {
    qWarning().noquote() << "==>" << what << "reply is not a JSON object";
    return std::nullopt;
  }
  return parsed.toMap();
}

}  // namespace FamilyUi
