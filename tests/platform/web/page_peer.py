#!/usr/bin/env python3
"""HTTP peer for the web browser's tests, on 127.0.0.1 only. Prints its port, then serves until
standard input closes:
  /form    a form with every kind of field, links, a table and a list; its Report button writes
           the fields' states into the element with id "report"
  /next    the page the Next link leads to
  /agent   the User-Agent line the request came with
  /hover   one link over the whole page
"""
import html
import http.server
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
import http_serving  # noqa: E402

FORM = """<!DOCTYPE html>
<html><head><title>Form page</title><meta charset="utf-8"></head>
<body>
<form>
  <input type="checkbox" id="agree">
  <input type="radio" name="size" id="small" value="s">
  <input type="text" id="city" value="">
  <input type="text" name="user" value="">
  <input type="text" name="user" id="second" value="">
  <select id="colour"><option value="red">Red</option><option value="green">Green</option></select>
  <textarea id="notes"></textarea>
</form>
<div id="box">a box</div>
<a href="/next">Next page</a>
<a href="/next">Next</a>
<table><tr><td>a</td><td></td><td>b</td></tr></table>
<ul><li>one</li><li>two<br>lines</li></ul>
<button type="button" onclick="report()">Report</button>
<p id="report"></p>
<script>
function report() {
  var f = function (id) { return document.getElementById(id); };
  f('report').textContent = [f('agree').checked, f('small').checked, f('city').value,
    document.getElementsByName('user')[0].value, f('second').value, f('colour').value,
    f('notes').value].join('|');
}
</script>
</body></html>
"""

NEXT = """<!DOCTYPE html><html><head><title>Next page</title></head><body><p>arrived</p></body></html>"""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, body):
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        if self.path == "/form":
            self.answer(FORM)
        elif self.path == "/next":
            self.answer(NEXT)
        elif self.path == "/hover":
            self.answer('<!DOCTYPE html><html><body style="margin:0">'
                        '<a href="/next" style="display:block;height:100vh">all over</a></body></html>')
        elif self.path == "/agent":
            agent = html.escape(self.headers.get("User-Agent", ""))
            self.answer("<!DOCTYPE html><html><body><pre>%s</pre></body></html>" % agent)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


http_serving.serve(Handler)
