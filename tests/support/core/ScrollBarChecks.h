#pragma once

// The program's lists and scroll areas hide the desktop's scroll bars and show the slim
// platform::ScrollIndicator instead; these find the ones under a screen that do not.

#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>
#include <string>

#include "platform/ScrollIndicator.h"

namespace widgettest {

inline QList<QAbstractScrollArea*> scrollAreasUnder(QWidget* root) {
  QList<QAbstractScrollArea*> areas = root->findChildren<QAbstractScrollArea*>();
  if (auto* self = qobject_cast<QAbstractScrollArea*>(root)) areas.prepend(self);
  return areas;
}

// The scroll areas under root (root included) that could show a desktop bar: a bar policy
// other than always off, or no indicator. Each named by its class and object name, one a line;
// empty when none can.
inline std::string desktopScrollBarsUnder(QWidget* root) {
  QStringList out;
  for (QAbstractScrollArea* area : scrollAreasUnder(root)) {
    const bool barsOff = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                         area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const bool indicator = area->findChild<platform::ScrollIndicator*>(
                               QString(), Qt::FindDirectChildrenOnly) != nullptr;
    if (!barsOff || !indicator)
      out << QStringLiteral("%1 \"%2\"%3%4")
                 .arg(area->metaObject()->className(), area->objectName(),
                      barsOff ? "" : " (desktop bar policy)", indicator ? "" : " (no indicator)");
  }
  return out.join('\n').toStdString();
}

}  // namespace widgettest
