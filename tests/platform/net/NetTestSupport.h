// What the internet layer's tests share: the test CA trusted for the test's life, and the peer
// scripts of this folder.
#pragma once

#include "PeerProcess.h"
#include "TestCertificates.h"
#include "platform/net/NetSettings.h"

#include <gtest/gtest.h>

inline QString NetPeer(const char* name) {
  return QStringLiteral(KELVAT_SOURCE_DIR "/tests/platform/net/") + QString::fromLatin1(name);
}

// Makes the test CA once per test program and trusts it while a test runs.
class TNetTest : public ::testing::Test {
protected:
  static kelvat::test::TTestCertificates& Certificates() {
    static kelvat::test::TTestCertificates certificates;
    return certificates;
  }
  void SetUp() override {
    ASSERT_TRUE(Certificates().Ok()) << Certificates().Error().toStdString();
    FSaved = NetSettings();
    NetSettings().CAFile = Certificates().CAFile();
  }
  void TearDown() override { NetSettings() = FSaved; }

private:
  TNetSettings FSaved;
};
