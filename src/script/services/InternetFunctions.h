// The script's internet functions: HTTP requests on the run's shared client, URL encoding,
// opening an address with the desktop, and sending one e-mail. A failure that the function does
// not hand to the script is shown in the "Error" box; none of them asks the user anything.
#pragma once

#include <QString>

class TIdHTTP;
class TStringList;

// The body of a GET as text; '' after a failure, which is shown in the "Error" box, or raised to
// the script when enableException is set.
QString HTTPGet(TIdHTTP& http, const QString& url, bool enableException = false);
// A GET into saveToFile, replacing it; True when the file was written. A failed request is shown
// or raised as HTTPGet does it and leaves the file alone; a failed write raises EFCreateError.
bool HTTPGetFile(TIdHTTP& http, const QString& url, const QString& saveToFile, bool enableException = false);
// A POST of the lines of source (name=value each) as a form; the body as text, or '' after a
// failure, which is shown in the "Error" box.
QString HTTPPost(TIdHTTP& http, const QString& url, const TStringList& source);
// The text in the ANSI code page, URL-encoded: letters, digits and * @ . _ - $ ! ' ( ) stay,
// a blank becomes "+", every other byte "%XX".
QString HTTPEncode(const QString& text);
// Opens an http, https or mailto address with the desktop; any other address opens nothing.
// True when the desktop took it.
bool OpenURL(const QString& url);

// Sends one e-mail over SMTP with STARTTLS required; fileName lists attachment files, one per
// line. False after any failure, whose message is shown in the "Error" box: a server without
// STARTTLS, a refused login, a header field holding a line break, a file that cannot be attached.
bool SendMail(const QString& host, const QString& userName, const QString& password, int port,
              const QString& fromAddress, const QString& recipient, const QString& subject, const QString& msg,
              const QString& fileName = QString());
