// The banners: native layouts sized to their texts, the combo banner's updates, and the HTML
// banners' delayed, escaped appends in the real banner page on the manual clock.
#include <gtest/gtest.h>

#include <QPainter>
#include <QWebEngineView>

#include "gifts/GiftHorizontalView.h"
#include "platform/ImageLoader.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "support/core/ScreenState.h"
#include "support/core/WidgetTestSupport.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

QImage icon() {
  return QImage(QStringLiteral(KAVUNO_SOURCE_DIR) +
                "/tools/standin/static/hix/images/gift_show_mobile/png/1500.png");
}

class GiftBanners : public ::testing::Test {
 protected:
  void SetUp() override {
    state = std::make_unique<coretest::ScreenState>();
    widgettest::useBuildResources();
  }
  void TearDown() override {
    testsupport::processEvents(20);
    state.reset();
  }
  static QVariant eval(platform::WebView* web, const QString& script) {
    QVariant out;
    bool done = false;
    web->evaluateScript(script, [&](const QVariant& v) {
      out = v;
      done = true;
    });
    EXPECT_TRUE(testsupport::runUntil([&] { return done; }, 10000));
    return out;
  }
  std::unique_ptr<coretest::ScreenState> state;
};

TEST_F(GiftBanners, NativeBannersFitTheirTexts) {
  const QString left = U("夏天送"), right = U("1314个");
  const struct {
    const char* what;
    GiftHorizontalView* (*make)(const QString&, const QString&, const QImage&);
    int margin;
  } cases[] = {{"gift", &GiftHorizontalView::instanceGiftHorizontalNativeViewWithLeftSeed, 20},
               {"lottery", &GiftHorizontalView::instanceGiftLotteryNativeViewWithLeftSeed, 20},
               {"car", &GiftHorizontalView::instanceCarHorizontalNativeViewWithLeftSeed, 30}};
  QImage sheet(420, 60 * 4, QImage::Format_ARGB32);
  sheet.fill(QColor(50, 70, 100));
  QPainter painter(&sheet);
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<GiftHorizontalView> banner(c.make(left, right, icon()));
    EXPECT_EQ(banner->leftLabel->text(), left);
    EXPECT_EQ(banner->rightLabel->text(), right);
    EXPECT_FALSE(banner->giftImageView->image().isNull());
    EXPECT_FALSE(banner->isHtml());
    EXPECT_EQ(banner->contentViewWidthContraint,
              GiftHorizontalView::textWidth(banner->leftLabel, left) +
                  GiftHorizontalView::textWidth(banner->rightLabel, right) + c.margin);
    // Native banners have no page: appends are ignored.
    banner->appendTapGiftSeed("<a>x</a>");
    const QImage shot =
        testsupport::renderToPng(banner.get(), QString("gifts/banner_%1.png").arg(c.what));
    painter.drawImage(10, 10 + 60 * row++, shot);
  }
  std::unique_ptr<GiftHorizontalView> combo(
      GiftHorizontalView::instanceGiftLongPressHorizontalView());
  combo->appendLongPressSeedWithLeftSeed(U("夏天送"), U("1个"), icon(), "x3");
  painter.drawImage(10, 10 + 60 * row,
                    testsupport::renderToPng(combo.get(), "gifts/banner_combo.png"));
  painter.end();
  sheet.save(testsupport::outputPath("gifts/banners_native.png"));
}

TEST_F(GiftBanners, ComboUpdatesCountOnlyForTheSameSenderAndPlainDigits) {
  std::unique_ptr<GiftHorizontalView> combo(
      GiftHorizontalView::instanceGiftLongPressHorizontalView());
  const QImage image = icon();
  combo->appendLongPressSeedWithLeftSeed(U("小明送"), U("1个"), image, "x1");
  const int width = combo->longContentViewWidthContraint;
  EXPECT_EQ(width, GiftHorizontalView::textWidth(combo->longLeftLabel, U("小明送")) +
                       GiftHorizontalView::textWidth(combo->longRightLabel, U("1个")) + 42 +
                       GiftHorizontalView::textWidth(combo->longTimeLabel, "x1"));
  // Plain digits above 1, same texts and picture: the count only.
  combo->longLeftLabel->setProperty("marker", 1);
  combo->appendLongPressSeedWithLeftSeed(U("小明送"), U("1个"), image, "12345");
  EXPECT_EQ(combo->longTimeLabel->text(), "12345");
  EXPECT_EQ(combo->longContentViewWidthContraint, width);
  // "x..." texts read as 0: everything is set again and the width follows the count.
  combo->appendLongPressSeedWithLeftSeed(U("小明送"), U("1个"), image, "x12345");
  EXPECT_EQ(combo->longTimeLabel->text(), "x12345");
  EXPECT_GT(combo->longContentViewWidthContraint, width);
  // The 0.5 s count tick never changes the width.
  const int after = combo->longContentViewWidthContraint;
  combo->reloadLongPressTimeLabel("x123456789");
  EXPECT_EQ(combo->longTimeLabel->text(), "x123456789");
  EXPECT_EQ(combo->longContentViewWidthContraint, after);
}

