// The fruit room's pictures: the six fruits (small on the board, big for the prize), the lucky
// cell, the wheel's two frames, the stage texts, the countdown digits, the VIP gate's card and
// the options menu's check boxes.

#include <QtMath>

#include "ImageGen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace imagegen {
extern QString outDir;
extern int written;
extern bool failed;
}  // namespace imagegen

using namespace imagegen;

namespace {

// One fruit drawn in a square of side s.
void drawFruit(QPainter& p, const QString& kind, double s) {
  // The save/restore pair keeps the scale and the pen and brush changes made below from leaking
  // into the caller's painter. Every shape is laid out in a 100-unit square and scaled by s/100,
  // so at s = 44 the factor is 0.44 and the apple's left lobe at x 16, width 38 lands at x 7.04,
  // width 16.72.
  p.save();
  p.scale(s / 100.0, s / 100.0);
  p.setPen(Qt::NoPen);
  const QColor leaf(64, 170, 72);
  // A kind that matches none of the branches paints nothing, but the painter is still restored.
  if (kind == "apple") {
    p.setBrush(QColor(226, 38, 46));
    // The apple's body is two tall ellipses, one spanning x 16 to 54 and the other 46 to 84, which
    // overlap by 8 units to form the central dip.
    p.drawEllipse(QRectF(16, 26, 38, 60));
    p.drawEllipse(QRectF(46, 26, 38, 60));
    p.setBrush(leaf);
    p.drawEllipse(QRectF(50, 10, 22, 12));
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QRectF(26, 36, 12, 18));
  } else if (kind == "grape") {
    p.setBrush(QColor(128, 54, 178));
    // The nine berries sit in rows of 3, 2, 3 and 1. Their centres are 16 units apart with radius
    // 10, so neighbours overlap.
    const QPointF berries[] = {{34, 34}, {50, 34}, {66, 34}, {42, 50}, {58, 50},
                               {34, 66}, {50, 66}, {66, 66}, {50, 82}};
    for (const QPointF& c : berries) p.drawEllipse(c, 10, 10);
    p.setBrush(leaf);
    p.drawEllipse(QRectF(44, 10, 26, 14));
  } else if (kind == "orange") {
    p.setBrush(QColor(250, 146, 22));
    p.drawEllipse(QRectF(14, 18, 72, 72));
    p.setBrush(leaf);
    p.drawEllipse(QRectF(46, 8, 24, 14));
    p.setBrush(QColor(255, 255, 255, 80));
    p.drawEllipse(QRectF(28, 32, 14, 14));
  } else if (kind == "strawberry") {
    p.setBrush(QColor(236, 40, 74));
    QPainterPath body;
    body.moveTo(18, 30);
    body.cubicTo(18, 12, 82, 12, 82, 30);
    body.cubicTo(82, 60, 56, 92, 50, 92);
    body.cubicTo(44, 92, 18, 60, 18, 30);
    p.drawPath(body);
    p.setBrush(QColor(255, 230, 120));
    // The seeds form a 3 by 3 grid. i % 3 picks the column at x 32, 50 or 68, and i / 3 picks the
    // row at y 36, 52 or 68.
    for (int i = 0; i < 9; ++i) p.drawEllipse(QPointF(32 + (i % 3) * 18, 36 + (i / 3) * 16), 2.5, 3.5);
    p.setBrush(leaf);
    p.drawPolygon(QPolygonF({QPointF(30, 22), QPointF(50, 10), QPointF(70, 22), QPointF(50, 28)}));
  } else if (kind == "pineapple") {
    p.setBrush(QColor(244, 190, 40));
    p.drawEllipse(QRectF(24, 34, 52, 60));
    p.setPen(QPen(QColor(180, 120, 20), 3));
    for (int k = 0; k < 4; ++k) {
      p.drawLine(QPointF(28 + k * 14, 40), QPointF(56 + k * 14 - 40, 90));
      p.drawLine(QPointF(72 - k * 14, 40), QPointF(44 - k * 14 + 40, 90));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(leaf);
    p.drawPolygon(QPolygonF({QPointF(36, 36), QPointF(40, 6), QPointF(50, 28), QPointF(60, 4),
                             QPointF(64, 36)}));
  } else if (kind == "banana") {
    p.setBrush(QColor(252, 222, 48));
    QPainterPath body;
    body.moveTo(18, 28);
    body.cubicTo(20, 80, 70, 92, 88, 66);
    body.cubicTo(64, 76, 34, 64, 30, 24);
    // Closing the subpath joins (30,24) back to the start at (18,28), which seals the crescent
    // between the two curves.
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(120, 90, 30));
    p.drawRect(QRectF(20, 18, 10, 10));
  } else if (kind == "pear") {
    p.setBrush(QColor(190, 214, 60));
    p.drawEllipse(QRectF(38, 20, 26, 36));
    p.drawEllipse(QRectF(24, 42, 54, 50));
    p.setBrush(QColor(120, 90, 30));
    p.drawRect(QRectF(48, 8, 5, 14));
  } else if (kind == "melon") {
    p.setBrush(QColor(70, 160, 60));
    p.drawEllipse(QRectF(10, 22, 80, 64));
    p.setPen(QPen(QColor(30, 100, 30), 4));
    // Arc angles are in sixteenths of a degree. Each arc starts at the top (90°) and sweeps 180°
    // down the left side, at x 24, 38 and 52.
    for (int k = 0; k < 3; ++k) p.drawArc(QRectF(24 + k * 14, 22, 24, 64), 90 * 16, 180 * 16);
    p.setPen(Qt::NoPen);
  } else if (kind == "cherry") {
    p.setPen(QPen(leaf.darker(130), 4));
    p.drawLine(QPointF(32, 62), QPointF(54, 14));
    p.drawLine(QPointF(68, 62), QPointF(54, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 40));
    p.drawEllipse(QRectF(14, 56, 34, 34));
    p.drawEllipse(QRectF(52, 56, 34, 34));
  }
  p.restore();
}

