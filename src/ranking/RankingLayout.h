#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

// The rankings' rules of layout and reading that do not need a screen: rank pictures, tab widths,
// the honour page's periods and badges, and the floating line.
namespace RankingLayout {

// The rank picture of row `row` (from 0): "kav_index_icon01" .. "kav_index_icon09", then
// "kav_index_icon10", "kav_index_icon11", ...
QString rankImageName(int row);

// A gift tab's width: 85 for a three-character name, 95 for four, 70 otherwise.
int giftTabWidth(const QString& giftName);

// The title of a profile opened from a combined-ranking board: "个人档案" for a viewer board
// (isEmcee 0, or missing), "主播档案" for a host board, empty otherwise.
QString complexProfileTitle(int isEmcee);

// ---- the honour page ----

enum class Period { Hour, Day, Week, Month };

// The period whose line the floating panel shows at vertical offset y, for h, d and w rows in
// the hour, day and week lists (section 0 header, badge row and the hour header take 140).
Period periodForOffset(double y, int hourRows, int dayRows, int weekRows);

// The x of badge position m on a screen of width screenWidth (badges 60 wide, evenly spaced).
double badgeX(int m, double screenWidth);
// The badge row's content width for `count` badges: its last badge and one gap after it, and
// never less than the screen.
int badgeRowWidth(int count, double screenWidth);

// What a tap on the badge at position `tag` opens, with `activityCount` activity badges first.
struct BadgeTarget {
  enum Kind { Activity, Fixed, None } kind = None;
  int index = -1;  // the activity badge's index, or the fixed badge's code (100 .. 103)
};
BadgeTarget badgeForTag(int tag, int activityCount);

// A line of the floating panel: the template filled with the values, and the ranges to colour.
struct FloatLine {
  QString text;
  int firstStart = 0, firstLength = 0;    // clamped to the text
  int secondStart = 0, secondLength = 0;  // length 0: no second highlight
};
// The hour line written after a reply is the Hour line.
FloatLine floatLine(Period period, const QString& templ, const QVariantList& data);

// The integer value of a text as a number reader takes it: leading blanks, a sign and the
// digits that follow; 0 when there are none.
qint64 leadingInteger(const QString& text);

// ---- the last-week star page ----

// The page's frames on a screen whose longer side is 667 or 736 points (a phone), else the base.
struct LastWeekGeometry {
  QRect background, head, name, count, caption, grid;
  int captionFontSize = 12;
  QSize item;
  QString cellNib;
};
LastWeekGeometry lastWeekGeometry(int longSide, bool phone, int appFrameHeight);

}  // namespace RankingLayout
