// The application core's pictures: level badges, the left menu's icons and backgrounds, the
// navigation images, the room tab backgrounds, the loading picture and the app icon.

#include <QtMath>

#include "ImageGen.h"

using namespace imagegen;

namespace {

// ---- level badges ------------------------------------------------------------------------------

enum class Badge { Host, Rich, Vip };

// The two ends of a badge's vertical gradient; the bottom colour is also reused, darkened, for the
// pill's outline and for the line across the wealth diamond.
struct Tier {
  QColor top, bottom;
};

// Host and wealth badges pick one of six tiers from their tables by level / 10. VIP badges have
// three fixed looks: grey for level 0 or below, red for 1 to 6, and gold from 7 up.
Tier tierOf(Badge kind, int level) {
  static const Tier host[] = {{{120, 200, 90}, {60, 150, 50}},   {{80, 170, 240}, {30, 110, 200}},
                              {{170, 110, 240}, {110, 60, 190}}, {{255, 160, 60}, {225, 110, 20}},
                              {{255, 90, 90}, {200, 40, 50}},    {{250, 200, 60}, {210, 140, 10}}};
  static const Tier rich[] = {{{200, 150, 110}, {150, 100, 60}}, {{150, 170, 190}, {100, 120, 145}},
                              {{250, 200, 70}, {215, 150, 10}},  {{255, 120, 170}, {215, 60, 120}},
                              {{150, 80, 220}, {95, 40, 170}},   {{255, 80, 60}, {190, 30, 30}}};
  if (kind == Badge::Vip) {
    if (level <= 0) return {{190, 190, 190}, {140, 140, 140}};
    return level < 7 ? Tier{{255, 110, 90}, {220, 50, 60}} : Tier{{255, 210, 80}, {220, 150, 20}};
  }
  // qBound keeps negative levels in tier 0 and levels of 60 or more in the last tier; for example,
  // level 37 gives 37 / 10 = 3, the fourth entry.
  const int tier = qBound(0, level / 10, 5);
  return kind == Badge::Host ? host[tier] : rich[tier];
}

// A 36 by 16 pill: a white sign (star for hosts, diamond for wealth, "V" for VIP) and the number.
QImage levelBadge(Badge kind, int shownLevel) {
  QImage image = canvas(36, 16);
  QPainter p(&image);
  begin(p);
  const Tier t = tierOf(kind, shownLevel);
  QLinearGradient g(0, 0, 0, 16);
  g.setColorAt(0, t.top);
  g.setColorAt(1, t.bottom);
  QPainterPath pill;
  // The half-pixel inset puts the one-pixel outline on pixel centres. A radius of 7.5 is half the
  // 15-pixel height, so both ends are full semicircles.
  pill.addRoundedRect(QRectF(0.5, 0.5, 35, 15), 7.5, 7.5);
  p.fillPath(pill, g);
  p.setPen(QPen(t.bottom.darker(125), 1));
  p.drawPath(pill);

  // With no pen, the signs below are filled without an outline.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  switch (kind) {
    case Badge::Host:
      p.drawPath(star(QPointF(8.5, 8), 5.6, 2.4));
      break;
    // The diamond has a flat top from x 6.2 to 10.8, its widest point at y 6.2 and its tip at y
    // 12.8. The thin line in the tier's bottom colour cuts across the white at that widest row.
    case Badge::Rich: {
      QPainterPath d;
      d.moveTo(4, 6.2);
      d.lineTo(6.2, 3.5);
      d.lineTo(10.8, 3.5);
      d.lineTo(13, 6.2);
      d.lineTo(8.5, 12.8);
      d.closeSubpath();
      p.drawPath(d);
      p.setPen(QPen(t.bottom, 0.8));
      p.drawLine(QPointF(4.5, 6.3), QPointF(12.5, 6.3));
      break;
    }
    case Badge::Vip:
      // Text is drawn with the pen, not the brush, so the pen has to be set again after the NoPen
      // above, or the "V" would not show.
      p.setPen(Qt::white);
      p.setFont(font(11, true));
      p.drawText(QRectF(2, 0, 13, 16), Qt::AlignCenter, QStringLiteral("V"));
      break;
  }
  p.setPen(Qt::white);
  p.setFont(font(11, true));
  // The number fills the space right of the sign, from x 14 to 34.
  p.drawText(QRectF(14, 0, 20, 15.5), Qt::AlignCenter, QString::number(shownLevel));
  return image;
}

