#!/usr/bin/python3
# The word-processor helper: runs one headless office program with a private profile and drives
# its text documents over UNO for the runtime's TWord. The runtime talks to it over standard input
# and output, one JSON object a line: a request {"id", "op", "args"} gets one answer {"id", "ok",
# "result"} or {"id", "ok": false, "error", "fatal"}. The first line the helper writes says whether
# the office program came up ({"ready": true, "officePid", "officeGroup"}). The office program runs
# in a process group of its own, which the helper ends when its input closes, on Quit, on SIGTERM
# and when the runtime dies, so no hidden office program is left holding documents.
#
# Positions count the characters of the document's text as ActiveDocumentText gives it: every
# paragraph ends with one CR, a line break inside a paragraph is one VT (11), a table gives its
# cells' texts with a TAB between cells and a CR after each row.
import argparse
import ctypes
import json
import os
import re
import secrets
import signal
import subprocess
import sys
import threading
import time

import uno
from com.sun.star.beans import PropertyValue

# Text and data files are read with their options given, so no filter asks anything.
TEXT_IMPORT = {".txt", ".csv"}
# Web pages open as the content of a new text document: the office program's own web view needs
# windows a headless office program cannot make, and it crashes making them.
WEB_PAGES = {".html", ".htm"}

# Save formats by extension: filter name, whether it only exports (the document keeps its own
# file), filter options.
SAVE_FORMATS = {
    ".docx": ("MS Word 2007 XML", False, None),
    ".doc": ("MS Word 97", False, None),
    ".odt": ("writer8", False, None),
    ".rtf": ("Rich Text Format", False, None),
    ".txt": ("Text (encoded)", False, "UTF8,CRLF"),
    ".html": ("HTML (StarWriter)", False, None),
    ".htm": ("HTML (StarWriter)", False, None),
    ".pdf": ("writer_pdf_Export", True, None),
}
DEFAULT_SAVE_FORMAT = SAVE_FORMATS[".docx"]

NEVER_EXECUTE = 0  # com.sun.star.document.MacroExecMode.NEVER_EXECUTE
NO_UPDATE = 0      # com.sun.star.document.UpdateDocMode.NO_UPDATE


class Failure(Exception):
    """An operation that cannot be done; the message goes to the script."""


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def file_url(path):
    return uno.systemPathToFileUrl(os.path.abspath(path))


def to_office_text(text):
    # Every kind of line end starts a paragraph, as the runtime's scripts expect; VT is a line
    # break inside the paragraph.
    return text.replace("\r\n", "\r").replace("\n", "\r").replace("\x0b", "\n")


def is_table(element):
    return element.supportsService("com.sun.star.text.TextTable")


def elements(xtext):
    en = xtext.createEnumeration()
    while en.hasMoreElements():
        yield en.nextElement()


def paragraph_text(paragraph):
    return paragraph.getString().replace("\n", "\x0b")


def table_rows(table):
    # Cells in reading order, grouped by the row their name gives ("B3" and "B3.1.2" are row 3).
    rows = {}
    for name in table.getCellNames():
        match = re.match(r"[A-Za-z]+(\d+)", name)
        row = int(match.group(1)) if match else 0
        rows.setdefault(row, []).append(table.getCellByName(name))
    return [rows[r] for r in sorted(rows)]


def cell_text(cell):
    return text_of(cell)[:-1]


def text_of(xtext):
    parts = []
    for element in elements(xtext):
        if is_table(element):
            for row in table_rows(element):
                parts.append("\t".join(cell_text(cell) for cell in row) + "\r")
        else:
            parts.append(paragraph_text(element) + "\r")
    return "".join(parts) or "\r"


def resolve(xtext, pos):
    """The text and a cursor at character position pos of it; past the end is the end."""
    for element in elements(xtext):
        if is_table(element):
            for row in table_rows(element):
                for cell in row:
                    length = len(cell_text(cell))
                    if pos <= length:
                        return resolve(cell, pos)
                    pos -= length + 1
        else:
            length = len(paragraph_text(element))
            if pos <= length:
                cursor = xtext.createTextCursorByRange(element.getStart())
                cursor.goRight(pos, False)
                return xtext, cursor
            pos -= length + 1
    cursor = xtext.createTextCursor()
    cursor.gotoEnd(False)
    return xtext, cursor


