#!/usr/bin/env python3
"""The two SMS gateways for the SMS clients' tests, on 127.0.0.1 only.

Usage: sms_peer.py NAMESPACE [CERT KEY] - with a certificate, it speaks TLS. Prints its port,
then one JSON line per request, and serves until standard input closes.

POST /api/soap.html  the SOAP gateway: checks the Content-Type and that SOAPAction names
                     NAMESPACE/operation (a fault otherwise); prints {"soap": operation,
                     "action": ..., "fields": [[name, value], ...]}.
                     Auth: login "ivan" with password "пароль" succeeds. SendSMS to
                     "+380000000002" answers two strings, to "+380000000003" three, to "fault" a
                     fault. GetCreditBalance "12.50"; GetMessageStatus "Доставлено " + id.
POST /http/...       the form gateway: prints {"form": path, "content_type": ..., "fields": [...]}
                     and answers "ANSWER " + path.
"""
import http.server
import json
import sys
import urllib.parse
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

import http_serving

NAMESPACE = sys.argv[1]
SOAP = "http://schemas.xmlsoap.org/soap/envelope/"


def emit(obj):
    sys.stdout.write(json.dumps(obj, ensure_ascii=False) + "\n")
    sys.stdout.flush()


def envelope(inner):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>%s'
            '</soap:Body></soap:Envelope>' % (SOAP, inner)).encode("utf-8")


def fault(text):
    return envelope("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%s</faultstring>"
                    "</soap:Fault>" % escape(text))


def result(operation, strings, array):
    if array:
        inner = "".join("<ResultArray>%s</ResultArray>" % escape(s) for s in strings)
    else:
        inner = escape(strings)
    return envelope('<%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
                    % (operation, NAMESPACE, operation, inner, operation, operation))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body, content_type):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/api/soap.html":
            self.soap(body)
        elif self.path.startswith("/http/"):
            fields = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True)
            emit({"form": self.path, "content_type": self.headers.get("Content-Type", ""), "fields": fields})
            self.answer(200, ("ANSWER " + self.path).encode(), "text/plain")
        else:
            self.answer(404, b"", "text/plain")

    def soap(self, body):
        xml = "text/xml; charset=utf-8"
        call = ET.fromstring(body).find("{%s}Body" % SOAP)[0]
        operation = call.tag.split("}")[1] if call.tag.startswith("{" + NAMESPACE + "}") else "?" + call.tag
        fields = [[child.tag.split("}")[-1], child.text or ""] for child in call]
        action = self.headers.get("SOAPAction", "")
        emit({"soap": operation, "action": action, "fields": fields})
        if action != '"%s/%s"' % (NAMESPACE, operation) or self.headers.get("Content-Type") != xml:
            return self.answer(500, fault("wrong SOAPAction or Content-Type"), xml)
        values = dict(fields)
        if operation == "Auth":
            ok = values.get("login") == "ivan" and values.get("password") == "пароль"
            self.answer(200, result("Auth", "Вы успешно авторизировались" if ok else "Неверный логин или пароль", False), xml)
        elif operation == "SendSMS":
            destination = values.get("destination")
            if destination == "fault":
                return self.answer(500, fault("Server was unable to process request."), xml)
            strings = {"+380000000002": ["Сообщения успешно отправлены", "id-1"],
                       "+380000000003": ["Сообщения успешно отправлены", "id-1", "id-2"]}.get(destination, ["Нет номера"])
            self.answer(200, result("SendSMS", strings, True), xml)
        elif operation == "GetCreditBalance":
            self.answer(200, result(operation, "12.50", False), xml)
        elif operation == "GetMessageStatus":
            self.answer(200, result(operation, "Доставлено " + values.get("MessageId", ""), False), xml)
        else:
            self.answer(500, fault("unknown operation"), xml)


if __name__ == "__main__":
    http_serving.serve(Handler, *sys.argv[2:4])