void levelBadges() {
  // Index text NN of host and wealth badges is the level + 1; the badge shows the level.
  for (int nn = 1; nn <= 50; ++nn) {
    // Pads to two digits, so 7 becomes "07" and 12 stays "12".
    const QString index = nn <= 9 ? QStringLiteral("0%1").arg(nn) : QString::number(nn);
    // The file index runs one ahead of the shown level: a_hostlevel_01 shows 0 and a_hostlevel_50
    // shows 49.
    save(levelBadge(Badge::Host, nn - 1),
         QStringLiteral("CommonNavigationBar.bundle/a_hostlevel_%1.png").arg(index));
    save(levelBadge(Badge::Rich, nn - 1),
         QStringLiteral("CommonNavigationBar.bundle/a_richlevel_%1.png").arg(index));
  }
  // VIP 0 is no VIP: no badge, so the caller's image view stays empty.
  for (int v = 1; v <= 12; ++v) {
    const QString index = v <= 9 ? QStringLiteral("0%1").arg(v) : QString::number(v);
    save(levelBadge(Badge::Vip, v),
         QStringLiteral("CommonNavigationBar.bundle/a_viplevel_%1.png").arg(index));
  }
  // The left menu's VIP badge, "kav_user_Vip%@.png" with the account's VIP level (0 is grey).
  for (int v = 0; v <= 12; ++v)
    save(levelBadge(Badge::Vip, v), QStringLiteral("kav_user_Vip%1.png").arg(v));
}

// ---- small pictures ----------------------------------------------------------------------------

QImage loadingIndicator() {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  // An open ring that fades towards its tail; it spins in MyLoadingView.
  for (int i = 0; i < 60; ++i) {
    QColor c = kAccent;
    // Alpha climbs evenly from 0.05 at i = 0 to 1.0 at i = 59, so the ring brightens along its
    // length.
    c.setAlphaF(float(0.05 + 0.95 * i / 59.0));
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. Segment i starts at 90 − 5i degrees and sweeps
    // 5 degrees clockwise, so the 60 segments cover 300 degrees from the top, leaving a 60-degree
    // gap.
    p.drawArc(QRectF(4, 4, 32, 32), int((90 - i * 5) * 16), int(-5 * 16));
  }
  return image;
}

QImage tabBackground(bool selected) {
  QImage image = canvas(80, 40);
  QPainter p(&image);
  begin(p);
  p.fillRect(image.rect(), selected ? QColor(255, 255, 255) : QColor(244, 244, 244));
  // A grey rule on the bottom row. On the selected tab, the three-pixel accent bar on rows 37 to
  // 39 then covers it.
  p.fillRect(QRect(0, 39, 80, 1), QColor(221, 221, 221));
  if (selected) p.fillRect(QRect(0, 37, 80, 3), kAccent);
  return image;
}

QImage chevron(int w, int h, const QColor& color, double stroke) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // For the 30 by 30 back icon: cx = 12.6, cy = 15 and s = 8.1. This gives the points (17.46,
  // 6.9), (9.36, 15) and (17.46, 23.1), a chevron pointing left.
  const double cx = w * 0.42, cy = h / 2.0, s = h * 0.27;
  p.drawPolyline(QPolygonF(
      {QPointF(cx + s * 0.6, cy - s), QPointF(cx - s * 0.4, cy), QPointF(cx + s * 0.6, cy + s)}));
  return image;
}

