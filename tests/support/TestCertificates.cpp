// The test CA and its server certificates, made with the openssl command.
#include "TestCertificates.h"

#include <QProcess>

namespace kelvat::test {

// Makes a test authority and two server certificates by running openssl inside the object's
// temporary folder, which is why plain file names are enough. The constructor creates the
// authority first, then a key and a request for each server, and has the authority sign the
// request. The first command that fails leaves its text in FError and ends the constructor, so
// Ok() turns false.
bool TTestCertificates::Run(const QStringList& arguments) {
  QProcess openssl;
  openssl.setWorkingDirectory(FFolder.path());
  openssl.start(QStringLiteral("openssl"), arguments);
  // This also covers an openssl that cannot be started. FError then still holds the command line,
  // so it is not empty even without any error output.
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
    FError = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
             QString::fromUtf8(openssl.readAllStandardError());
    return false;
  }
  return true;
}

TTestCertificates::TTestCertificates() {
  // -nodes leaves the private keys unencrypted, so openssl does not ask for a passphrase.
  const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
  if (!Run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
           QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                       QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Kelvat Test CA"), QStringLiteral("-addext"),
                       QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                       QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
    return;
  struct TServer {
    const char* name;
    const char* names;
  };
  // Both certificates come from the same authority, so with "wronghost" the chain verifies and the
  // host name is what fails to match.
  for (const TServer& server : {TServer{"good", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                                TServer{"wronghost", "subjectAltName=DNS:wrong-host.invalid"}}) {
    const QString name = QString::fromLatin1(server.name);
    if (!Run(QStringList{QStringLiteral("req")} + ecKey +
             QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                         name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                         QStringLiteral("-addext"), QString::fromLatin1(server.names)}) ||
        !Run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
              QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
              QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-copy_extensions"),
              QStringLiteral("copy")}))
      return;
  }
}

}  // namespace kelvat::test
