#pragma once

// The one wait of the tests for web pages to become ready (chat panes, the gift layer, ...).
// A busy machine's web engine takes its time to start a page's renderer and load it (tens of
// seconds with two cores kept busy), so the wait follows the loads, not a clock: it ends when
// every page is ready, or at once when a load fails or a page's renderer goes. Its bound only
// catches a load that never ends; the failure then names each page still loading and whether
// the engine started a renderer for it at all.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <vector>

#include "platform/WebView.h"
#include "support/TestSupport.h"

namespace coretest {

// A page waited for: its name in messages ("the public pane"), its view (null: the page was
// never made) and whether its owner has it ready.
struct PageToLoad {
  QString name;
  platform::WebView* view = nullptr;
  std::function<bool()> ready;
};

// A chat pane (or anything with webView() and isReady()), named for messages.
template <class Pane>
PageToLoad paneToLoad(const QString& name, Pane* pane) {
  return {name, pane ? pane->webView() : nullptr, [pane] { return pane && pane->isReady(); }};
}

// What a load that never ends runs into; no load of a working engine comes near it.
constexpr int kPageLoadBoundMs = 120000;

// Waits until every page is ready. step runs before each look (a manual clock moving on).
inline ::testing::AssertionResult pagesReady(const std::vector<PageToLoad>& pages,
                                             const std::function<void()>& step = {},
                                             int boundMs = kPageLoadBoundMs) {
  QString failed;
  QObject watch;
  for (const PageToLoad& p : pages) {
    if (!p.view) return ::testing::AssertionFailure() << p.name.toStdString() << " has no page";
    QWebEnginePage* page = p.view->engineView()->page();
    const QString name = p.name;
    QObject::connect(page, &QWebEnginePage::loadFinished, &watch, [&failed, name](bool ok) {
      if (!ok && failed.isEmpty()) failed = name + "'s page did not load";
    });
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, &watch, [&failed, name] {
      if (failed.isEmpty()) failed = name + "'s renderer went";
    });
  }
  const auto allReady = [&] {
    for (const PageToLoad& p : pages)
      if (!p.ready()) return false;
    return true;
  };
  testsupport::runUntil(
      [&] {
        if (step) step();
        return allReady() || !failed.isEmpty();
      },
      boundMs);
  if (allReady()) return ::testing::AssertionSuccess();
  if (!failed.isEmpty()) return ::testing::AssertionFailure() << failed.toStdString();
  ::testing::AssertionResult result = ::testing::AssertionFailure()
                                      << "after " << boundMs / 1000 << " s";
  for (const PageToLoad& p : pages) {
    if (p.ready()) continue;
    result << ", " << p.name.toStdString() << "'s page still loads";
    if (p.view->engineView()->page()->renderProcessPid() == 0)
      result << " (no renderer process started)";
  }
  return result;
}

}  // namespace coretest