// White line icons of the left menu, 30 by 30.
QImage menuIcon(const QString& which) {
  QImage image = canvas(30, 30);
  QPainter p(&image);
  begin(p);
  // Outlines use this shared pen first. A branch that fills a shape switches to NoPen and a white
  // brush only after its outlines are drawn.
  const QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // A name that matches no branch returns the blank transparent canvas.
  if (which == "livehall") {
    p.drawRoundedRect(QRectF(4, 9, 22, 15), 3, 3);
    p.drawLine(QPointF(11, 4), QPointF(15, 8.5));
    p.drawLine(QPointF(19, 4), QPointF(15, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(13, 12.5), QPointF(13, 20.5), QPointF(19.5, 16.5)}));
  } else if (which == "rank") {
    p.drawRect(QRectF(4, 15, 7, 11));
    p.drawRect(QRectF(11.5, 10, 7, 16));
    p.drawRect(QRectF(19, 18, 7, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(star(QPointF(15, 5), 3.6, 1.5));
  } else if (which == "mall") {
    QPainterPath bag;
    bag.moveTo(6, 11);
    bag.lineTo(24, 11);
    bag.lineTo(25.5, 26);
    bag.lineTo(4.5, 26);
    bag.closeSubpath();
    p.drawPath(bag);
    // Start angle 0 with a 180-degree span draws the upper half of the ellipse, the bag's handle.
    p.drawArc(QRectF(10, 5, 10, 11), 0, 180 * 16);
    p.drawPoint(QPointF(10, 14.5));
    p.drawPoint(QPointF(20, 14.5));
  } else if (which == "activity") {
    p.drawRect(QRectF(5, 13, 20, 13));
    p.drawRect(QRectF(4, 9.5, 22, 3.5));
    p.drawLine(QPointF(15, 9.5), QPointF(15, 26));
    p.drawArc(QRectF(8.5, 4, 7, 6), 0, 180 * 16);
    p.drawArc(QRectF(14.5, 4, 7, 6), 0, 180 * 16);
  } else if (which == "game") {
    // Two cherries on one stem.
    p.drawEllipse(QRectF(4, 16, 9, 9));
    p.drawEllipse(QRectF(16, 17, 9, 9));
    QPainterPath stem;
    stem.moveTo(8.5, 16);
    stem.quadTo(12, 8, 19, 5);
    stem.moveTo(20.5, 17);
    stem.quadTo(20, 10, 19, 5);
    p.drawPath(stem);
    // The small leaf is drawn with the white pen still set and now a white brush, so it comes out
    // solid while the cherries stay hollow.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(18.5, 3.5, 6, 3.5));
  } else if (which == "share") {
    p.drawLine(QPointF(9, 15), QPointF(21, 8));
    p.drawLine(QPointF(9, 15), QPointF(21, 22));
    // The brush is set only after the two lines, so only the three dots are filled.
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QPointF(8, 15), 3.5, 3.5);
    p.drawEllipse(QPointF(22, 7.5), 3.5, 3.5);
    p.drawEllipse(QPointF(22, 22.5), 3.5, 3.5);
  }
  return image;
}

QImage cellSelectBackground() {
  QImage image = canvas(275, 49);
  QPainter p(&image);
  begin(p);
  // The highlight fades left to right, from alpha 70 to 10, under a four-pixel accent bar on the
  // left edge.
  QLinearGradient g(0, 0, 275, 0);
  g.setColorAt(0, QColor(255, 255, 255, 70));
  g.setColorAt(1, QColor(255, 255, 255, 10));
  p.fillRect(image.rect(), g);
  p.fillRect(QRect(0, 0, 4, 49), kAccent);
  return image;
}

QImage menuButton(bool pressed) {
  QImage image = canvas(70, 30);
  QPainter p(&image);
  begin(p);
  QPainterPath path;
  // A radius of 15 rounds each end of the 29-pixel-high rectangle into a semicircle.
  path.addRoundedRect(QRectF(0.5, 0.5, 69, 29), 15, 15);
  p.fillPath(path, pressed ? QColor(255, 255, 255, 110) : QColor(255, 255, 255, 30));
  p.setPen(QPen(QColor(255, 255, 255, 220), 1));
  p.drawPath(path);
  return image;
}

