#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class ViewController;

// Storyboards and interface files become factories by name: each subsystem registers the
// screens and panels it defines, and callers make them by the names they always used
// (storyboard "ChatRoom" with identifier "ChatRoom", interface file "LeftViewController").
// Unknown names give nullptr and a log line. What a factory makes belongs to the caller.
// Main thread only.
class ScreenFactory {
 public:
  using ScreenCreator = std::function<ViewController*()>;
  using ViewCreator = std::function<QWidget*()>;

  // A screen of a storyboard; an empty identifier registers the storyboard's initial screen.
  static void registerScreen(const QString& storyboard, const QString& identifier,
                             ScreenCreator create);
  static ViewController* instantiate(const QString& storyboard, const QString& identifier);
  static ViewController* instantiateInitial(const QString& storyboard);

  // A screen made from an interface file of its own.
  static void registerNibScreen(const QString& nibName, ScreenCreator create);
  static ViewController* screenFromNib(const QString& nibName);

  // A view (panel, cell, dialog content) made from an interface file: its top-level view.
  static void registerNibView(const QString& nibName, ViewCreator create);
  static QWidget* viewFromNib(const QString& nibName);

  static bool hasScreen(const QString& storyboard, const QString& identifier);
  static bool hasNib(const QString& nibName);

  // Forgets every registration (tests).
  static void clear();
};

}  // namespace platform
