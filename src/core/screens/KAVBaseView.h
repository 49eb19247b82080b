#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class JsonClient;

// The base of the panels that slide over a room and send their own requests (gift, seal and
// fruit exchange panels). Its JSON path differs from the screens' in what the panels rely on:
// the balance-too-low codes 10062 and 10431 reach requestFailedTag without a toast, every other
// code is a toast of the reply's "message" in the main window (at most one every 3 s while a
// gift button is held), and it offers the fruit server's GET whose replies come as "mobile(...)".
class KAVBaseView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kHeldToastQuietMs = 3000;

  explicit KAVBaseView(QWidget* parent = nullptr);
  ~KAVBaseView() override;

  void loadDataWithACIDDataAndTag(int acid, const QByteArray& data, int tag);
  void loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(int acid,
                                                                    const QStringList& keys,
                                                                    const QVariantList& values,
                                                                    int tag);
  void loadDataForFruitAndQueryStringAndTag(int acid, const QString& query, int tag);
  void requestWithUrlParamsTag(const QString& url, const QVariantMap& params, int tag);
  JsonClient* getAfManager();
  QString timeStamp() const;

  // Hooks: a reply with code 200 (or a fruit reply, possibly nothing); a balance-too-low reply.
  virtual void requestOkAndTag(const QVariant& reply, int tag);
  virtual void requestFailedTag(int tag);

  bool isFromLongPress() const { return isFromLongPress_; }
  void setIsFromLongPress(bool held) { isFromLongPress_ = held; }
  bool isShowAlert() const { return isShowAlert_; }
  void setIsShowAlert(bool showing) { isShowAlert_ = showing; }
  void hideToast() { isShowAlert_ = false; }

 private:
  void handleReply(const QVariant& reply, int tag);
  void handleFailure(const QString& error);

  bool isFromLongPress_ = false;
  bool isShowAlert_ = false;
};
