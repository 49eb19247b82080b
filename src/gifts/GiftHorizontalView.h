#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ImageView.h"
#include "platform/WebView.h"

// The banners that slide across the room's video: a gift worth 40000 beans or more, a lottery
// win, a mount entrance and a running combo. Native layouts show two texts and the gift's
// picture, sized to the texts; HTML layouts show a chat-line fragment in the banner page.
// The room places, animates and removes them. Main thread only.
class GiftHorizontalView : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Gift, Lottery, Car, LongPress };
  static constexpr int kHeight = 30;
  static constexpr qint64 kTapGiftDelayMs = 800;
  static constexpr qint64 kOtherDelayMs = 2000;

  // Native banners (the room's).
  static GiftHorizontalView* instanceGiftHorizontalNativeViewWithLeftSeed(const QString& left,
                                                                          const QString& right,
                                                                          const QImage& image);
  static GiftHorizontalView* instanceGiftLotteryNativeViewWithLeftSeed(const QString& left,
                                                                       const QString& right,
                                                                       const QImage& image);
  static GiftHorizontalView* instanceCarHorizontalNativeViewWithLeftSeed(const QString& left,
                                                                         const QString& right,
                                                                         const QImage& image);
  static GiftHorizontalView* instanceGiftLongPressHorizontalView();
  static GiftHorizontalView* instanceGiftLongPressHorizontalNativeView() {
    return instanceGiftLongPressHorizontalView();
  }
  // HTML banners.
  static GiftHorizontalView* instanceGiftHorizontalView();
  static GiftHorizontalView* instanceGiftLongPressHTMLView();
  static GiftHorizontalView* instanceGiftLotteryView();
  static GiftHorizontalView* instanceCarHorizontalView();

  Kind kind() const { return kind_; }
  bool isHtml() const { return giftHorizontalWebView != nullptr; }

  // Combo banner.
  void appendLongPressSeedWithLeftSeed(const QString& left, const QString& right,
                                       const QImage& image, const QString& liansongTime);
  void reloadLongPressTimeLabel(const QString& text);

  // HTML side: each writes the fragment after its delay (0.8 s for a big gift, 2.0 s for the
  // others), when the banner page has loaded.
  void appendTapGiftSeed(const QString& html);
  void appendLotterySeed(const QString& html);
  void appendCarSeed(const QString& html);
  void appendLongPressSeed(const QString& html);
  void appendSeed(const QString& html);
  void clearSeed();
  bool pageLoaded() const { return pageLoaded_; }

  // Layout elements (null where the layout has none).
  platform::WebView* giftHorizontalWebView = nullptr;
  platform::ImageView* giftHorizontalBackGround = nullptr;
  QLabel* leftLabel = nullptr;
  QLabel* rightLabel = nullptr;
  platform::ImageView* giftImageView = nullptr;
  int contentViewWidthContraint = 0;
  QLabel* longLeftLabel = nullptr;
  QLabel* longRightLabel = nullptr;
  QLabel* longTimeLabel = nullptr;
  platform::ImageView* longGiftImageView = nullptr;
  int longContentViewWidthContraint = 0;
  // The image last given to the combo banner (compared as the same picture).
  QImage longGiftImage;

  // A label's text width in its font, on one line.
  static int textWidth(const QLabel* label, const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit GiftHorizontalView(Kind kind, bool html);
  static GiftHorizontalView* nativeBanner(Kind kind, const QString& left, const QString& right,
                                          const QImage& image);
  void buildNative();
  void initSelf();
  void layoutContent();
  void appendStyled(const QString& html, const QStringList& scripts, qint64 delayMs);

  Kind kind_;
  bool pageLoaded_ = false;
  bool pageAllowed_ = true;
};