// The signed-out card's background, 275 points wide, drawn at scale (2 or 3) pixels per point:
// the "@2x"/"@3x" in the file name tells the image loader its scale.
QImage leftMenuBackground(int heightPoints, int scale) {
  // With the pixel ratio set, the painter works in points. For 230 points at scale 3, the canvas
  // is 825 by 690 pixels, while the area stays 275 by 230.
  QImage image = canvas(275 * scale, heightPoints * scale);
  image.setDevicePixelRatio(scale);
  QPainter p(&image);
  begin(p);
  const QRectF area(0, 0, 275, heightPoints);
  QLinearGradient g(0, 0, 0, heightPoints);
  g.setColorAt(0, QColor(58, 28, 74));
  g.setColorAt(1, QColor(122, 42, 88));
  p.fillRect(area, g);
  // Soft light spots at fixed places.
  const struct {
    double x, y, r;
    int alpha;
  } spots[] = {{40, 30, 34, 40},
               {210, 60, 50, 28},
               {120, 150, 40, 22},
               {250, 170, 26, 35},
               {20, 170, 20, 30}};
  for (const auto& s : spots) {
    // Spot heights are given for a 200-point card and scaled to the actual height. At 230 points,
    // y = 150 becomes 172.5; x and radius are not scaled.
    QRadialGradient rg(QPointF(s.x, s.y * heightPoints / 200.0), s.r);
    rg.setColorAt(0, QColor(255, 170, 200, s.alpha));
    rg.setColorAt(1, QColor(255, 170, 200, 0));
    // Each radial gradient is applied over the whole area, but its colour reaches alpha 0 at the
    // radius, so only a soft disc shows.
    p.fillRect(area, rg);
  }
  return image;
}

// The gold bean beside the balance: a tilted golden bean with a crease and a highlight, 16
// points square, drawn at 2 pixels per point.
QImage goldBean() {
  QImage image = canvas(32, 32);
  // At two pixels per point, the 32-pixel canvas is 16 points square. The translate and rotate put
  // the bean's centre at (8, 8), tilted 35 degrees.
  image.setDevicePixelRatio(2);
  QPainter p(&image);
  begin(p);
  p.translate(8, 8);
  p.rotate(-35);
  const QRectF bean(-7, -4.6, 14, 9.2);
  // The gradient centre sits up and left of the bean's centre, so the light seems to come from
  // that side; the highlight below is placed the same way.
  QRadialGradient g(QPointF(-2.5, -2), 9);
  g.setColorAt(0, QColor(255, 236, 140));
  g.setColorAt(0.55, QColor(246, 190, 40));
  g.setColorAt(1, QColor(200, 130, 10));
  p.setPen(QPen(QColor(170, 105, 5), 0.7));
  p.setBrush(g);
  p.drawEllipse(bean);
  // The crease along the bean.
  QPainterPath crease;
  crease.moveTo(-4.5, 0.8);
  crease.quadTo(0, -1.6, 4.5, 0.8);
  p.setPen(QPen(QColor(170, 105, 5, 200), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(crease);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QRectF(-4.6, -3.4, 3.2, 1.6));
  return image;
}

QImage defaultAvatar() {
  QImage image = canvas(64, 64);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(214, 214, 220));
  p.drawEllipse(QRectF(0, 0, 64, 64));
  QPainterPath clip;
  clip.addEllipse(QRectF(0, 0, 64, 64));
  // Clipping to the grey disc trims the body ellipse, which runs down to y = 80, at the round
  // edge.
  p.setClipPath(clip);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(21, 12, 22, 24));
  p.drawEllipse(QRectF(8, 40, 48, 40));
  return image;
}

