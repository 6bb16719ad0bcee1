// GMime, opened at the first mail written or read; include it instead of <gmime/gmime.h>.
#pragma once

#include <gmime/gmime.h>

#include "platform/rtl/DelayLoad.h"

// Routes calls to GMime, GObject and GLib functions through GMimeLibrary(), while callers go on
// writing ordinary GMime code. Each macro hands the library object and the function's own name to
// KELVAT_DELAYED and applies the result to the caller's arguments. <gmime/gmime.h> has to be
// included above the macros, because they would otherwise rewrite the prototypes in it. A name is
// not expanded again inside its own macro, so there it still means the declared function. Only a
// name followed by a parenthesis is replaced: a function passed as a pointer is not redirected, so
// a newly used function needs a macro here and a direct call.
TDelayLoadedLibrary& GMimeLibrary();

// The library's type macros (GMIME_IS_PART ...) call these.
#define g_mime_message_part_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_part_get_type)(__VA_ARGS__)
// Reached through GMIME_IS_MULTIPART and GMIME_MULTIPART. Those are macros themselves, expanded
// where they are used, so they pick up this definition although the GMime header was read before
// it. The argument list is empty, and __VA_ARGS__ then leaves plain "()".
#define g_mime_multipart_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_multipart_get_type)(__VA_ARGS__)
#define g_mime_stream_mem_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_stream_mem_get_type)(__VA_ARGS__)
#define g_mime_text_part_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_text_part_get_type)(__VA_ARGS__)
#define g_mime_object_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_object_get_type)(__VA_ARGS__)
#define g_mime_part_get_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_get_type)(__VA_ARGS__)
// Behind the casts such as GMIME_PART(object). The cast adds no reference, so its result lives as
// long as the object that was cast.
#define g_type_check_instance_cast(...) KELVAT_DELAYED(GMimeLibrary(), g_type_check_instance_cast)(__VA_ARGS__)
// Behind the GMIME_IS_ tests. A null object fails such a test, which lets AddParts in
// IdMessage.cpp drop it without a check of its own.
#define g_type_check_instance_is_a(...) KELVAT_DELAYED(GMimeLibrary(), g_type_check_instance_is_a)(__VA_ARGS__)
#define internet_address_mailbox_get_type(...) \
  KELVAT_DELAYED(GMimeLibrary(), internet_address_mailbox_get_type)(__VA_ARGS__)

