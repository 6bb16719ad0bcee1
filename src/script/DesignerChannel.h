// The one-way channel that reports a script compile error to a running designer in "/debug"
// runs. The designer owns both ends: it creates the shared block "PellvaneErrors" (a POSIX
// shared-memory object) and listens on the datagram socket "TfrmMainPVN.sock" in the user's
// runtime folder; the runtime only opens what exists, fills the block and sends one datagram.
// The exact convention a designer follows is written down in the README.
#pragma once

#include <QString>
#include <cstdint>

namespace kelvat {

// The shared block, 272 bytes, little-endian, no gaps.
inline constexpr int DesignerBlockSize = 272;
inline constexpr int DesignerBlockOwnWindow = 0;
inline constexpr int DesignerBlockDesignerWindow = 4;
inline constexpr int DesignerBlockErrorRow = 8;
inline constexpr int DesignerBlockErrorColumn = 12;
inline constexpr int DesignerBlockTextLength = 16;
inline constexpr int DesignerBlockText = 17;
inline constexpr int DesignerBlockTextMax = 255;

// The notification: the message number, then both parameters, each 4 bytes little-endian.
inline constexpr std::uint32_t DesignerMessage = 0x0400 + 1;  // the user message base + 1
inline constexpr int DesignerDatagramSize = 12;

// Names the designer side uses: the shared-memory object and the socket's file name.
QString DesignerBlockName();   // "/PellvaneErrors"
QString DesignerSocketName();  // "TfrmMainPVN.sock"
// The user's runtime folder: $XDG_RUNTIME_DIR, else /tmp/kelvat-<uid>; no trailing separator.
QString DesignerRuntimeFolder();
QString DesignerSocketPath();

// Opens the channel when a designer socket of this user exists and the designer's block can be
// opened and mapped; writes ownWindow and the designer's identifier into the block. Silent on
// every failure: the channel then stays closed. Opening an open channel does nothing.
void OpenErrorChannel(std::uint32_t ownWindow);
// Fills the block (text, then row and column) and notifies the designer; nothing when closed.
void SendScriptError(const QString& message, int row, int column);
// Unmaps the block and closes its descriptor; nothing when closed.
void CloseErrorChannel();
bool ErrorChannelOpen();

}  // namespace kelvat
