// A data set's rows written as an XML data packet file (UTF-8).
#pragma once

#include <QString>

class TDataSet;

namespace kelvat::globals {

// Replaces fileName only once the packet is complete; EFCreateError when it cannot be written.
// The data set's cursor is left on its first row.
void SaveDataPacket(TDataSet& dataSet, const QString& fileName);

}  // namespace kelvat::globals
