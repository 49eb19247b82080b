#include "core/widgets/CommonWidgetMessages.h"

#include "core/widgets/AlertView.h"
#include "core/widgets/LoadingHud.h"
#include "core/widgets/RFToast.h"
#include "core/widgets/ViewToast.h"

CommonWidgetMessages& CommonWidgetMessages::instance() {
  static CommonWidgetMessages messages;
  return messages;
}

void CommonWidgetMessages::showToast(const QString& text, QWidget* view) {
  if (view)
    RFToast::sharedInstance()->showToastInView(text, view);
  else
    RFToast::sharedInstance()->showToast(text);
}

void CommonWidgetMessages::showCenterToast(const QString& text, QWidget* view, double seconds) {
  ViewToast::makeToast(view ? view : WidgetUserMessages::keyWindow(), text, seconds,
                       ViewToast::kPositionCenter);
}

void CommonWidgetMessages::showAlert(const QString& title, const QString& message,
                                     const QStringList& buttons,
                                     std::function<void(int)> onButton) {
  auto* alert = new AlertView(title, message, buttons, std::move(onButton));
  alert->showIn(nullptr);
}

void CommonWidgetMessages::showAlertAligned(const QString& title, const QString& message,
                                            const QStringList& buttons, Qt::Alignment labels,
                                            std::function<void(int)> onButton) {
  auto* alert = new AlertView(title, message, buttons, std::move(onButton));
  alert->setLabelAlignment(labels);
  alert->showIn(nullptr);
}

void CommonWidgetMessages::showLoading(QWidget* view) {
  LoadingHud::showHUDAddedToAnimated(view ? view : WidgetUserMessages::keyWindow(), true);
}

bool CommonWidgetMessages::hideLoading(QWidget* view) {
  return LoadingHud::hideHUDForViewAnimated(view ? view : WidgetUserMessages::keyWindow(), true);
}

void CommonWidgetMessages::setNetworkActivityIndicatorVisible(bool visible) {
  networkIndicator_ = visible;
}
