#include "core/model/CatalogueVersion.h"

namespace CatalogueVersion {

int compareNumeric(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // Compare the digit runs as numbers of any length: leading zeros off, then length, then
      // digits.
      QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
      while (ra.size() > 1 && ra[0] == '0') ra = ra.mid(1);
      while (rb.size() > 1 && rb[0] == '0') rb = rb.mid(1);
      if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
      const int c = ra.compare(rb);
      if (c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool isNewer(const QString& server, const QString& stored) {
  if (server.size() < 2) return false;
  if (stored.size() < 2) return true;
  return compareNumeric(server.mid(1), stored.mid(1)) > 0;
}

}  // namespace CatalogueVersion
