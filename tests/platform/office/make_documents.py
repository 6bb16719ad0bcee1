# Makes the documents the word-processor tests open, in the folder given: letter.docx (python3-docx),
# note.odt (a minimal OpenDocument text, zipped here), insert.txt (UTF-8) and ansi.txt (Windows-1251).
import sys
import zipfile

import docx

folder = sys.argv[1]

letter = docx.Document()
for text in ("Dear NAME,", "Your order NUMBER is ready.", "Thank you, NAME."):
    letter.add_paragraph(text)
letter.save(folder + "/letter.docx")

CONTENT = """<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:text><text:p>Note for NAME</text:p><text:p>Second line</text:p></office:text></office:body>
</office:document-content>
"""
MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
"""
with zipfile.ZipFile(folder + "/note.odt", "w") as odt:
    odt.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text")
    odt.writestr("META-INF/manifest.xml", MANIFEST, zipfile.ZIP_DEFLATED)
    odt.writestr("content.xml", CONTENT, zipfile.ZIP_DEFLATED)

with open(folder + "/insert.txt", "w", encoding="utf-8") as f:
    f.write("Inserted line one\nInserted line two\n")
with open(folder + "/ansi.txt", "wb") as f:
    f.write("Привет, мир\n".encode("cp1251"))
