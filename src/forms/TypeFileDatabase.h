// How a picture field or a file field keeps its file in the record: the content in the BLOB
// column with the file name in the "_filename" companion column, or only the path of a file or
// folder on disk in the companion column.
#pragma once

#include "platform/rtl/TypeInfo.h"

KELVAT_ENUM(TTypeFileDatabase, tflStore, tflLinkFile, tflLinkFolder)