QImage appIcon() {
  QImage image = canvas(120, 120);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 120, 120);
  g.setColorAt(0, QColor(255, 120, 110));
  g.setColorAt(1, QColor(150, 50, 160));
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, 120, 120), 26, 26);
  p.fillPath(path, g);
  p.setPen(Qt::white);
  p.setFont(font(40, true));
  // Two centred lines: the 40-pixel first characters above, and the 18-pixel rest below, starting
  // at y 70.
  p.drawText(QRectF(0, 16, 120, 56), Qt::AlignCenter, QString::fromUtf8("望岚"));
  p.setFont(font(18, true));
  p.drawText(QRectF(0, 70, 120, 30), Qt::AlignCenter, QString::fromUtf8("秀场"));
  return image;
}

// ---- the older navigation bar ----------------------------------------------------------------

QImage titleBar() {
  QImage image = canvas(320, 44);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, 44);
  g.setColorAt(0, QColor(255, 108, 104));
  g.setColorAt(1, QColor(232, 74, 95));
  p.fillRect(image.rect(), g);
  p.fillRect(QRect(0, 43, 320, 1), QColor(190, 50, 70));
  return image;
}

QImage barBackButton(bool pressed) {
  QImage image = canvas(50, 30);
  QPainter p(&image);
  begin(p);
  QPainterPath path;
  // The back button's point is at (1, 15) on the left. The right corners are rounded by quadratic
  // curves of 3.5 pixels.
  path.moveTo(1, 15);
  path.lineTo(12, 1.5);
  path.lineTo(45, 1.5);
  path.quadTo(48.5, 1.5, 48.5, 5);
  path.lineTo(48.5, 25);
  path.quadTo(48.5, 28.5, 45, 28.5);
  path.lineTo(12, 28.5);
  path.closeSubpath();
  // The pressed look is darker and more opaque than the normal one; the border stays the same.
  p.fillPath(path, pressed ? QColor(120, 20, 40, 150) : QColor(150, 30, 50, 80));
  p.setPen(QPen(QColor(255, 255, 255, 170), 1));
  p.drawPath(path);
  return image;
}

QImage barItemButton(bool pressed) {
  QImage image = canvas(50, 30);
  QPainter p(&image);
  begin(p);
  QPainterPath path;
  path.addRoundedRect(QRectF(1.5, 1.5, 47, 27), 5, 5);
  p.fillPath(path, pressed ? QColor(120, 20, 40, 150) : QColor(150, 30, 50, 80));
  p.setPen(QPen(QColor(255, 255, 255, 170), 1));
  p.drawPath(path);
  return image;
}

}  // namespace

// Registered under the name "core". Each save writes one picture file, and levelBadges saves the
// badge set before the rest.
KAVUNO_IMAGES(core) {
  levelBadges();
  save(loadingIndicator(), "loading_indicator.png");
  save(tabBackground(false), "tab_bg.png");
  save(tabBackground(true), "tab_hl_bg.png");
  save(chevron(30, 30, Qt::white, 2.5), "kav_main_back.png");
  // The file name is built from the same string that menuIcon matches, so a name it does not know
  // would save a blank picture.
  for (const char* which : {"livehall", "rank", "mall", "activity", "game", "share"})
    save(menuIcon(which), QStringLiteral("kav_main_%1.png").arg(which));
  save(cellSelectBackground(), "kav_main_cellselectbg.png");
  save(menuButton(false), "kav_main_normalbtn.png");
  save(menuButton(true), "kav_main_clickbtn.png");
  // The two scales use different point heights: 200 points at @2x and 230 at @3x. The light spots
  // follow the height.
  save(leftMenuBackground(200, 2), "kav_main_leftbg@2x.png");
  save(leftMenuBackground(230, 3), "kav_main_leftbg@3x.png");
  save(defaultAvatar(), "kav_profile_header_default.png");
  save(goldBean(), "kav_main_goldbean@2x.png");
  save(appIcon(), "AppIconLumora.png");
  save(titleBar(), "CommonNavigationBar.bundle/title_bar.png");
  save(barBackButton(false), "CommonNavigationBar.bundle/back.png");
  save(barBackButton(true), "CommonNavigationBar.bundle/back_click.png");
  save(barItemButton(false), "CommonNavigationBar.bundle/item.png");
  save(barItemButton(true), "CommonNavigationBar.bundle/item_click.png");
}
