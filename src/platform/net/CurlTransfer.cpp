// The shared libcurl set-up of every transfer.
#include "platform/net/CurlTransfer.h"

#include "platform/net/NetSettings.h"

#include <QUrl>
#include "platform/net/CurlLibrary.h"

namespace {

void GlobalInit() {
  // The static's initializer runs once even when several threads make their first transfer
  // together.
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<TCurlTransfer*>(user);
  const size_t length = size * count;
  // Returning less than the length offered makes libcurl abort the transfer with a write error.
  if (transfer->OnData) return transfer->OnData(data, length) ? length : 0;
  transfer->Body.append(data, qsizetype(length));
  return length;
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<TCurlTransfer*>(user);
  const size_t length = size * count;
  // libcurl hands over one header line per call, status lines included; the blank line that ends a
  // response's headers becomes an empty entry here.
  transfer->HeaderLines.append(QByteArray(data, qsizetype(length)).trimmed());
  return length;
}

}  // namespace

QByteArray ServerUrl(const char* scheme, const QString& host, int port) {
  const QByteArray name = host.contains(QLatin1Char(':')) ? "[" + host.toLatin1() + "]" : QUrl::toAce(host);
  return QByteArray(scheme) + "://" + name + ":" + QByteArray::number(port);
}

TCurlStringList::~TCurlStringList() { curl_slist_free_all(FList); }

void TCurlStringList::Add(const QByteArray& line) { FList = curl_slist_append(FList, line.constData()); }

TCurlTransfer::TCurlTransfer() {
  GlobalInit();
  FCurl = curl_easy_init();
  // The destructor does not run after this throw, but there is no handle to free yet.
  if (!FCurl) throw ENetError(QStringLiteral("The internet library could not be started."));
}

TCurlTransfer::~TCurlTransfer() { curl_easy_cleanup(FCurl); }

void TCurlTransfer::Reset(int connectTimeoutMs, int readTimeoutMs, bool clearOptions) {
  if (clearOptions) curl_easy_reset(FCurl);
  Body.clear();
  HeaderLines.clear();
  // A caller that wants the body streamed must set OnData after Reset, not before.
  OnData = nullptr;
  FErrorBuffer[0] = 0;
  // libcurl keeps this pointer, and the one to the object below, so the object must stay where it
  // is while the handle lives; copying is deleted for that.
  curl_easy_setopt(FCurl, CURLOPT_ERRORBUFFER, FErrorBuffer);
  // Keeps libcurl from using signals for time-outs, which is unsafe in a program with several
  // threads.
  curl_easy_setopt(FCurl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(FCurl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(FCurl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(FCurl, CURLOPT_HEADERFUNCTION, &WriteHeader);
  curl_easy_setopt(FCurl, CURLOPT_HEADERDATA, this);
  // The runtime talks to the addresses it is given, never through a proxy the environment names.
  curl_easy_setopt(FCurl, CURLOPT_PROXY, "");
  // This is the lowest version accepted; newer ones may still be negotiated.
  curl_easy_setopt(FCurl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(FCurl, CURLOPT_SSL_VERIFYHOST, 2L);
  // libcurl copies the name, so a temporary will do. Set each time, so that a handle kept from
  // before a change of the setting follows it.
  const QByteArray caFile = NetSettings().CAFile.toLocal8Bit();
  // The default built into libcurl, set explicitly so that a kept handle drops an earlier file
  // once the setting is empty.
  const char* systemStore = curl_version_info(CURLVERSION_NOW)->cainfo;
  curl_easy_setopt(FCurl, CURLOPT_CAINFO, caFile.isEmpty() ? systemStore : caFile.constData());
  curl_easy_setopt(FCurl, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
  // libcurl counts stalls in whole seconds: a read time-out below one second waits one.
  curl_easy_setopt(FCurl, CURLOPT_LOW_SPEED_LIMIT, readTimeoutMs > 0 ? 1L : 0L);
  // Rounded up: 250 ms wait 1 second, 1500 ms wait 2. Zero or less turns the stall check off.
  curl_easy_setopt(FCurl, CURLOPT_LOW_SPEED_TIME, readTimeoutMs > 0 ? long((readTimeoutMs + 999) / 1000) : 0L);
}

bool TCurlTransfer::TryPerform(QString& error) {
  // Emptied so that a failure without a text of its own does not repeat the last one's.
  FErrorBuffer[0] = 0;
  const CURLcode code = curl_easy_perform(FCurl);
  if (code == CURLE_OK) return true;
  const QString detail = QString::fromUtf8(FErrorBuffer).trimmed();
  // Connect time-outs share this code, so the text tells a stalled read from them.
  if (code == CURLE_OPERATION_TIMEDOUT && detail.startsWith(QLatin1String("Operation too slow")))
    error = QStringLiteral("Read timed out.");
  else if (!detail.isEmpty()) error = detail;
  else error = QString::fromUtf8(curl_easy_strerror(code));
  return false;
}

void TCurlTransfer::Perform() {
  QString error;
  if (!TryPerform(error)) throw ENetError(error);
}

long TCurlTransfer::ResponseCode() const {
  long code = 0;
  curl_easy_getinfo(FCurl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}
