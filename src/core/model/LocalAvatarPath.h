#pragma once

#include <QString>
#include <QVariant>

// The login record's "localAvatarUrl": the uploaded avatar's file, kept relative to the app data
// folder so that the record stays right when that folder moves. Its writer (profile editing)
// and its readers (the left menu) go through these two.
namespace LocalAvatarPath {

// What to store for the file at fullPath: relative to the app data folder when the file is
// inside it, else the path as given.
QString toStored(const QString& fullPath);
// The file a stored value names: joined to the app data folder when relative; empty when the
// value is absent or not a text.
QString toFile(const QVariant& stored);

}  // namespace LocalAvatarPath
