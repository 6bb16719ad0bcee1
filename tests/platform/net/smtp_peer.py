#!/usr/bin/env python3
"""SMTP peers for the mail tests, on 127.0.0.1 only. Each prints its port, then one JSON line
per event, and serves until standard input closes.

  smtp_peer.py starttls CERT KEY USER PASSWORD
      aiosmtpd requiring STARTTLS, and AUTH after it with that user and password. Each mail
      received is printed as {"mail": {...}} with its envelope, decoded subject, raw subject
      header, text, the text's charset and transfer encoding, and attachments (name, base64).
  smtp_peer.py plain
      a server that offers AUTH but no STARTTLS; every command line it gets is printed as
      {"command": "..."}.
"""
import asyncio
import base64
import email
import email.policy
import json
import socket
import ssl
import sys
import threading


def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


def describe(envelope):
    message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
    text = None
    attachments = []
    for part in message.walk():
        if part.is_multipart():
            continue
        if part.get_filename():
            attachments.append({"name": part.get_filename(),
                                "data": base64.b64encode(part.get_payload(decode=True)).decode()})
        elif text is None:
            text = {"body": part.get_content(), "charset": part.get_content_charset(),
                    "encoding": part.get("Content-Transfer-Encoding", "")}
    raw = email.message_from_bytes(envelope.original_content, policy=email.policy.compat32)
    return {"from": envelope.mail_from, "to": envelope.rcpt_tos, "subject": str(message["subject"]),
            "raw_subject": raw["Subject"], "header_from": str(message["from"]),
            "header_to": str(message["to"]), "text": text, "attachments": attachments,
            "ascii_headers": all(ord(c) < 128 for c in envelope.original_content.split(b"\r\n\r\n")[0].decode("latin-1"))}


def starttls(cert, key, user, password):
    from aiosmtpd.smtp import SMTP, AuthResult

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            login = session.auth_data
            emit({"mail": describe(envelope), "login": login.decode() if isinstance(login, bytes) else str(login)})
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(Handler(), tls_context=context, require_starttls=True, auth_required=True,
                    auth_require_tls=True, authenticator=authenticator, hostname="kelvat-test")

    server = loop.run_until_complete(loop.create_server(factory, "127.0.0.1", 0))
    print(server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), loop.call_soon_threadsafe(loop.stop)), daemon=True).start()
    loop.run_forever()


def plain():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print(listener.getsockname()[1], flush=True)

    def serve(connection):
        stream = connection.makefile("rwb")
        stream.write(b"220 kelvat-test ESMTP\r\n")
        stream.flush()
        for line in stream:
            command = line.decode("latin-1").rstrip("\r\n")
            emit({"command": command})
            verb = command.split(" ")[0].upper()
            if verb in ("EHLO", "HELO"):
                stream.write(b"250-kelvat-test\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n")
            elif verb == "QUIT":
                stream.write(b"221 bye\r\n")
                stream.flush()
                break
            else:
                stream.write(b"250 OK\r\n")
            stream.flush()
        connection.close()

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    if sys.argv[1] == "starttls":
        starttls(*sys.argv[2:6])
    else:
        plain()