// size is passed straight through as the side s, so the fruit fills the whole square image.
QImage fruit(const QString& kind, int size) {
  QImage image = canvas(size, size);
  QPainter p(&image);
  begin(p);
  drawFruit(p, kind, size);
  return image;
}

// The 44-pixel cell matches the size of the small fruits saved below.
QImage luckyCell() {
  QImage image = canvas(44, 44);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 200, 40));
  p.drawEllipse(QRectF(2, 2, 40, 40));
  p.setPen(QColor(160, 40, 20));
  p.setFont(font(11, true));
  p.drawText(QRectF(0, 0, 44, 44), Qt::AlignCenter, "LUCKY");
  return image;
}

// The lit frame over a cell: gold for the forward run, cyan for the lucky run.
QImage frame(const QColor& color) {
  // The 4-wide pen is centred on a rectangle inset by 3, so the stroke covers pixels 1 to 55 of
  // the 56-pixel image. The fill is the same colour at alpha 60.
  QImage image = canvas(56, 56);
  QPainter p(&image);
  begin(p);
  p.setBrush(QColor(color.red(), color.green(), color.blue(), 60));
  p.setPen(QPen(color, 4));
  p.drawRoundedRect(QRectF(3, 3, 50, 50), 8, 8);
  return image;
}

// A corner radius of 18 on a 36-high rectangle gives fully rounded ends behind the centred text.
QImage stageText(const QString& text, const QColor& color) {
  QImage image = canvas(200, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 110));
  p.drawRoundedRect(QRectF(10, 2, 180, 36), 18, 18);
  p.setPen(color);
  p.setFont(font(20, true));
  p.drawText(QRectF(0, 0, 200, 40), Qt::AlignCenter, text);
  return image;
}

// Callers pass 0 to 9, one image per countdown digit.
QImage digit(int d) {
  QImage image = canvas(26, 40);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 10, 30, 200));
  p.drawRoundedRect(QRectF(1, 1, 24, 38), 5, 5);
  p.setPen(QColor(255, 214, 74));
  p.setFont(font(30, true));
  p.drawText(QRectF(0, 0, 26, 40), Qt::AlignCenter, QString::number(d));
  return image;
}

QImage popCard() {
  QImage image = canvas(230, 120);
  QPainter p(&image);
  begin(p);
  // The gradient runs vertically across the card's full 120-pixel height, from the lighter purple
  // at the top to the darker one at the bottom.
  QLinearGradient g(0, 0, 0, 120);
  g.setColorAt(0, QColor(120, 60, 190));
  g.setColorAt(1, QColor(70, 30, 120));
  p.setBrush(g);
  p.setPen(QPen(QColor(255, 214, 74), 3));
  p.drawRoundedRect(QRectF(2, 2, 226, 116), 14, 14);
  return image;
}

