// What every test of the component model needs: a QApplication (offscreen) and a recorder in
// place of the user-interaction service.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/RecorderUserInterface.h"

#include <gtest/gtest.h>
#include <QApplication>

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "kelvat_vcl_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A fixture with a fresh recorder and, after each test, no form left behind.
class TVclTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    auto recorder = std::make_unique<TRecorderUserInterface>();
    Recorder = recorder.get();
    SetUserInterface(std::move(recorder));
  }
  void TearDown() override {
    while (Screen->FormCount() > 0) delete Screen->Forms(Screen->FormCount() - 1);
    Application->OnException = nullptr;
    SetUserInterface(nullptr);
    QCoreApplication::processEvents();
  }
  TRecorderUserInterface* Recorder = nullptr;
};
