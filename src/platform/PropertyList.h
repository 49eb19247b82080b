#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Property-list files (XML on write; XML or binary on read) through libplist.
//
// The QVariant model:
//   dictionary  QVariantMap (also accepted on write: QVariantHash)
//   array       QVariantList (also accepted on write: QStringList)
//   string      QString
//   integer     int when it fits, else qint64 (on write: any integer type, bool excluded)
//   real        double (on write: float too)
//   boolean     bool
//   date        QDateTime in UTC; the XML form keeps whole seconds
//   data        QByteArray
// Any other value (an invalid QVariant included) cannot be written: the write fails and the file
// on disk is left as it was.

// Reads a file; on any error returns an invalid QVariant and sets *ok to false.
QVariant readPropertyList(const QString& path, bool* ok = nullptr);

// Writes root as an XML property list atomically: readers, and a process killed mid-write, see
// either the previous file whole or the new one whole. Creates the parent folder.
bool writePropertyList(const QString& path, const QVariant& root);

// The same conversions in memory (used by the writer and by tests).
QVariant propertyListFromData(const QByteArray& bytes, bool* ok = nullptr);
QByteArray propertyListToXml(const QVariant& root, bool* ok = nullptr);

// Whether root can be written, by the same rules as the writer, without converting it: cheap
// enough to ask before keeping a large value.
bool isPropertyListValue(const QVariant& root);

}  // namespace platform
