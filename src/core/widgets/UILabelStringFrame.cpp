#include "core/widgets/UILabelStringFrame.h"

#include <QLabel>
#include <QTextLayout>

QSizeF UILabelStringFrame::boundingRectWithSize(const QLabel* label, const QSizeF& size) {
  if (!label || label->text().isEmpty()) return QSizeF(0, 0);
  QTextLayout layout(label->text(), label->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double width = 0, height = 0;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(size.width());
    // Lines past the height are cut: the last one that fits ends the text (at least one line).
    if (height > 0 && height + line.height() > size.height()) break;
    height += line.height();
    width = qMax(width, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSizeF(qMin(width, size.width()), height);
}
