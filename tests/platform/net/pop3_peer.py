#!/usr/bin/env python3
"""POP3 peer for the mail client's tests, on 127.0.0.1 only.

Usage: pop3_peer.py CERT KEY USER PASSWORD [nostls|implicit]. Prints its port, then one JSON line per event
({"connect": n}, {"command": "...", "tls": bool} with a password shown as "PASS ***",
{"deleted": [...]} when a QUIT commits deletions), and serves until standard input closes.
It offers STLS (unless told not to, or told to speak TLS from the start) and refuses USER and PASS before the switch to TLS. Its mailbox holds:
  1  multipart/mixed: a Cyrillic subject, a quoted-printable UTF-8 text with a line that
     starts with a dot, and a base64 attachment "счёт.pdf" holding the bytes 0..255
  2  a single text/plain part in windows-1251, 8bit
"""
import json
import socket
import ssl
import sys
import threading
from email.message import EmailMessage
from email.policy import SMTP


def mailbox():
    first = EmailMessage(policy=SMTP)
    first["From"] = "Бухгалтерия <buh@kelvat.test>"
    first["To"] = "ivan@kelvat.test"
    first["Subject"] = "Счёт за март"
    first.set_content("Здравствуйте!\n.точка в начале строки\nКонец.\n", charset="utf-8", cte="quoted-printable")
    first.add_attachment(bytes(range(256)), maintype="application", subtype="pdf", filename="счёт.pdf")
    second = ("From: shop@kelvat.test\r\nTo: ivan@kelvat.test\r\nSubject: plain\r\n"
              "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=windows-1251\r\n"
              "Content-Transfer-Encoding: 8bit\r\n\r\n").encode() + "Привет\r\nвторая строка\r\n".encode("cp1251")
    return [first.as_bytes(), second]


MESSAGES = mailbox()
LOCK = threading.Lock()
CONNECTS = [0]
IMPLICIT = [False]


def emit(obj):
    with LOCK:
        sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
        sys.stdout.flush()


def serve(connection, context, user, password, offer_tls):
    deleted = set()
    tls = IMPLICIT[0]
    if tls:
        connection = context.wrap_socket(connection, server_side=True)
    stream = connection.makefile("rwb")

    def send(text):
        stream.write(text if isinstance(text, bytes) else text.encode())
        stream.flush()

    def multiline(data):
        for line in data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else data.split(b"\r\n"):
            send((b"." + line if line.startswith(b".") else line) + b"\r\n")
        send(b".\r\n")

    authorized = False
    given_user = None
    send("+OK kelvat-test POP3 ready\r\n")
    while True:
        raw = stream.readline()
        if not raw:
            return
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        words = line.split(" ")
        verb = words[0].upper()
        emit({"command": "PASS ***" if verb == "PASS" else line, "tls": tls})
        present = [i for i in range(1, len(MESSAGES) + 1) if i not in deleted]
        number = int(words[1]) if len(words) > 1 and words[1].isdigit() else 0
        if verb == "CAPA":
            send("+OK\r\nUSER\r\nTOP\r\n" + ("STLS\r\n" if offer_tls and not tls else "") + ".\r\n")
        elif verb == "STLS" and offer_tls and not tls:
            send("+OK begin TLS\r\n")
            connection = context.wrap_socket(connection, server_side=True)
            stream = connection.makefile("rwb")
            tls = True
        elif verb == "USER":
            if not tls:
                send("-ERR TLS first\r\n")
            else:
                given_user = " ".join(words[1:])
                send("+OK\r\n")
        elif verb == "PASS":
            if tls and given_user == user and " ".join(words[1:]) == password:
                authorized = True
                send("+OK logged in\r\n")
            else:
                send("-ERR wrong user or password\r\n")
        elif verb == "QUIT":
            if authorized and deleted:
                emit({"deleted": sorted(deleted)})
            send("+OK bye\r\n")
            return
        elif not authorized:
            send("-ERR log in first\r\n")
        elif verb == "NOOP":
            send("+OK\r\n")
        elif verb == "STAT":
            send("+OK %d %d\r\n" % (len(present), sum(len(MESSAGES[i - 1]) for i in present)))
        elif verb == "LIST" and number == 0:
            send("+OK\r\n" + "".join("%d %d\r\n" % (i, len(MESSAGES[i - 1])) for i in present) + ".\r\n")
        elif verb in ("LIST", "RETR", "TOP", "DELE") and number not in present:
            send("-ERR no such message\r\n")
        elif verb == "LIST":
            send("+OK %d %d\r\n" % (number, len(MESSAGES[number - 1])))
        elif verb == "RETR":
            send("+OK\r\n")
            multiline(MESSAGES[number - 1])
        elif verb == "TOP":
            send("+OK\r\n")
            multiline(MESSAGES[number - 1].split(b"\r\n\r\n")[0] + b"\r\n\r\n")
        elif verb == "DELE":
            deleted.add(number)
            send("+OK marked\r\n")
        else:
            send("-ERR unknown command\r\n")


def main():
    cert, key, user, password = sys.argv[1:5]
    offer_tls = sys.argv[5:] != ["nostls"]
    IMPLICIT[0] = sys.argv[5:] == ["implicit"]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print(listener.getsockname()[1], flush=True)

    def accept():
        while True:
            connection, _ = listener.accept()
            CONNECTS[0] += 1
            emit({"connect": CONNECTS[0]})
            threading.Thread(target=serve, args=(connection, context, user, password, offer_tls), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
