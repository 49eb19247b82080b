/*
 * Builds a fixed, white about screen once, in viewDidLoad. It shows the brand (either a small logo
 * beside a text label, or one wide image), a slogan, the version read from the protocol helper and
 * a block of notice lines near the bottom. The client type constant picks which brand widgets are
 * visible and which notice text is used. Nothing changes after loading.
 */
#include "account/KAVAboutViewController.h"

#include <QLabel>

#include "account/AccountUi.h"
#include "core/api/HixProtocolHelper.h"
#include "platform/DeviceProfile.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
// The brand variant of a client type: ours, and the one of the other channel.
bool ourBrand(const QString& clientType) { return clientType == HixProtocolHelper::kClientType; }
}  // namespace

KAVAboutViewController::KAVAboutViewController(QWidget* parent) : KAVHttpViewController(parent) {
  setObjectName("KAVAboutViewController");
}

void KAVAboutViewController::viewDidLoad() {
  KAVHttpViewController::viewDidLoad();
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  customNavgationItemTitleWithFont(U("关于我们"), 22);
  customNavgationLeftItem();
  const QSize screen = platform::DeviceProfile::current().screenSize;
  const int W = screen.width();
  const int H = screen.height() - 20;  // the application frame leaves out the status bar
  // Both brand variants are created here, and the visibility calls below show one and hide the
  // other.
  smallLogo_ = AccountUi::imageView(this, "kav_set_about", QRect(W / 2 - 75, 75, 40, 40));
  brandLabel_ = AccountUi::label(this, U("蔚翎直播"), QRect(W / 2 - 30, 70, 150, 60), 35);
  wideBrand_ = AccountUi::imageView(this, "kav_set_about_lumora", QRect(W / 2 - 88, 70, 175, 50));
  AccountUi::label(this, U("一个人的孤单,不如一群人的狂欢"), QRect(0, 120, W, 30), 15,
                   QColor("#585858"), Qt::AlignCenter);
  versionLabel_ = AccountUi::label(this, U("版本:%1").arg(HixProtocolHelper::getHixVersion()),
                                   QRect(0, 160, W, 25), 14, QColor("#585858"), Qt::AlignCenter);
  // One constant decides the brand everywhere: the client type the requests carry.
  const bool ours = ourBrand(HixProtocolHelper::kClientType);
  smallLogo_->setVisible(!ours);
  brandLabel_->setVisible(!ours);
  wideBrand_->setVisible(ours);
  const QStringList lines =
      ours ? QStringList{U("望岚秀场 版权所有"), U("Copyright © 2015-2026 kavuno"),
                         U("客服QQ：800123456")}
           : QStringList{U("蔚翎直播 版权所有"), U("Copyright © 2015-2026 kavuno"),
                         U("客服QQ：800123456")};
  // Notice lines are placed from the bottom, 20 pixels apart. On a 667-pixel screen H is 647, so
  // the three lines sit at y 487, 507 and 527.
  for (int i = 0; i < lines.size(); ++i)
    notices_.append(AccountUi::label(this, lines[i], QRect(0, H - 160 + 20 * i, W, 20), 12,
                                     QColor(0x99, 0x99, 0x99), Qt::AlignCenter));
}
