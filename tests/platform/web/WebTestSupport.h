// What the browser tests share: the application object, made once with the browser engine kept
// from every address but 127.0.0.1 (no name resolves but that one, and any other address goes
// to a proxy that is not there), and the page server.
#pragma once

#include "platform/vcl/LocalWait.h"
#include "platform/vcl/RecorderUserInterface.h"
#include "platform/web/WebBrowser.h"

#include "PeerProcess.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <memory>

inline QApplication& WebTestApp() {
  static QApplication* app = [] {
    // The engine takes these from the program's arguments, where a value may hold spaces.
    static char name[] = "kelvat_web_test";
    static char rules[] = "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1";
    static char proxy[] = "--proxy-server=127.0.0.1:9";
    static char bypass[] = "--proxy-bypass-list=127.0.0.1";
    static char quiet[] = "--disable-background-networking";
    static char gpu[] = "--disable-gpu";
    static char* argv[] = {name, rules, proxy, bypass, quiet, gpu, nullptr};
    static int argc = 6;
    return new QApplication(argc, argv);
  }();
  return *app;
}

class TWebTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    WebTestApp();
    Peer = std::make_unique<kelvat::test::TPeerProcess>(
        QStringLiteral(KELVAT_SOURCE_DIR "/tests/platform/web/page_peer.py"), QStringList());
  }
  static void TearDownTestSuite() { Peer.reset(); }
  void SetUp() override {
    ASSERT_NE(Peer->Port(), 0) << Peer->Error().toStdString();
    auto recorder = std::make_unique<TRecorderUserInterface>();
    Recorder = recorder.get();
    SetUserInterface(std::move(recorder));
  }
  void TearDown() override { SetUserInterface(nullptr); }

  static QString Url(const char* path) {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Peer->Port()).arg(QLatin1String(path));
  }
  // Until the browser's page is complete.
  static bool Loaded(TWebBrowser& browser) {
    return WaitWithoutInput([&] { return browser.ReadyState() == READYSTATE_COMPLETE; }, 20000);
  }

  static inline std::unique_ptr<kelvat::test::TPeerProcess> Peer;
  TRecorderUserInterface* Recorder = nullptr;
};