// The merchant of the audience list's header: a face under a travelling hat.
QImage merchantHead() {
  QImage image = canvas(80, 80);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 60, 190));
  p.drawEllipse(QRectF(0, 0, 80, 80));
  p.setBrush(QColor(255, 214, 170));
  p.drawEllipse(QRectF(20, 26, 40, 40));
  p.setBrush(QColor(160, 100, 40));
  // The brim and crown are drawn after the face, so they cover its top edge.
  p.drawRoundedRect(QRectF(12, 22, 56, 8), 4, 4);
  p.drawRoundedRect(QRectF(24, 8, 32, 18), 6, 6);
  p.setBrush(QColor(60, 40, 30));
  p.drawEllipse(QPointF(33, 44), 3, 3);
  p.drawEllipse(QPointF(47, 44), 3, 3);
  return image;
}

// The merchant's tag: "商人" on a gold label.
QImage hawkerTag() {
  QImage image = canvas(68, 24);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 170, 40));
  p.drawRoundedRect(QRectF(0, 0, 68, 24), 6, 6);
  p.setPen(Qt::white);
  p.setFont(font(16, true));
  p.drawText(QRectF(0, 0, 68, 24), Qt::AlignCenter, QString::fromUtf8("商人"));
  return image;
}

// The exchange button: a gift box, its lid shut or lifted.
QImage giftBox(bool open) {
  // The body and the ribbon are drawn outside the save/restore pair, so only the lid is affected
  // by the rotation.
  QImage image = canvas(48, 44);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 60, 70));
  p.drawRoundedRect(QRectF(6, 18, 36, 24), 3, 3);
  p.save();
  // When the box is open, the lid turns by -18° about (10,14), near its left end. The lid is also
  // drawn 6 units higher than when shut (y 4 instead of 10).
  if (open) {
    p.translate(10, 14);
    p.rotate(-18);
    p.translate(-10, -14);
  }
  p.drawRoundedRect(QRectF(3, open ? 4 : 10, 42, 9), 3, 3);
  p.restore();
  p.setBrush(QColor(255, 214, 74));
  p.drawRect(QRectF(21, 18, 6, 24));
  return image;
}

QImage check(bool on) {
  QImage image = canvas(30, 30);
  QPainter p(&image);
  begin(p);
  p.setPen(QPen(Qt::white, 2.5));
  // When off, the brush is transparent, so only the white outline shows.
  p.setBrush(on ? QColor(255, 89, 85) : Qt::transparent);
  p.drawRoundedRect(QRectF(3, 3, 24, 24), 5, 5);
  if (on) {
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(13, 20), QPointF(21, 10)}));
  }
  return image;
}

QImage arrow() {
  QImage image = canvas(16, 10);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 74));
  // The triangle's apex is at (8,0), so the arrow points up.
  p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(16, 10), QPointF(0, 10)}));
  return image;
}

QImage prizeDigit(int d) {
  QImage image = canvas(14, 22);
  QPainter p(&image);
  begin(p);
  p.setPen(QColor(255, 214, 74));
  p.setFont(font(20, true));
  p.drawText(QRectF(0, 0, 14, 22), Qt::AlignCenter, QString::number(d));
  return image;
}

QImage openMark(bool lit) {
  QImage image = canvas(10, 10);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  // Gold when lit and red otherwise. The two results are saved as open_anim1 and open_anim2.
  p.setBrush(lit ? QColor(255, 214, 74) : QColor(255, 89, 85));
  p.drawEllipse(QRectF(1, 1, 8, 8));
  return image;
}

QImage luckMark() {
  QImage image = canvas(14, 14);
  QPainter p(&image);
  begin(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 214, 74));
  p.drawPath(star(QPointF(7, 7), 7, 3));
  return image;
}

