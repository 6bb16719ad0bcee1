// The MySQL client library, opened at the first connection to a server; include it instead of <mysql.h>.
#pragma once

#include <mysql.h>

#include "platform/rtl/DelayLoad.h"

// Routes the client calls listed below through one shared library object, so that code written
// against the plain C interface looks the same at the call. Each macro takes the function's own
// name, hands MariaDbLibrary() and that name to KELVAT_DELAYED, and passes the arguments on as
// given. The macros must follow <mysql.h>, since its prototypes would otherwise be rewritten too.
// A client function without a macro here is called directly, as an ordinary linked symbol.
TDelayLoadedLibrary& MariaDbLibrary();

// For example, mysql_affected_rows(db) becomes KELVAT_DELAYED(MariaDbLibrary(),
// mysql_affected_rows)(db). The inner name is left alone, because a function-like macro expands
// only before an opening parenthesis and not inside its own expansion.
#define mysql_affected_rows(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_affected_rows)(__VA_ARGS__)
#define mysql_close(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_close)(__VA_ARGS__)
#define mysql_error(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_error)(__VA_ARGS__)
#define mysql_fetch_fields(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_fetch_fields)(__VA_ARGS__)
#define mysql_fetch_lengths(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_fetch_lengths)(__VA_ARGS__)
#define mysql_fetch_row(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_fetch_row)(__VA_ARGS__)
#define mysql_field_count(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_field_count)(__VA_ARGS__)
#define mysql_free_result(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_free_result)(__VA_ARGS__)
// Opening a connection starts here, ahead of the option and connect calls, which need the handle
// it returns.
#define mysql_init(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_init)(__VA_ARGS__)
#define mysql_insert_id(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_insert_id)(__VA_ARGS__)
#define mysql_next_result(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_next_result)(__VA_ARGS__)
#define mysql_num_fields(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_num_fields)(__VA_ARGS__)
#define mysql_num_rows(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_num_rows)(__VA_ARGS__)
#define mysql_options(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_options)(__VA_ARGS__)
#define mysql_real_connect(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_real_connect)(__VA_ARGS__)
#define mysql_real_query(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_real_query)(__VA_ARGS__)
#define mysql_select_db(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_select_db)(__VA_ARGS__)
// Macros know no scope: a member function called by one of these names is rewritten as well
// wherever this header is included.
#define mysql_stmt_affected_rows(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_affected_rows)(__VA_ARGS__)
#define mysql_stmt_attr_set(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_attr_set)(__VA_ARGS__)
#define mysql_stmt_bind_param(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_bind_param)(__VA_ARGS__)
#define mysql_stmt_bind_result(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_bind_result)(__VA_ARGS__)
#define mysql_stmt_close(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_close)(__VA_ARGS__)
#define mysql_stmt_error(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_error)(__VA_ARGS__)
#define mysql_stmt_execute(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_execute)(__VA_ARGS__)
#define mysql_stmt_fetch(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_fetch)(__VA_ARGS__)
#define mysql_stmt_fetch_column(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_fetch_column)(__VA_ARGS__)
#define mysql_stmt_init(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_init)(__VA_ARGS__)
#define mysql_stmt_num_rows(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_num_rows)(__VA_ARGS__)
#define mysql_stmt_prepare(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_prepare)(__VA_ARGS__)
#define mysql_stmt_result_metadata(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_result_metadata)(__VA_ARGS__)
#define mysql_stmt_store_result(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_stmt_store_result)(__VA_ARGS__)
#define mysql_store_result(...) KELVAT_DELAYED(MariaDbLibrary(), mysql_store_result)(__VA_ARGS__)
