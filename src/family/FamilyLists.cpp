#include "family/FamilyLists.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "family/FamilyViews.h"
#include "platform/ImageLoader.h"
#include "platform/Label.h"
#include "platform/Value.h"

FamilyRowTable::FamilyRowTable(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  content_ = new QWidget();
  content_->setObjectName("familyRowTableContent");
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  column_->addStretch(1);
  setWidget(content_);
}

void FamilyRowTable::setRows(const QList<QWidget*>& rows) {
  for (QWidget* old : rows_) {
    column_->removeWidget(old);
    old->deleteLater();
  }
  rows_ = rows;
  for (int i = 0; i < rows_.size(); ++i) {
    column_->insertWidget(i, rows_[i]);
    rows_[i]->show();
    FamilyTap::onTap(rows_[i], [this, i] {
      if (onRowTapped) onRowTapped(i);
    });
  }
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

QScrollArea* pageTable(QWidget* screen, const QString& name) {
  greyPage(screen);
  auto* layout = new QVBoxLayout(screen);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* table = new QScrollArea(screen);
  table->setObjectName(name);
  table->setFrameShape(QFrame::NoFrame);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setStyleSheet("QScrollArea { background: #efeff4; }");
  layout->addWidget(table);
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