// Returns a reference that the caller has to release with g_date_time_unref; a GDateTime is no
// GObject, so g_object_unref must not be used on it.
#define g_date_time_new_now_local(...) KELVAT_DELAYED(GMimeLibrary(), g_date_time_new_now_local)(__VA_ARGS__)
#define g_date_time_unref(...) KELVAT_DELAYED(GMimeLibrary(), g_date_time_unref)(__VA_ARGS__)
// Returns a new string without the parameters, "text/html" for "text/html; charset=utf-8". The
// caller frees it with g_free.
#define g_mime_content_type_get_mime_type(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_content_type_get_mime_type)(__VA_ARGS__)
#define g_mime_data_wrapper_new_with_stream(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_data_wrapper_new_with_stream)(__VA_ARGS__)
// Writes the content with its transfer encoding undone, so the stream receives the original bytes
// and not base64 or quoted-printable text.
#define g_mime_data_wrapper_write_to_stream(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_data_wrapper_write_to_stream)(__VA_ARGS__)
#define g_mime_format_options_free(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_format_options_free)(__VA_ARGS__)
// The options made here are released with g_mime_format_options_free, not with g_object_unref.
#define g_mime_format_options_new(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_format_options_new)(__VA_ARGS__)
#define g_mime_format_options_set_newline_format(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_format_options_set_newline_format)(__VA_ARGS__)
#define g_mime_init(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_init)(__VA_ARGS__)
#define g_mime_message_get_addresses(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_get_addresses)(__VA_ARGS__)
// The list stays the property of the message: do not unref it, and do not use it after the message
// is released.
#define g_mime_message_get_from(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_get_from)(__VA_ARGS__)
#define g_mime_message_get_mime_part(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_get_mime_part)(__VA_ARGS__)
#define g_mime_message_get_subject(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_get_subject)(__VA_ARGS__)
#define g_mime_message_new(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_new)(__VA_ARGS__)
#define g_mime_message_part_get_message(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_message_part_get_message)(__VA_ARGS__)
#define g_mime_message_set_date(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_set_date)(__VA_ARGS__)
#define g_mime_message_set_message_id(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_set_message_id)(__VA_ARGS__)
#define g_mime_message_set_mime_part(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_set_mime_part)(__VA_ARGS__)
#define g_mime_message_set_subject(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_message_set_subject)(__VA_ARGS__)
// The multipart takes a reference of its own, so the caller still has to release the one it got
// when it created the part.
#define g_mime_multipart_add(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_multipart_add)(__VA_ARGS__)
#define g_mime_multipart_get_count(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_multipart_get_count)(__VA_ARGS__)
// Gives a borrowed part, valid while the multipart holds it; the index runs from 0 to the count
// less one.
#define g_mime_multipart_get_part(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_multipart_get_part)(__VA_ARGS__)
#define g_mime_multipart_new_with_subtype(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_multipart_new_with_subtype)(__VA_ARGS__)
#define g_mime_object_get_content_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_object_get_content_type)(__VA_ARGS__)
#define g_mime_object_set_disposition(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_object_set_disposition)(__VA_ARGS__)
// Returns a new string with headers and body, to be freed with g_free.
#define g_mime_object_to_string(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_object_to_string)(__VA_ARGS__)
#define g_mime_parser_construct_message(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_parser_construct_message)(__VA_ARGS__)
#define g_mime_parser_new_with_stream(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_parser_new_with_stream)(__VA_ARGS__)
#define g_mime_part_get_content(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_get_content)(__VA_ARGS__)
#define g_mime_part_get_filename(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_get_filename)(__VA_ARGS__)
#define g_mime_part_is_attachment(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_is_attachment)(__VA_ARGS__)
#define g_mime_part_new_with_type(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_new_with_type)(__VA_ARGS__)
#define g_mime_part_set_content(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_set_content)(__VA_ARGS__)
#define g_mime_part_set_content_encoding(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_part_set_content_encoding)(__VA_ARGS__)
#define g_mime_part_set_filename(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_part_set_filename)(__VA_ARGS__)
// The array belongs to the stream. Copy the bytes out before the stream is released.
#define g_mime_stream_mem_get_byte_array(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_stream_mem_get_byte_array)(__VA_ARGS__)
#define g_mime_stream_mem_new(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_stream_mem_new)(__VA_ARGS__)
#define g_mime_stream_mem_new_with_buffer(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_stream_mem_new_with_buffer)(__VA_ARGS__)
#define g_mime_text_part_get_text(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_text_part_get_text)(__VA_ARGS__)
#define g_mime_text_part_new_with_subtype(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_text_part_new_with_subtype)(__VA_ARGS__)
#define g_mime_text_part_set_charset(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_text_part_set_charset)(__VA_ARGS__)
#define g_mime_text_part_set_text(...) KELVAT_DELAYED(GMimeLibrary(), g_mime_text_part_set_text)(__VA_ARGS__)
#define g_mime_utils_generate_message_id(...) \
  KELVAT_DELAYED(GMimeLibrary(), g_mime_utils_generate_message_id)(__VA_ARGS__)
// Releases one reference of a GObject, such as a stream, parser, message or part. Strings go to
// g_free instead.
#define g_object_unref(...) KELVAT_DELAYED(GMimeLibrary(), g_object_unref)(__VA_ARGS__)
#define internet_address_list_append(...) KELVAT_DELAYED(GMimeLibrary(), internet_address_list_append)(__VA_ARGS__)
#define internet_address_list_get_address(...) \
  KELVAT_DELAYED(GMimeLibrary(), internet_address_list_get_address)(__VA_ARGS__)
#define internet_address_list_length(...) KELVAT_DELAYED(GMimeLibrary(), internet_address_list_length)(__VA_ARGS__)
#define internet_address_list_parse(...) KELVAT_DELAYED(GMimeLibrary(), internet_address_list_parse)(__VA_ARGS__)
// Returns a new string for g_free. The last argument chooses between the encoded form for a header
// and readable text.
#define internet_address_list_to_string(...) \
  KELVAT_DELAYED(GMimeLibrary(), internet_address_list_to_string)(__VA_ARGS__)
#define internet_address_mailbox_get_addr(...) \
  KELVAT_DELAYED(GMimeLibrary(), internet_address_mailbox_get_addr)(__VA_ARGS__)
