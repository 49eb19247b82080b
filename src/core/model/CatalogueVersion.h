#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The version rule of the catalogues the program keeps on the device (mounts, badges): a
// version's first character is a prefix that takes no part; the rests compare with runs of
// digits as numbers ("v1.0.10" is newer than "v1.0.9"), other characters one by one.
//
// A catalogue file also records the service it came from (ServerConfig::origin()) beside its
// version: versions of two services do not compare, so a file from another service, or from a
// program that did not record one, reads as none stored.
namespace CatalogueVersion {

// The key of a catalogue file that holds the service it came from.
inline constexpr char kServiceKey[] = "service";

// The numeric comparison of two texts: -1, 0 or 1.
int compareNumeric(const QString& a, const QString& b);

// Whether server is newer than stored. A server version of fewer than two characters is never
// newer (it has nothing to compare); a stored one of fewer than two counts as none stored, so
// any real server version is newer.
bool isNewer(const QString& server, const QString& stored);

// The catalogue file of that name under Documents, made empty when it does not exist yet;
// nullopt when it cannot be made.
std::optional<QString> filePath(const QString& name);

// The dictionary a catalogue file holds; empty when the file is missing, unreadable, not a
// dictionary or from another service.
QVariantMap readStored(const QString& name);

// Whether a stored catalogue came from the service in force.
bool fromCurrentService(const QVariantMap& stored);
// Records the service in force in a catalogue about to be written.
void markCurrentService(QVariantMap& catalogue);

}  // namespace CatalogueVersion
