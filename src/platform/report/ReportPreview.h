// The preview: a modal window over the prepared pages with the buttons the report's preview
// options switch on (print, export, zoom, find, page navigation, edit).
#pragma once

class TfrxReport;

void ShowReportPreview(TfrxReport& report);
