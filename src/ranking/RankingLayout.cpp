#include "ranking/RankingLayout.h"

#include <algorithm>

#include "platform/Value.h"
#include "platform/ValueText.h"

namespace RankingLayout {

QString rankImageName(int row) {
  const int rank = row + 1;
  return rank <= 9 ? QStringLiteral("kav_index_icon0%1").arg(rank)
                   : QStringLiteral("kav_index_icon%1").arg(rank);
}

int giftTabWidth(const QString& giftName) {
  if (giftName.size() == 3) return 85;
  if (giftName.size() == 4) return 95;
  return 70;
}

QString complexProfileTitle(int isEmcee) {
  if (isEmcee == 0) return QString::fromUtf8("个人档案");
  if (isEmcee == 1) return QString::fromUtf8("主播档案");
  return QString();
}

Period periodForOffset(double y, int hourRows, int dayRows, int weekRows) {
  const double hourEnd = 140 + 60.0 * hourRows;
  const double dayEnd = hourEnd + 30 + 60.0 * dayRows;
  const double weekEnd = dayEnd + 30 + 60.0 * weekRows;
  if (y > weekEnd) return Period::Month;
  if (y > dayEnd) return Period::Week;
  if (y > hourEnd) return Period::Day;
  return Period::Hour;
}

double badgeX(int m, double screenWidth) {
  return 61.0 * m + (screenWidth - 244) / 5 * (m + 1);
}

int badgeRowWidth(int count, double screenWidth) {
  if (count <= 0) return int(screenWidth);
  const double gap = std::max(0.0, (screenWidth - 244) / 5);
  return std::max(int(screenWidth), int(badgeX(count - 1, screenWidth) + 60 + gap + 0.5));
}

BadgeTarget badgeForTag(int tag, int activityCount) {
  if (tag < 0) return {};
  if (tag < activityCount) return {BadgeTarget::Activity, tag};
  const int fixed = tag - activityCount;
  if (fixed < 4) return {BadgeTarget::Fixed, 100 + fixed};
  return {};
}

qint64 leadingInteger(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  qint64 value = 0;
  for (; i < text.size() && text[i].isDigit() && value < (qint64(1) << 50); ++i)
    value = value * 10 + text[i].digitValue();
  return negative ? -value : value;
}

FloatLine floatLine(Period period, const QString& templ, const QVariantList& data) {
  const QString slot = QStringLiteral("%s");
  const QString first = data.isEmpty() ? QString() : Value::text(data.value(0));
  QString second;
  FloatLine line;
  if (!templ.contains(QString::fromUtf8("金豆"))) {
    line.text = templ;
    const int at = templ.indexOf(slot);
    if (at >= 0) line.text.replace(at, slot.size(), first);
  } else {
    // Missing parts or values read as empty.
    const QStringList parts = templ.split(slot);
    second = data.size() > 1 ? Value::text(data.value(1)) : QString();
    line.text = parts.value(0) + first + parts.value(1) + second + parts.value(2);
  }
  int firstAt = 8, offset = 14;
  switch (period) {
    case Period::Hour:
      firstAt = 9;
      offset = 15;
      break;
    case Period::Week:
      firstAt = leadingInteger(first) >= 21 ? 7 : 8;
      break;
    case Period::Day:
    case Period::Month:
      break;
  }
  const int n = int(line.text.size());
  auto clamp = [n](int start, int length, int& outStart, int& outLength) {
    outStart = std::clamp(start, 0, n);
    outLength = std::clamp(length, 0, n - outStart);
  };
  clamp(firstAt, int(first.size()), line.firstStart, line.firstLength);
  if (leadingInteger(second) >= 1)
    clamp(int(first.size()) + offset, int(second.size()), line.secondStart, line.secondLength);
  return line;
}

LastWeekGeometry lastWeekGeometry(int longSide, bool phone, int appFrameHeight) {
  LastWeekGeometry g;
  if (phone && longSide == 667) {
    g = {{0, 0, 375, 228}, {148, 35, 79, 79}, {85, 125, 204, 21}, {102, 152, 170, 21},
         {130, 195, 115, 21}, {0, 228, 375, 336}, 14, {110, 145}, "RankGSLastWeekSixCell"};
  } else if (phone && longSide == 736) {
    g = {{0, 0, 414, 252}, {167, 55, 79, 79}, {105, 145, 204, 21}, {122, 170, 170, 21},
         {149, 220, 115, 21}, {0, 252, 414, 380}, 14, {130, 160}, "RankGSLastWeekSixPCell"};
  } else {
    g = {{0, 0, 320, 195}, {120, 26, 79, 79}, {58, 113, 204, 21}, {75, 137, 170, 21},
         {103, 166, 115, 21}, {0, 195, 320, 272}, 12, {90, 120}, "RankGSLastWeekCell"};
  }
  if (appFrameHeight == 460) g.grid.setHeight(180);
  return g;
}

}  // namespace RankingLayout
