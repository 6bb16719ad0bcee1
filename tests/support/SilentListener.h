// A TCP listener on 127.0.0.1 that completes the handshake and never says a word, as a hung
// server does: connects succeed at the kernel and then wait for a greeting that never comes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvat::test {

class TSilentListener {
public:
  TSilentListener() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(FSocket, 4) == 0 &&
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      FPort = ntohs(address.sin_port);
  }
  ~TSilentListener() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TSilentListener(const TSilentListener&) = delete;
  TSilentListener& operator=(const TSilentListener&) = delete;

  // The port it listens on; 0 when it could not be set up.
  int Port() const { return FPort; }

private:
  int FSocket = -1;
  int FPort = 0;
};

}  // namespace kelvat::test
