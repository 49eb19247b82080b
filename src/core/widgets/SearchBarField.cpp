/*
 * Builds the rounded search bar from three children placed at fixed coordinates, and keeps the
 * clear button's visibility and picture in step with the text field. A user edit that leaves text
 * shows the button. The event filter on the field shows it on focus-in when text is present and
 * hides it on focus-out. The picture's name is stored in clearImage_ beside the icon so it can be
 * read back.
 */
#include "core/widgets/SearchBarField.h"

#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "platform/ImageLoader.h"
#include "platform/ImageView.h"

SearchBarField::SearchBarField(const QString& placeholder, QWidget* parent) : QWidget(parent) {
  setObjectName("searchBar");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("#searchBar { background: white; border: 1px solid #dddddd; border-radius: 17px; }");
  searchImg_ = new platform::ImageView(this);
  searchImg_->setContentMode(platform::ImageView::ContentMode::AspectFit);
  searchImg_->setImage(platform::imageNamed("kav_search_icon"));
  field_ = new QLineEdit(this);
  field_->setPlaceholderText(placeholder);
  field_->setFrame(false);
  field_->setStyleSheet("QLineEdit { background: transparent; font-size: 15px; color: #333; }");
  // Lets eventFilter see the field's focus changes.
  field_->installEventFilter(this);
  clearBtn_ = new QPushButton(this);
  clearBtn_->setObjectName("clearBtn");
  clearBtn_->setFlat(true);
  clearBtn_->setCursor(Qt::PointingHandCursor);
  clearBtn_->setStyleSheet("QPushButton { border: none; background: transparent; }");
  clearBtn_->setIconSize(QSize(18, 18));
  setClearImage("kav_search_normal");
  // Hidden until the field has focus and text.
  clearBtn_->hide();
  connect(clearBtn_, &QPushButton::clicked, this, [this] { clearText(); });
  // textEdited fires only for user edits, not for clear(). An edit that empties the field leaves
  // the button shown.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!text.isEmpty()) clearBtn_->show();
  });
  connect(field_, &QLineEdit::returnPressed, this, &SearchBarField::returnPressed);
  layoutChildren();
}

// The picture is swapped before clearing. clear() does not emit textEdited, so the button's
// visibility stays as it is.
void SearchBarField::clearText() {
  setClearImage("kav_search_quxiao");
  field_->clear();
}

void SearchBarField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutChildren();
}

void SearchBarField::layoutChildren() {
  searchImg_->setGeometry(12, 8, 18, 18);
  // The field starts after the 38-point icon area and leaves 34 points for the button; e.g. a
  // 300-wide bar gives a 228-wide field and a button at x 268.
  field_->setGeometry(38, 2, width() - 38 - 34, 30);
  clearBtn_->setGeometry(width() - 32, 4, 26, 26);
}

bool SearchBarField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusIn) {
      if (!field_->text().isEmpty()) clearBtn_->show();
      setClearImage("kav_search_normal");
    } else if (event->type() == QEvent::FocusOut) {
      clearBtn_->hide();
    }
  }
  // The event is never consumed, so the field still handles focus itself.
  return QWidget::eventFilter(watched, event);
}

void SearchBarField::setClearImage(const QString& name) {
  clearImage_ = name;
  // The icon is rebuilt from the loaded image each time the name changes.
  clearBtn_->setIcon(QIcon(QPixmap::fromImage(platform::imageNamed(name))));
}
