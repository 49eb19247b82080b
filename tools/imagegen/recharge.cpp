// The recharge pictures: the pay-type icons, the selection marks, the card-type arrows, the
// first-recharge offer (background, tier tag, reward icons, buttons) and the room's banner.

#include "ImageGen.h"

using namespace imagegen;

namespace {

// Draws the recharge screens' pictures: pay-type and reward icons share one rounded-square badge
// painter, while marks, arrows, tags, close crosses, pill buttons and the banner each have their
// own small painter. Every painter makes a canvas in points, applies begin and returns the image;
// the registered block at the bottom chooses colours and glyphs and passes each result to save,
// which adds the scale suffix. kAccent colours the selected mark and the red arrow. U converts the
// UTF-8 literals used as glyphs.
QString U(const char* s) { return QString::fromUtf8(s); }

// A round badge with a glyph: the pay-type icons.
QImage badge(int size, const QColor& fill, const QString& glyph, const QColor& ink = Qt::white) {
  QImage image = canvas(size, size);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  // Corner radius is 22% of the side and the glyph is half the side high, so a 60-point badge gets
  // 13.2-point corners and a 30 px glyph.
  p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
  p.setPen(ink);
  p.setFont(font(int(size * 0.5), true));
  p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
  return image;
}

QImage mark(bool selected) {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  if (selected) {
    p.setPen(Qt::NoPen);
    // The selected mark is a filled accent disc with a white tick drawn as an open polyline over
    // it.
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(11, 20), QPointF(18, 27), QPointF(29, 14)}));
  } else {
    // The unselected mark is only an outline, so the brush stays at QPainter's default of none.
    p.setPen(QPen(QColor(0xc8, 0xc7, 0xcc), 3));
    p.drawEllipse(QRectF(3, 3, 34, 34));
  }
  return image;
}

QImage arrow(const QColor& color) {
  QImage image = canvas(40, 24);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // A down-pointing chevron from (6, 5) through (20, 19) to (34, 5), centred in the 40-point width
  // with the 4-point pen kept inside the 24-point height.
  p.drawPolyline(QPolygonF({QPointF(6, 5), QPointF(20, 19), QPointF(34, 5)}));
  return image;
}

QImage offerBackground() {
  QImage image = canvas(614, 806);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, 806);
  g.setColorAt(0, QColor(0x8e, 0x12, 0x1e));
  g.setColorAt(1, QColor(0x3a, 0x06, 0x0c));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(0, 0, 614, 806), 12, 12);
  p.setBrush(QColor(0xff, 0xd7, 0x6a, 60));
  // Six faint stars sit 100 points apart from x 60 to 560 and alternate between y 50 and 70 across
  // the top.
  for (int i = 0; i < 6; ++i) p.drawPath(star(QPointF(60 + i * 100, 50 + (i % 2) * 20), 14, 6));
  return image;
}

QImage tierTag() {
  QImage image = canvas(150, 36);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xd7, 0x6a));
  // The point at (136, 18) cuts a notch into the right edge at half the 36-point height.
  p.drawPolygon(QPolygonF(
      {QPointF(0, 0), QPointF(150, 0), QPointF(136, 18), QPointF(150, 36), QPointF(0, 36)}));
  return image;
}

QImage reward(const QColor& fill, const QString& glyph) {
  // Reward icons reuse the pay badge at 68 points with dark ink instead of white, so the glyph
  // shows on the light tier colours.
  return badge(68, fill, glyph, QColor(0x1a, 0x06, 0x0a));
}

QImage dismiss(const QColor& color) {
  QImage image = canvas(22, 22);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 3), QPointF(19, 19));
  p.drawLine(QPointF(19, 3), QPointF(3, 19));
  return image;
}

QImage pill(const QColor& top, const QColor& bottom) {
  QImage image = canvas(294, 62);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, 62);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  // A corner radius of 31, half the 62-point height, gives fully rounded ends.
  p.drawRoundedRect(QRectF(0, 0, 294, 62), 31, 31);
  return image;
}