TEST_F(GiftBanners, HtmlBannersWriteEscapedFragmentsAfterTheirDelayAndNeverNavigate) {
  std::unique_ptr<GiftHorizontalView> gift(GiftHorizontalView::instanceGiftHorizontalView());
  std::unique_ptr<GiftHorizontalView> car(GiftHorizontalView::instanceCarHorizontalView());
  gift->show();
  car->show();
  platform::WebView* gw = gift->giftHorizontalWebView;
  platform::WebView* cw = car->giftHorizontalWebView;
  // Nothing of the page is on screen while it loads (the engine's first surface is white).
  EXPECT_FALSE(gw->isVisible());
  EXPECT_FALSE(cw->isVisible());
  ASSERT_TRUE(
      testsupport::runUntil([&] { return gift->pageLoaded() && car->pageLoaded(); }, 15000));
  EXPECT_TRUE(gw->isVisible());
  EXPECT_TRUE(cw->isVisible());
  EXPECT_EQ(eval(gw, "document.getElementById('mapid').style.margin").toString(), "auto");
  EXPECT_EQ(eval(gw, "document.body.style.textAlign").toString(), "center");
  EXPECT_TRUE(eval(gw, "typeof jQuery").toString() == "function");

  testsupport::ManualClock clock;
  // A nickname with quotes, a backslash and a line break must arrive whole.
  const QString line =
      U("<a class=\"person\" uid=\"7\">It's \\ \"me\"\n</a>送<a class=\"number\">520</a>个");
  gift->appendTapGiftSeed(line);
  car->appendCarSeed(U("<a class=\"personEnter\" uid=\"8\">阿飞</a>开着火箭进入了房间"));
  clock.advance(799);
  testsupport::processEvents(50);
  EXPECT_EQ(eval(gw, "document.getElementById('mapid').innerHTML").toString(), "");
  clock.advance(1);
  EXPECT_EQ(eval(gw, "document.getElementById('mapid').textContent").toString(),
            U("It's \\ \"me\"\n送520个"));
  EXPECT_EQ(eval(gw, "document.body.style.webkitTextSizeAdjust").toString(), "35%");
  EXPECT_EQ(eval(cw, "document.getElementById('mapid').innerHTML").toString(), "");
  clock.advance(1200);
  EXPECT_EQ(eval(cw, "document.getElementById('mapid').textContent").toString(),
            U("阿飞开着火箭进入了房间"));
  EXPECT_EQ(eval(cw, "document.body.style.webkitTextFillColor").toString(), "red");
  // A second append replaces the first.
  gift->appendSeed(U("<a class=\"info\">第二条</a>"));
  EXPECT_EQ(eval(gw, "document.getElementById('mapid').textContent").toString(), U("第二条"));

  // A link in a fragment cannot take the banner anywhere: the page stays.
  gift->appendSeed("<a id='go' href='https://example.com/'>go</a>");
  eval(gw, "document.getElementById('go').click(); location.href='file:///etc/hostname'; 1");
  testsupport::processEvents(300);
  EXPECT_EQ(eval(gw, "document.getElementById('mapid') !== null").toBool(), true);
  EXPECT_TRUE(gw->url().toString().contains("gifts"));

  gw->engineView()->grab().toImage().save(testsupport::outputPath("gifts/banner_html_gift.png"));
  cw->engineView()->grab().toImage().save(testsupport::outputPath("gifts/banner_html_car.png"));
}

}  // namespace
