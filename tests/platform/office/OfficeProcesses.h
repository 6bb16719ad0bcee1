// What the word-processor tests look for in the process list: whether a process or any member
// of a process group is still running (zombies count as gone), waiting a little for it to end.
#pragma once

#include <QtGlobal>

namespace kelvat::test {

bool ProcessRunning(qint64 pid);
bool GroupRunning(qint64 group);
// Waits up to waitMs for the process (or group) to be gone; true when it is.
bool ProcessEnds(qint64 pid, int waitMs = 10000);
bool GroupEnds(qint64 group, int waitMs = 10000);
// The members of the group whose command name is name (e.g. "soffice.bin").
QList<qint64> GroupMembers(qint64 group, const char* name);

}  // namespace kelvat::test
