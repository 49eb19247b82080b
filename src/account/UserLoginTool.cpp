#include "account/UserLoginTool.h"

#include <QDebug>

#include "core/api/Acid.h"
#include "core/api/HixProtocolHelper.h"
#include "core/api/JsonClient.h"
#include "core/model/HixHelper.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

UserLoginTool* UserLoginTool::sharedUserLoginTool() {
  static UserLoginTool tool;
  return &tool;
}

void UserLoginTool::setDelegate(UserLoginToolDelegate* delegate) { delegate_.set(delegate); }

UserLoginToolDelegate* UserLoginTool::delegate() const { return delegate_.get(); }

void UserLoginTool::sendAuthRequest() {
  OutsideServices::wechat().sendAuthReq("snsapi_userinfo", "123");
}

void UserLoginTool::getWeixinLoginAccessTokenWithCode(const WeChatReply& reply) {
  getWeixinAppIDWithCode(reply.code);
}

void UserLoginTool::getWeixinAppIDWithCode(const QString& code) {
  const std::optional<QString> url = HixProtocolHelper::urlWithACID(Acid::kWeChatOpenId);
  if (!url) return;
  const QVariantMap body = HixProtocolHelper::JSonForGetWeiXinOpenIdWithCodeFromType(
      code, QString(HixProtocolHelper::kClientType));
  (new JsonClient())
      ->POST(
          *url, body,
          [this](const QVariant& reply) {
            const QVariantMap map = reply.toMap();
            if (HixHelper::intForKey(map, "code") != 200) return;
            const QVariantMap data = map.value("data").toMap();
            const QVariant openId = data.value("openId");
            const QVariant nickname = data.value("nickname");
            QVariantMap info;
            if (Value::isString(openId) && !openId.toString().isEmpty()) {
              info.insert("openid", openId);
              if (nickname.isValid() && !Value::isNull(nickname)) info.insert("nickname", nickname);
              platform::UserDefaults::standard().setObject(openId, "openId");
              platform::UserDefaults::standard().synchronize();
            }
            if (UserLoginToolDelegate* d = delegate())
              d->thirdPartyLoginSuccsessWithThirdInfoDictLoginType(info, "3");
          },
          [](const QString& error) {
            qWarning().noquote() << "==> AFNetwork failed Error:" << error;
          });
}
