#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "core/api/JsonClient.h"
#include "core/api/URLConnection.h"
#include "platform/ViewController.h"

// The base of the screens that talk to the service. It owns both request paths and the
// reactions to the reply codes every operation shares:
//  - the older transport posts a builder's JSON bytes through the screen's connection
//    (POSTDataWithHUD, GETWithHUD) and reports the raw reply in didFinishLoadingData, which
//    subclasses override and call first;
//  - the newer transport posts an envelope through a JSON client (requestWithUrlParamsTag) and
//    reports requestOkAndTag for code 200, requestFailedTag otherwise.
// Messages go through UserMessages::current(). Main thread only.
class KAVHttpViewController : public platform::ViewController, public KAVURLConnectionDelegate {
  Q_OBJECT
 public:
  // NetRequestState values of the older transport.
  enum {
    kRequestIdle = 0,
    kRequestRunning = 1,
    kRequestCancelled = 2,
    kRequestFailed = 3,
    kRequestLoaded = 4
  };

  explicit KAVHttpViewController(QWidget* parent = nullptr);
  ~KAVHttpViewController() override;

  // ---- older transport ----
  // Without network: the alert "网络不稳定" once until its button is tapped; nothing is sent.
  // Otherwise cancels a running request, posts with the record's session id ("default" without
  // one) and shows the overlay when asked.
  void POSTDataWithHUD(const QString& url, const QByteArray& body, bool hud);
  void GETWithHUD(const QString& url, bool hud);
  void didFinishLoadingData(const std::optional<QByteArray>& data) override;
  void didFailWithError(const QString& error) override;
  void connectionDidCancel() override;
  // The no-network alert's button: re-arms the alert.
  void alertViewClickedButtonAtIndex(int buttonIndex);
  int NetRequestState() const { return netRequestState_; }
  void setNetRequestState(int state) { netRequestState_ = state; }
  KAVURLConnection* commonUrlConnection() const { return commonUrlConnection_; }

  // Reads a reply of the older path for a screen that overrides didFinishLoadingData: the reply
  // is parsed (on a worker thread when it is long) and prepare turns the reply object into what
  // the screen keeps, there too. Then, on the main thread while the screen lives, this base
  // hears of the reply (its indicator, its toasts and the session messages) and done gets the
  // reply without its "data" with what prepare made; std::nullopt when the reply is missing or
  // empty (the base's toast says so) or not a JSON object (logged under `what`). prepare must
  // not touch the screen. With rowsFrom > 0 the reply's lists of at least that many objects
  // reach prepare as Value::Rows, read a row at a time: prepare keeps them as they are rather
  // than making a model of every row (the screen then says so with parsesLongRepliesItself).
  // After a long reply, the memory its reading freed goes back to the system, and again once
  // the screen is gone (what it kept was made on a worker, whose heap keeps it when freed).
  using ReplyPrepare = std::function<QVariant(const QVariantMap& reply)>;
  using ReplyDone =
      std::function<void(const std::optional<QVariantMap>& reply, const QVariant& prepared)>;
  void readReplyInBackground(const std::optional<QByteArray>& data, const char* what,
                             ReplyPrepare prepare, ReplyDone done, qsizetype rowsFrom = 0);

  // ---- newer transport ----
  // A new JSON client configured from the login record.
  JsonClient* getAfManager();
  // Pairs keys and values into "data", wraps the envelope and posts it to the ACID's address.
  // Nothing is sent when the arrays differ in length or the zone has no server. rowsFrom > 0:
  // the reply's long lists of objects reach requestOkAndTag as Value::Rows (JsonClient::POST).
  void loadDataWithACIDAndParamsArrayKeysAndParamsArrayValuesAndTag(
      int acid, const QStringList& keys, const QVariantList& values, int tag,
      JsonClient::RowsFrom rowsFrom = 0);
  void requestWithUrlParamsTag(const QString& url, const QVariantMap& params, int tag,
                               JsonClient::RowsFrom rowsFrom = 0);
  virtual void requestOkAndTag(const QVariantMap& reply, int tag);
  virtual void requestFailedTag(int tag);
  QString timeStamp() const;

  // ---- conveniences ----
  void showToast(const QString& text);
  void showIndicator(bool show);
  void hideIndicator(bool networkIndicatorOff);
  static QColor hexStringToColor(const QString& text);
  void customNavgationItemTitleWithFont(const QString& title, int fontSize);
  void customNavgationLeftItem();
  virtual void leftButtonItemClicked();

  // The process-wide no-network alert flag, shared by every screen.
  static bool noNetworkAlertShowing();
  static void setNoNetworkAlertShowing(bool showing);

 protected:
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Whether the older transport's running request is cancelled when the screen goes off
  // screen (it is the screen's page, of no use unseen).
  virtual bool cancelsRequestOffScreen() const { return true; }

 private:
  KAVURLConnection* commonUrlConnection_ = nullptr;
  int netRequestState_ = kRequestIdle;
};
