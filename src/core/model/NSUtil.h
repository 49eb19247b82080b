#pragma once

#include <QString>
#include <QVariant>

struct NSUtil {
  // The dictionary's value for key; absent when container is not a dictionary or the value is
  // "" or the null value.
  static QVariant getElementForKey(const QString& key, const QVariant& container);

  // The device identifier sent as "imei": a 36-character upper-case UUID text kept in the
  // keychain item "KAVUUID", made on first use and the same ever after (logout leaves it).
  static QString getUUID();
};
