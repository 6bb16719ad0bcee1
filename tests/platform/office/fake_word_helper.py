# A stand-in for the word-processor helper that speaks its pipe protocol without an office
# program: it logs every request line to --log, answers from a small canned document, and misbehaves
# on request (--mode die/hang/fatal on the op named by --on, nostart, mute, ignore-eof). A "sleep" in a
# session of its own plays the office program, so tests can see that it is ended.
import argparse
import json
import subprocess
import sys
import time

parser = argparse.ArgumentParser()
parser.add_argument("--log", required=True)
parser.add_argument("--mode", default="answer")
parser.add_argument("--on", default="")
options = parser.parse_args()


def log(text):
    with open(options.log, "a") as f:
        f.write(text + "\n")


def send(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


if options.mode == "mute":
    time.sleep(600)
if options.mode == "nostart":
    send({"ready": False, "error": "no office here"})
    sys.exit(1)

office = subprocess.Popen(["sleep", "600"], start_new_session=True)
log("start")
send({"ready": True, "officePid": office.pid, "officeGroup": office.pid})

TEXT = "First\rSecond\r"
for line in sys.stdin:
    log(line.strip())
    request = json.loads(line)
    op, args = request["op"], request["args"]
    if op == options.on:
        if options.mode == "die":
            sys.exit(3)  # the office program is left behind, as by a helper that crashed
        if options.mode == "hang":
            time.sleep(600)
        if options.mode == "fatal":
            office.kill()
            send({"id": request["id"], "ok": False, "fatal": True, "error": "The office program crashed"})
            sys.exit(1)
    results = {"count": 2, "text": TEXT, "visible": False, "setVisible": False}
    if op == "name":
        result = "Doc%d.docx" % args["index"]
    elif op == "replace":
        result = args["find"] in TEXT
    else:
        result = results.get(op)
    if op == "open" and "missing" in args["file"]:
        send({"id": request["id"], "ok": False, "fatal": False, "error": 'Cannot open "%s"' % args["file"]})
        continue
    send({"id": request["id"], "ok": True, "result": result})
    if op == "quit":
        break

log("eof")
if options.mode == "ignore-eof":
    time.sleep(600)
office.kill()