QImage banner() {
  QImage image = canvas(128, 128);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xe8, 0x3a, 0x35));
  p.drawRoundedRect(QRectF(8, 28, 112, 92), 14, 14);
  p.setBrush(QColor(0xff, 0xd7, 0x6a));
  p.drawRect(QRectF(56, 28, 16, 92));
  // Two ellipses side by side above the box form the bow, meeting at x 64, the middle of the
  // vertical ribbon.
  p.drawEllipse(QRectF(36, 8, 28, 24));
  p.drawEllipse(QRectF(64, 8, 28, 24));
  p.setPen(Qt::white);
  p.setFont(font(30, true));
  p.drawText(QRectF(8, 70, 112, 44), Qt::AlignCenter, U("首充"));
  return image;
}

}  // namespace

KAVUNO_IMAGES(recharge) {
  save(badge(60, QColor(0x00, 0x9f, 0xe8), U("支")), "pop_pay_alipay_icon.png");
  save(badge(60, QColor(0x09, 0xbb, 0x07), U("微")), "pop_pay_WX_icon.png");
  save(badge(60, QColor(0xe6, 0x2b, 0x2b), U("易")), "pop_pay_yee_icon.png");
  save(badge(60, QColor(0xf5, 0xa6, 0x23), U("卡")), "pop_pay_iphone_payCard_icon.png");
  save(mark(true), "kav_pay_select.png");
  save(mark(false), "kav_pay_notSelect.png");
  save(arrow(QColor(0x9b, 0x9b, 0x9b)), "kav_pay_bottomArrow_gray.png");
  save(arrow(kAccent), "kav_pay_bottomArrow_red.png");
  save(offerBackground(), "hix_pay_first_charge_bg22.png");
  save(tierTag(), "hix_pay_first_charge_l1.png");
  const QColor tiers[] = {QColor(0xd9, 0xd9, 0xd9), QColor(0xff, 0xd7, 0x6a),
                          QColor(0xff, 0x9f, 0xd6)};
  for (int i = 0; i < 3; ++i) {
    // The tier number in the name is i + 1, so i = 0 gives files such as
    // hix_pay_first_charge_l1_reward_car.png.
    const QString level = QString("hix_pay_first_charge_l%1_reward_").arg(i + 1);
    save(reward(tiers[i], U("车")), level + "car.png");
    save(reward(tiers[i], U("徽")), level + "badge.png");
    save(reward(tiers[i], U("掌")), level + "applause.png");
  }
  save(reward(QColor(0xff, 0xe9, 0xa5), U("礼")), "hix_pay_first_charge_reward_gift.png");
  save(reward(QColor(0xff, 0xe9, 0xa5), U("豆")), "hix_pay_first_charge_reward_gold.png");
  save(reward(QColor(0xff, 0xe9, 0xa5), U("经")), "hix_pay_first_charge_reward_exp.png");
  save(dismiss(Qt::white), "hix_pay_first_charge_btn_dismiss_normal.png");
  save(dismiss(QColor(0xff, 0xd7, 0x6a)), "hix_pay_first_charge_btn_dismiss_click.png");
  save(pill(QColor(0xff, 0x6a, 0x55), QColor(0xe8, 0x3a, 0x35)), "hix_pay_first_redbtn_normal.png");
  save(pill(QColor(0xc8, 0x2a, 0x25), QColor(0x9a, 0x10, 0x10)), "hix_pay_first_redbtn_press.png");
  save(banner(), "hix_pay_first_charge_banner.png");
  // The card-type sheet's panel: a plain light sheet.
  QImage panel = canvas(750, 364);
  // fill replaces the transparent fill done by canvas; because canvas already multiplied by the
  // pass scale, it covers every pixel of the larger image too.
  panel.fill(QColor(0xf7, 0xf7, 0xf7));
  save(panel, "kav_main_banner.png");
}
