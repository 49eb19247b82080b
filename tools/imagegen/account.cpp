// The account screens' pictures: the login and registration buttons, input frames, clear and
// zone images, the zone chooser's markers and the QQ, WeChat and Weibo buttons.

#include "ImageGen.h"

using namespace imagegen;

namespace {

const QColor kRed(0xd3, 0x1f, 0x1e);

// A rounded button background, stretched over its frame by the screens.
QImage roundedButton(int w, int h, QColor top, QColor bottom) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
  return image;
}

// An input frame: white with a one-pixel border (red while editing).
QImage inputFrame(int w, int h, QColor border) {
  QImage image = canvas(w, h);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(border, 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 5, 5);
  return image;
}

// The grey round clear button with a white cross.
QImage clearButton() {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xbb, 0xbb, 0xbb));
  p.drawEllipse(QRectF(2, 2, 36, 36));
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(13, 13), QPointF(27, 27));
  p.drawLine(QPointF(27, 13), QPointF(13, 27));
  return image;
}

// A radio marker: an empty ring, or a red ring with a red dot.
QImage marker(bool chosen) {
  QImage image = canvas(40, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(chosen ? kRed : QColor(0xaa, 0xaa, 0xaa), 3));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(3, 3, 34, 34));
  if (chosen) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(11, 11, 18, 18));
  }
  return image;
}

// The two arrows of the mode switch.
QImage switchIcon() {
  QImage image = canvas(30, 30);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(QColor(0x66, 0x66, 0x66), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(5, 10), QPointF(24, 10));
  p.drawLine(QPointF(19, 5), QPointF(24, 10));
  p.drawLine(QPointF(25, 20), QPointF(6, 20));
  p.drawLine(QPointF(11, 25), QPointF(6, 20));
  return image;
}

// A round social button: the service's colour with its short name.
QImage socialButton(QColor color, const QString& text) {
  QImage image = canvas(96, 96);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QRectF(2, 2, 92, 92));
  p.setPen(Qt::white);
  p.setFont(font(text.size() > 2 ? 26 : 34, true));
  p.drawText(QRectF(0, 0, 96, 96), Qt::AlignCenter, text);
  return image;
}

// The guide's emblem: a white round badge with a red play mark and a small star.
QImage guideIcon() {
  QImage image = canvas(192, 192);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(6, 6, 180, 180), 42, 42);
  QPainterPath play;
  play.moveTo(74, 52);
  play.lineTo(142, 96);
  play.lineTo(74, 140);
  play.closeSubpath();
  p.setBrush(kRed);
  p.drawPath(play);
  p.setBrush(QColor(0xff, 0xc4, 0x3d));
  p.drawPath(star(QPointF(142, 50), 18, 8));
  return image;
}

// An input underline: grey, or red while editing.
QImage underline(QColor color) {
  QImage image = canvas(300, 2);
  image.fill(color);
  return image;
}

// The paper-plane send button of the feedback screen.
QImage sendIcon() {
  QImage image = canvas(60, 60);
  QPainter p(&image);
  begin(p);
  QPainterPath plane;
  plane.moveTo(8, 28);
  plane.lineTo(52, 10);
  plane.lineTo(40, 52);
  plane.lineTo(30, 36);
  plane.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(plane);
  return image;
}

// The wide brand image of the about screen: the emblem and the product name.
QImage wideBrand(const QImage& emblem) {
  QImage image = canvas(350, 100);
  QPainter p(&image);
  begin(p);
  p.drawImage(QRectF(0, 5, 90, 90), emblem);
  p.setPen(kRed);
  p.setFont(font(52, true));
  p.drawText(QRectF(100, 0, 250, 100), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromUtf8("望岚秀场"));
  return image;
}

}  // namespace

KAVUNO_IMAGES(account) {
  save(roundedButton(300, 52, QColor(0xe8, 0x3a, 0x35), kRed), "kav_login_redbtn_normal.png");
  save(roundedButton(300, 52, QColor(0xb5, 0x18, 0x17), QColor(0x9a, 0x10, 0x10)),
       "kav_login_redbtn_chick.png");
  save(inputFrame(300, 48, QColor(0xdd, 0xdd, 0xdd)), "kav_mobile_normalInputField.png");
  save(inputFrame(300, 48, kRed), "kav_mobile_selectInputField.png");
  save(clearButton(), "kav_login_cancel.png");
  save(inputFrame(300, 44, QColor(0xdd, 0xdd, 0xdd)), "kav_login_fenqunormal.png");
  save(inputFrame(300, 44, kRed), "kav_login_fenquclick.png");
  save(marker(false), "kav_login_normal.png");
  save(marker(true), "kav_login_click.png");
  save(switchIcon(), "kav_login_switch.png");
  save(roundedButton(110, 48, QColor(0xe8, 0x3a, 0x35), kRed),
       "kav_register_normalVerificationCode.png");
  save(roundedButton(110, 48, QColor(0xbb, 0xbb, 0xbb), QColor(0xa5, 0xa5, 0xa5)),
       "kav_register_sendVerificationCode.png");
  save(guideIcon(), "kav_guideLumora_icon.png");
  save(underline(QColor(0xdd, 0xdd, 0xdd)), "kav_main_normalinput.png");
  save(underline(kRed), "kav_main_input.png");
  save(clearButton(), "kav_login_cacelclick.png");
  save(sendIcon(), "kav_set_btn_send.png");
  save(guideIcon(), "kav_set_about.png");
  save(wideBrand(guideIcon()), "kav_set_about_lumora.png");
  save(socialButton(QColor(0x1e, 0x9b, 0xe9), "QQ"), "kav_login_qq.png");
  save(socialButton(QColor(0x2a, 0xae, 0x67), QString::fromUtf8("微信")), "kav_login_weixin.png");
  save(socialButton(QColor(0xe6, 0x16, 0x2d), QString::fromUtf8("微博")), "kav_login_weibo.png");
}
