// The workbook writer, opened at the first workbook written; include it instead of <xlsxwriter.h>.
#pragma once

#include <xlsxwriter.h>

#include "platform/rtl/DelayLoad.h"

// Routes the workbook library's functions through one shared TDelayLoadedLibrary, so callers write
// ordinary C calls while the library is reached at run time. The real header comes first and
// supplies the types and declarations; the macros that follow then take over the listed names
// wherever one is followed by an argument list. Each macro passes XlsxWriterLibrary() and the
// function's own name to KELVAT_DELAYED and applies the result to the caller's arguments. A
// function without a macro here is called directly, under its plain declared name, so a newly used
// function needs its own line below.
TDelayLoadedLibrary& XlsxWriterLibrary();

// The macros must stay below the include, or they would rewrite the library's own declarations.
// Only a name followed by a parenthesis is replaced: taking a function's address skips the macro
// and names the library symbol itself. Inside the body the name stands without parentheses, so it
// is not expanded again.
#define format_set_align(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_align)(__VA_ARGS__)
#define format_set_bg_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_bg_color)(__VA_ARGS__)
#define format_set_bold(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_bold)(__VA_ARGS__)
#define format_set_border(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_border)(__VA_ARGS__)
#define format_set_bottom(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_bottom)(__VA_ARGS__)
#define format_set_bottom_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_bottom_color)(__VA_ARGS__)
#define format_set_font_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_font_color)(__VA_ARGS__)
#define format_set_font_name(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_font_name)(__VA_ARGS__)
#define format_set_font_size(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_font_size)(__VA_ARGS__)
#define format_set_font_strikeout(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_font_strikeout)(__VA_ARGS__)
#define format_set_italic(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_italic)(__VA_ARGS__)
#define format_set_left(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_left)(__VA_ARGS__)
#define format_set_left_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_left_color)(__VA_ARGS__)
#define format_set_num_format(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_num_format)(__VA_ARGS__)
#define format_set_pattern(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_pattern)(__VA_ARGS__)
#define format_set_right(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_right)(__VA_ARGS__)
#define format_set_right_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_right_color)(__VA_ARGS__)
#define format_set_shrink(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_shrink)(__VA_ARGS__)
#define format_set_text_wrap(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_text_wrap)(__VA_ARGS__)
#define format_set_top(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_top)(__VA_ARGS__)
#define format_set_top_color(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_top_color)(__VA_ARGS__)
#define format_set_underline(...) KELVAT_DELAYED(XlsxWriterLibrary(), format_set_underline)(__VA_ARGS__)
#define lxw_strerror(...) KELVAT_DELAYED(XlsxWriterLibrary(), lxw_strerror)(__VA_ARGS__)
#define workbook_add_format(...) KELVAT_DELAYED(XlsxWriterLibrary(), workbook_add_format)(__VA_ARGS__)
#define workbook_add_worksheet(...) KELVAT_DELAYED(XlsxWriterLibrary(), workbook_add_worksheet)(__VA_ARGS__)
// Closing writes the file and frees the workbook together with its worksheets and formats, so none
// of those pointers may be used after it, even when it returns an error.
#define workbook_close(...) KELVAT_DELAYED(XlsxWriterLibrary(), workbook_close)(__VA_ARGS__)
#define workbook_new_opt(...) KELVAT_DELAYED(XlsxWriterLibrary(), workbook_new_opt)(__VA_ARGS__)
#define worksheet_insert_image_buffer_opt(...) \
  KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_insert_image_buffer_opt)(__VA_ARGS__)
#define worksheet_merge_range(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_merge_range)(__VA_ARGS__)
#define worksheet_set_column_pixels(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_set_column_pixels)(__VA_ARGS__)
// The array of row breaks has to end with 0, which is how the library finds its length.
#define worksheet_set_h_pagebreaks(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_set_h_pagebreaks)(__VA_ARGS__)
#define worksheet_set_row_pixels(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_set_row_pixels)(__VA_ARGS__)
#define worksheet_set_selection(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_set_selection)(__VA_ARGS__)
// A blank cell exists only to carry a format; without one the library ignores the call.
#define worksheet_write_blank(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_write_blank)(__VA_ARGS__)
#define worksheet_write_boolean(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_write_boolean)(__VA_ARGS__)
#define worksheet_write_number(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_write_number)(__VA_ARGS__)
#define worksheet_write_string(...) KELVAT_DELAYED(XlsxWriterLibrary(), worksheet_write_string)(__VA_ARGS__)
