// A certificate authority made for one test run with openssl, and server certificates it signs:
// "good" names 127.0.0.1 and localhost, "wronghost" names only a host the tests never use. The
// files live in a private temporary folder that goes with the object.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kelvat::test {

class TTestCertificates {
public:
  TTestCertificates();
  // False (with Error()) when openssl could not make them.
  bool Ok() const { return FError.isEmpty(); }
  QString Error() const { return FError; }
  QString CAFile() const { return File(QStringLiteral("ca.pem")); }
  // NAME.pem and NAME.key for "good" or "wronghost".
  QString CertFile(const QString& name) const { return File(name + QStringLiteral(".pem")); }
  QString KeyFile(const QString& name) const { return File(name + QStringLiteral(".key")); }

private:
  QString File(const QString& name) const { return FFolder.filePath(name); }
  bool Run(const QStringList& arguments);
  QTemporaryDir FFolder;
  QString FError;
};

}  // namespace kelvat::test