// A short mono 16-bit WAV: tones (frequency Hz, milliseconds) one after another, each with a
// quick fade in and out so that no click is heard.
void saveTones(const QString& name, const QList<QPair<double, int>>& tones) {
  // All tones share one sample rate, and the same value is written into the header below.
  constexpr int rate = 22050;
  QByteArray pcm;
  for (const auto& [freq, ms] : tones) {
    // A 60 ms tone gives 22050 * 60 / 1000 = 1323 samples.
    const int n = rate * ms / 1000;
    for (int i = 0; i < n; ++i) {
      // The gain ramps over 200 samples at each end, about 9 ms. At i = 0 and at the last sample
      // it is close to zero, and for tones shorter than 400 samples it never reaches 1.
      const double fade = std::min({1.0, i / 200.0, (n - i) / 200.0});
      // A frequency of 0 or less writes silence, which serves as the pause between the beeps of
      // wait_prize. The peak is 0.35 of full scale.
      const double v = freq > 0 ? 0.35 * fade * std::sin(2 * M_PI * freq * i / rate) : 0.0;
      const qint16 s = qint16(v * 32767);
      // The samples are written little-endian, low byte first, as 16-bit PCM requires.
      pcm.append(char(s & 0xff));
      pcm.append(char((s >> 8) & 0xff));
    }
  }
  auto le32 = [](QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  auto le16 = [](QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
  };
  QByteArray wav("RIFF");
  // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk and
  // 8 for the data header (36 in total), plus the samples.
  le32(wav, 36 + quint32(pcm.size()));
  wav += "WAVEfmt ";
  le32(wav, 16);
  le16(wav, 1);  // PCM
  le16(wav, 1);  // mono
  le32(wav, rate);
  // The byte rate is rate times the block align of 2, which is 44100 bytes per second.
  le32(wav, rate * 2);
  le16(wav, 2);
  le16(wav, 16);
  wav += "data";
  le32(wav, quint32(pcm.size()));
  wav += pcm;
  // The file goes into outDir's fruit subfolder, which mkpath creates if it is missing.
  const QString path = outDir + "/fruit/" + name;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // An open failure or a short write reports the path, sets failed and leaves written unchanged.
  // Only a complete write counts.
  if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size()) {
    std::fprintf(stderr, "kavuno_imagegen: cannot write %s\n", qPrintable(path));
    failed = true;
    return;
  }
  ++written;
}

}  // namespace

KAVUNO_IMAGES(fruit) {
  // All nine kinds are saved at 30 pixels for the board.
  for (const char* kind : {"apple", "grape", "orange", "strawberry", "pineapple", "banana", "pear",
                           "melon", "cherry"})
    save(fruit(kind, 30), QString("hix_game_fruit_%1.png").arg(kind));
  save(arrow(), "hix_game_fruit_arrow.png");
  for (int d = 0; d <= 9; ++d) save(prizeDigit(d), QString("hix_game_fruit_prize_%1.png").arg(d));
  save(openMark(true), "hix_game_fruit_open_anim1.png");
  save(openMark(false), "hix_game_fruit_open_anim2.png");
  save(luckMark(), "hix_game_fruit_lucky_mark.png");
  // The game's six sounds.
  saveTones("count_timer.wav", {{1320, 60}});
  saveTones("prepare_bet.wav", {{660, 90}, {880, 90}, {1100, 140}});
  // The 0 Hz entry is a 40 ms silent gap between the two notes.
  saveTones("wait_prize.wav", {{990, 120}, {0, 40}, {740, 180}});
  saveTones("normal_move.wav", {{1760, 30}});
  saveTones("lucky_move.wav", {{1245, 40}});
  saveTones("win_prize.wav", {{784, 110}, {988, 110}, {1175, 110}, {1568, 260}});

  // Only the first six kinds also get the 44-pixel small and 72-pixel big images.
  for (const char* kind : {"apple", "grape", "orange", "strawberry", "pineapple", "banana"}) {
    save(fruit(kind, 44), QString("hix_game_fruit_%1_small.png").arg(kind));
    save(fruit(kind, 72), QString("hix_game_fruit_%1_big.png").arg(kind));
  }
  save(luckyCell(), "hix_game_fruit_lucky.png");
  // The gold frame is saved as positive and the cyan one as reverse.
  save(frame(QColor(255, 214, 74)), "hix_game_fruit_positive.png");
  save(frame(QColor(80, 220, 255)), "hix_game_fruit_reverse.png");
  save(stageText(QString::fromUtf8("等待开奖"), QColor(255, 214, 74)), "hix_game_fruit_wait_prize.png");
  save(stageText(QString::fromUtf8("很遗憾，没有中奖"), QColor(200, 200, 220)),
       "hix_game_fruit_unlucky.png");
  save(stageText(QString::fromUtf8("休息一下"), QColor(140, 230, 160)), "hix_game_fruit_free.png");
  // Ten timer images, timer0 to timer9, one per digit.
  for (int d = 0; d <= 9; ++d) save(digit(d), QString("hix_game_fruit_timer%1.png").arg(d));
  save(popCard(), "hix_game_fruit_pop.png");
  save(check(true), "hix_game_fruit_choose_true.png");
  save(check(false), "hix_game_fruit_choose_false.png");
  save(merchantHead(), "kav_fruit_PawnHead.png");
  save(hawkerTag(), "kav_fruit_hawker.png");
  // The closed and open gift boxes differ only in the lid's angle and height.
  save(giftBox(false), "hix_game_giftbox_closed.png");
  save(giftBox(true), "hix_game_giftbox_open.png");
}
