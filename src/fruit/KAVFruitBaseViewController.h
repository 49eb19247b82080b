#pragma once

#include <QVariant>

#include "core/screens/KAVHttpViewController.h"

// The fruit room's base: the service screen plus the GET to the fruit game server, whose
// replies arrive unwrapped in fruitRequestOkAndTag (nil when the text is not JSON) or, for a
// blank reply, in requestFailedTag. A transport failure toasts "与服务器连接失败" and then
// calls fruitTransportFailed.
class KAVFruitBaseViewController : public KAVHttpViewController {
  Q_OBJECT
 public:
  explicit KAVFruitBaseViewController(QWidget* parent = nullptr);

  // Sends operation (300..304) with the query (values already encoded) under tag.
  void loadDataForFruitAndQueryStringAndTag(int operation, const QString& query, int tag);

 protected:
  virtual void fruitRequestOkAndTag(const QVariant& object, int tag);
  virtual void fruitTransportFailed(int tag);
  // Newer-transport replies (1033) go the same way as fruit replies.
  void requestOkAndTag(const QVariantMap& reply, int tag) override;
};