class Office:
    def __init__(self, soffice, profile):
        self.pipe = "kelvat-word-%d-%s" % (os.getpid(), secrets.token_hex(8))
        self.process = subprocess.Popen(
            [soffice, "--headless", "--invisible", "--nocrashreport", "--nodefault", "--nologo",
             "--nofirststartwizard", "--norestore", "--nolockcheck",
             "-env:UserInstallation=" + profile,
             "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.group = self.process.pid
        self.documents = []
        self.names = {}  # id of a document read into a new one: the name of the file it came from
        self.active = None
        self.visible = False
        self.detached = False
        self.ended = False
        self.desktop = None

    def connect(self, start_timeout):
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext(
            "com.sun.star.bridge.UnoUrlResolver", local)
        deadline = time.monotonic() + start_timeout
        while True:
            try:
                self.context = resolver.resolve(
                    "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % self.pipe)
                break
            except Exception:
                if self.process.poll() is not None:
                    raise Failure("The word processor ended while starting (exit code %d)"
                                  % self.process.returncode)
                if time.monotonic() > deadline:
                    raise Failure("The word processor did not start within %d seconds" % start_timeout)
                time.sleep(0.1)
        self.desktop = self.context.ServiceManager.createInstanceWithContext(
            "com.sun.star.frame.Desktop", self.context)

    def alive(self):
        return self.process.poll() is None

    def lost(self):
        """Whether the office program has gone: it ended, or it no longer answers on its bridge."""
        if not self.alive():
            return True
        try:
            self.desktop.getFrames().getCount()
            return False
        except Exception:
            try:
                self.process.wait(3)
            except Exception:
                pass
            return True

    def end(self, graceful=True):
        """Ends the office program and everything it started, unless it was left to the user.

        Told to end by a signal (the runtime died or gave up on us), nobody waits for a tidy
        close: the office's group is killed at once. Otherwise the office closes its documents
        and terminates, but a hung office cannot hold the ending up: its group is killed after a
        few seconds whatever it is doing."""
        # Nothing may break this off: a second signal would leave the office program running.
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        if self.detached:
            return
        # Run again, it only makes sure the group is gone.
        first = not self.ended
        self.ended = True
        if graceful and first and self.desktop is not None and self.alive():
            watchdog = threading.Timer(8, self.kill_group)
            watchdog.daemon = True
            watchdog.start()
            try:
                for document in list(self.documents):
                    self.close_document(document)
                self.desktop.terminate()
            except Exception:
                pass
            try:
                self.process.wait(10)
            except Exception:
                pass
            watchdog.cancel()
        self.kill_group()
        try:
            self.process.wait(5)
        except Exception:
            pass

    def kill_group(self):
        try:
            os.killpg(self.group, signal.SIGKILL)
        except OSError:
            pass

    # Documents -------------------------------------------------------------------------------

    def load(self, url, extra):
        props = [prop("Hidden", True), prop("MacroExecutionMode", NEVER_EXECUTE),
                 prop("UpdateDocMode", NO_UPDATE), prop("RepairPackage", False), prop("Silent", True)]
        props += extra
        document = self.desktop.loadComponentFromURL(url, "_blank", 0, tuple(props))
        if document is None:
            raise Failure("the file cannot be read")
        if not document.supportsService("com.sun.star.text.TextDocument"):
            self.close_document(document)
            raise Failure("not a text document")
        self.documents.append(document)
        self.active = document
        return document

    def text_filter(self, path, ansi):
        if os.path.splitext(path)[1].lower() not in TEXT_IMPORT:
            return []
        with open(path, "rb") as f:
            data = f.read()
        try:
            data.decode("utf-8")
            encoding = "UTF8"
        except UnicodeDecodeError:
            encoding = "MS_%s" % ansi
        return [prop("FilterName", "Text (encoded)"), prop("FilterOptions", encoding)]

    def existing(self, path, what):
        if not path or not os.path.isfile(path):
            raise Failure('%s "%s" does not exist' % (what, path))
        return path

    def open(self, args):
        path = self.existing(args["file"], "The file")
        extra = [prop("ReadOnly", bool(args.get("readOnly", False)))]
        try:
            if os.path.splitext(path)[1].lower() in WEB_PAGES:
                document = self.load("private:factory/swriter", [])
                xtext = document.getText()
                xtext.createTextCursor().insertDocumentFromURL(file_url(path), (prop("FilterName", "HTML (StarWriter)"),))
                # The new document's own empty paragraph stays behind the page's.
                end = xtext.createTextCursor()
                end.gotoEnd(False)
                if end.goLeft(1, True) and end.getString() in ("\n", "\r\n", "\r") and xtext.getString() != end.getString():
                    end.setString("")
                document.setModified(False)
                self.names[id(document)] = os.path.basename(path)
                return
            self.load(file_url(path), extra + self.text_filter(path, args.get("ansi", "1252")))
        except Failure as e:
            raise Failure('Cannot open "%s": %s' % (path, e))
        except Exception as e:
            raise Failure('Cannot open "%s": %s' % (path, message_of(e)))

    def add(self, args):
        self.load("private:factory/swriter", [])

    def add_template(self, args):
        path = self.existing(args["file"], "The template")
        try:
            self.load(file_url(path), [prop("AsTemplate", True)])
        except Exception as e:
            raise Failure('Cannot open the template "%s": %s' % (path, message_of(e)))

    def prune(self):
        # A document the office program closed on its own is no longer in the collection.
        kept = []
        for document in self.documents:
            try:
                document.getURL()
                kept.append(document)
            except Exception:
                pass
        self.documents = kept
        ids = {id(document) for document in kept}
        self.names = {k: v for k, v in self.names.items() if k in ids}
        if self.active not in kept:
            self.active = kept[-1] if kept else None

    def item(self, index):
        self.prune()
        if not isinstance(index, int) or index < 1 or index > len(self.documents):
            raise Failure("The document %s does not exist (%d documents are open)"
                          % (index, len(self.documents)))
        return self.documents[index - 1]

    def document(self):
        self.prune()
        if self.active is None:
            raise Failure("No document is open")
        return self.active

    def count(self, args):
        self.prune()
        return len(self.documents)

    def name(self, args):
        document = self.item(args["index"])
        if document.hasLocation():
            return os.path.basename(uno.fileUrlToSystemPath(document.getURL()))
        return self.names.get(id(document), document.getTitle())

    def activate(self, args):
        self.active = self.item(args["index"])

    def text(self, args):
        return text_of(self.document().getText())

    # Editing ---------------------------------------------------------------------------------

    def insert(self, args):
        pos = args["pos"]
        if pos < 0:
            raise Failure("The position %d is outside the document" % pos)
        xtext, cursor = resolve(self.document().getText(), pos)
        xtext.insertString(cursor, to_office_text(args["text"]), False)

    def append(self, args):
        xtext = self.document().getText()
        cursor = xtext.createTextCursor()
        cursor.gotoEnd(False)
        xtext.insertString(cursor, to_office_text(args["text"]), False)

    def insert_file(self, args):
        document = self.document()
        path = self.existing(args["file"], "The file")
        view = document.getCurrentController().getViewCursor()
        cursor = view.getText().createTextCursorByRange(view.getStart())
        try:
            cursor.insertDocumentFromURL(file_url(path), tuple(self.text_filter(path, args.get("ansi", "1252"))))
        except Exception as e:
            raise Failure('Cannot insert "%s": %s' % (path, message_of(e)))

    def replace(self, args):
        document = self.document()
        find = args["find"]
        if not find:
            return False
        descriptor = document.createReplaceDescriptor()
        # Every option is set here, so nothing is left from an earlier search: the whole document,
        # forward, letter case ignored, the text taken literally, no formats.
        info = descriptor.getPropertySetInfo()
        for name in ("SearchCaseSensitive", "SearchWords", "SearchRegularExpression", "SearchWildcard",
                     "SearchBackwards", "SearchSimilarity", "SearchStyles"):
            if info.hasPropertyByName(name):
                descriptor.setPropertyValue(name, False)
        descriptor.setSearchAttributes(())
        descriptor.setReplaceAttributes(())
        descriptor.SearchString = find
        descriptor.ReplaceString = args["replace"]
        if args.get("all", True):
            return document.replaceAll(descriptor) > 0
        found = document.findFirst(descriptor)
        if found is None:
            return False
        found.setString(args["replace"])
        return True

    # Files -----------------------------------------------------------------------------------

    def save_as(self, args):
        document = self.document()
        path = os.path.abspath(args["file"])
        if not os.path.isdir(os.path.dirname(path)):
            raise Failure('Cannot save "%s": the folder does not exist' % path)
        name, export_only, options = SAVE_FORMATS.get(os.path.splitext(path)[1].lower(), DEFAULT_SAVE_FORMAT)
        props = [prop("FilterName", name), prop("Overwrite", True)]
        if options:
            props.append(prop("FilterOptions", options))
        try:
            if export_only:
                document.storeToURL(file_url(path), tuple(props))
            else:
                document.storeAsURL(file_url(path), tuple(props))
        except Exception as e:
            raise Failure('Cannot save "%s": %s' % (path, message_of(e)))

    def close_document(self, document):
        try:
            document.close(True)
        except Exception:
            try:
                document.dispose()
            except Exception:
                pass
        if document in self.documents:
            self.documents.remove(document)
        self.names.pop(id(document), None)
        if self.active is document:
            self.active = self.documents[-1] if self.documents else None

    def close(self, args):
        # Changes not saved are dropped: a question to save them would wait for no one.
        self.close_document(self.document())

    def quit(self, args):
        self.end()

    def detach(self, args):
        # A visible office program belongs to the user now; the helper ends without it.
        self.detached = self.visible

    def get_visible(self, args):
        return self.visible

    def set_visible(self, args):
        # A headless office program has no window to show, so it stays hidden.
        self.visible = False
        return self.visible


OPS = {
    "open": Office.open, "add": Office.add, "addTemplate": Office.add_template, "count": Office.count,
    "name": Office.name, "activate": Office.activate, "text": Office.text, "insert": Office.insert,
    "append": Office.append, "insertFile": Office.insert_file, "replace": Office.replace,
    "saveAs": Office.save_as, "close": Office.close, "quit": Office.quit,
    "detach": Office.detach, "visible": Office.get_visible, "setVisible": Office.set_visible,
}


def message_of(error):
    message = getattr(error, "Message", None) or str(error)
    return message.strip() or type(error).__name__


def end_with_parent():
    # The runtime may die without closing our input; the kernel then sends SIGTERM.
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except Exception:
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--soffice", default="soffice")
    parser.add_argument("--profile", required=True)
    parser.add_argument("--start-timeout", type=int, default=60)
    options = parser.parse_args()

    out = sys.stdout
    sys.stdout = sys.stderr  # nothing but answers goes to the runtime

    def send(message):
        out.write(json.dumps(message) + "\n")
        out.flush()

    signalled = []
    ending = []

    def stop(signum, frame):
        # A signal ends the helper, but never breaks off its ending: the office would stay.
        signalled.append(signum)
        if not ending:
            raise SystemExit(1)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    end_with_parent()
    if os.getppid() == 1:
        return 1

    office = None
    try:
        try:
            office = Office(options.soffice, options.profile)
            office.connect(options.start_timeout)
        except Exception as e:
            send({"ready": False, "error": message_of(e)})
            return 1
        send({"ready": True, "officePid": office.process.pid, "officeGroup": office.group})
        for line in sys.stdin:
            line = line.strip()
            if not line:
                continue
            try:
                request = json.loads(line)
                op = OPS[request["op"]]
                args = request.get("args") or {}
            except Exception:
                send({"id": None, "ok": False, "error": "Bad request: " + line[:200], "fatal": False})
                continue
            ident = request.get("id")
            answer = None
            try:
                if not office.lost():
                    answer = {"id": ident, "ok": True, "result": op(office, args)}
            except Failure as e:
                answer = {"id": ident, "ok": False, "error": str(e), "fatal": False}
            except Exception as e:
                if not office.lost():
                    answer = {"id": ident, "ok": False, "error": message_of(e), "fatal": False}
            if answer is None or (request["op"] != "quit" and office.lost()):
                send({"id": ident, "ok": False, "fatal": True, "error": "The word processor stopped unexpectedly"})
                return 1
            send(answer)
            if request["op"] == "quit":
                return 0
        return 0
    finally:
        # A signal arriving before the ending is marked breaks off this block; it then runs again,
        # without a tidy close, and no later signal can break it.
        while True:
            try:
                ending.append(True)
                if office is not None:
                    office.end(graceful=not signalled)
                break
            except SystemExit:
                continue


if __name__ == "__main__":
    sys.exit(main())
