/*
 * Keeps three name-to-factory tables in one static Registry: storyboard screens, nib screens and
 * nib views. Registering under an existing key replaces the earlier factory. Each lookup calls the
 * stored factory and logs a warning when the name is unknown, the factory is empty, or it returns
 * nullptr. hasScreen and hasNib only test for a key.
 */
#include "platform/ScreenFactory.h"

#include "platform/ViewController.h"

#include <QHash>
#include <QtDebug>

namespace platform {

namespace {

struct Registry {
  QHash<QString, ScreenFactory::ScreenCreator> screens;  // "storyboard\nidentifier"
  QHash<QString, ScreenFactory::ScreenCreator> nibScreens;
  QHash<QString, ScreenFactory::ViewCreator> nibViews;
};

Registry& registry() {
  static Registry r;
  return r;
}

// For example, "ChatRoom" and "ChatRoom" give "ChatRoom\nChatRoom", and an empty identifier gives
// "ChatRoom\n", the initial screen's key. Names without newlines cannot collide this way.
QString screenKey(const QString& storyboard, const QString& identifier) {
  return storyboard + QLatin1Char('\n') + identifier;
}

}  // namespace

void ScreenFactory::registerScreen(const QString& storyboard, const QString& identifier,
                                   ScreenCreator create) {
  registry().screens.insert(screenKey(storyboard, identifier), std::move(create));
}

ViewController* ScreenFactory::instantiate(const QString& storyboard, const QString& identifier) {
  const auto it = registry().screens.constFind(screenKey(storyboard, identifier));
  // An empty std::function is treated like a missing name and is not called.
  ViewController* screen = it != registry().screens.constEnd() && *it ? (*it)() : nullptr;
  if (!screen) {
    qWarning().noquote()
        << QStringLiteral("==> no screen \"%1\" in storyboard \"%2\"").arg(identifier, storyboard);
  }
  return screen;
}

ViewController* ScreenFactory::instantiateInitial(const QString& storyboard) {
  return instantiate(storyboard, QString());
}

void ScreenFactory::registerNibScreen(const QString& nibName, ScreenCreator create) {
  registry().nibScreens.insert(nibName, std::move(create));
}

ViewController* ScreenFactory::screenFromNib(const QString& nibName) {
  const auto it = registry().nibScreens.constFind(nibName);
  ViewController* screen = it != registry().nibScreens.constEnd() && *it ? (*it)() : nullptr;
  if (!screen) qWarning().noquote() << QStringLiteral("==> no screen nib \"%1\"").arg(nibName);
  return screen;
}

void ScreenFactory::registerNibView(const QString& nibName, ViewCreator create) {
  registry().nibViews.insert(nibName, std::move(create));
}

QWidget* ScreenFactory::viewFromNib(const QString& nibName) {
  const auto it = registry().nibViews.constFind(nibName);
  QWidget* view = it != registry().nibViews.constEnd() && *it ? (*it)() : nullptr;
  if (!view) qWarning().noquote() << QStringLiteral("==> no view nib \"%1\"").arg(nibName);
  return view;
}

bool ScreenFactory::hasScreen(const QString& storyboard, const QString& identifier) {
  // True even when the registered factory is empty.
  return registry().screens.contains(screenKey(storyboard, identifier));
}

bool ScreenFactory::hasNib(const QString& nibName) {
  // True when either nib table has the name.
  return registry().nibScreens.contains(nibName) || registry().nibViews.contains(nibName);
}

// Assigns a fresh Registry, which drops every stored factory.
void ScreenFactory::clear() { registry() = Registry(); }

}  // namespace platform
