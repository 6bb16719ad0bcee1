// TCurlTransfer: one libcurl easy handle with the options every transfer of the runtime shares:
// no proxy taken from the environment, TLS 1.2 or later with the peer's certificate and host
// name always checked against the trusted CAs of TNetSettings, a connect time-out and a read
// time-out (a transfer that receives nothing for that long gives up). Perform raises ENetError
// (or the class the caller names) with libcurl's explanation when a transfer fails.
#pragma once

#include "platform/net/NetErrors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

typedef void CURL;
struct curl_slist;

// A list of texts that libcurl takes (request headers, mail recipients), freed with the object.
class TCurlStringList {
public:
  TCurlStringList() = default;
  ~TCurlStringList();
  TCurlStringList(const TCurlStringList&) = delete;
  TCurlStringList& operator=(const TCurlStringList&) = delete;
  void Add(const QByteArray& line);
  curl_slist* List() const { return FList; }

private:
  curl_slist* FList = nullptr;
};

// scheme://host:port for libcurl: an IPv6 address in brackets, a name outside ASCII in its
// ASCII form.
QByteArray ServerUrl(const char* scheme, const QString& host, int port);

class TCurlTransfer {
public:
  TCurlTransfer();
  ~TCurlTransfer();
  TCurlTransfer(const TCurlTransfer&) = delete;
  TCurlTransfer& operator=(const TCurlTransfer&) = delete;

  CURL* Handle() const { return FCurl; }
  // Sets the shared options for the next transfer. clearOptions first clears those of the last
  // one; a handle that keeps cookies is never cleared (libcurl then loses track of its cookie
  // list) and sets every option of its own anew instead. What the handle learnt (cookies, live
  // connections) is kept either way.
  void Reset(int connectTimeoutMs, int readTimeoutMs, bool clearOptions = true);

  // The body received and the header lines of every response, set by Reset to be collected.
  QByteArray Body;
  QList<QByteArray> HeaderLines;
  // Where the body goes instead of Body; false stops the transfer.
  std::function<bool(const char* data, size_t size)> OnData;

  // Runs the transfer; false with libcurl's explanation in error when it failed.
  bool TryPerform(QString& error);
  // The same, raising ENetError on a failure.
  void Perform();
  // The last response's status code (0 before any answer).
  long ResponseCode() const;

private:
  CURL* FCurl = nullptr;
  char FErrorBuffer[256 + 1] = {};
};
