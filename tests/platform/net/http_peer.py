#!/usr/bin/env python3
"""HTTP(S) peer for the HTTP client's tests, on 127.0.0.1 only.

Usage: http_peer.py [CERT KEY]  - with a certificate, it speaks TLS. Prints its port, then serves
until standard input closes. Each request is answered by its path:
  /hello           200, Cyrillic text in UTF-8 (charset named)
  /cp1251          200, the same text in windows-1251 (charset named)
  /redirect        302 to /hello;   /redirect-ftp  302 to an ftp:// address
  /missing         404
  /slow            answers after 3 s
  /set-cookie      sets a cookie;   /show-cookie   answers the Cookie header it got
  /headers         answers the Accept, Accept-Charset and User-Agent lines it got
  /bytes           the bytes 0..255
  POST /echo       answers the Content-Type line and the body it got
"""
import http.server
import sys
import time

import http_serving

HELLO = "Привет, мир"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, content_type="text/plain; charset=utf-8", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path == "/hello":
            self.answer(200, HELLO.encode("utf-8"))
        elif path == "/cp1251":
            self.answer(200, HELLO.encode("cp1251"), "text/html; charset=windows-1251")
        elif path == "/redirect":
            self.answer(302, b"", extra=[("Location", "/hello")])
        elif path == "/redirect-ftp":
            self.answer(302, b"", extra=[("Location", "ftp://127.0.0.1:1/file")])
        elif path == "/slow":
            time.sleep(3)
            self.answer(200, b"late")
        elif path == "/set-cookie":
            self.answer(200, b"set", extra=[("Set-Cookie", "session=abc123; Path=/")])
        elif path == "/show-cookie":
            self.answer(200, self.headers.get("Cookie", "").encode())
        elif path == "/headers":
            lines = ["%s: %s" % (n, self.headers.get(n, "")) for n in ("Accept", "Accept-Charset", "User-Agent")]
            self.answer(200, "\n".join(lines).encode())
        elif path == "/bytes":
            self.answer(200, bytes(range(256)), "application/octet-stream")
        else:
            self.answer(404, b"no such page")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/echo":
            self.answer(200, self.headers.get("Content-Type", "").encode() + b"\n" + body)
        else:
            self.answer(404, b"no such page")


if __name__ == "__main__":
    http_serving.serve(Handler, *sys.argv[1:3])
