// The saved MySQL password of an installation. It is kept in a file that only the user can read
// (mode 0600, beside the per-user store), never in settings.ini or the per-user store itself. A
// password that an older settings store left in the per-user store's "fordata" value, in its
// reversible scrambled form, is still read; the next save moves it to the protected file and
// removes the old value.
#pragma once

#include <QString>

// With read set: the installation's saved password ('' when none); value is ignored. With read
// clear: saves value; result is then ''.
void StoredPassword(const QString& value, bool read, QString& result);
// Removes the installation's saved password, in the protected file and in the old form.
void ForgetStoredPassword();

// The protected file that holds every installation's saved password.
QString StoredPasswordFileName();

// The key of the old scrambled form: the per-user store's value PasswordScrambleKey under
// "Software\PellvaneConfigs" when it holds 25 letters and digits, else the key older stores used.
QString PasswordScrambleKey();
// The old form read back: each UTF-16 code unit at position i (from 1) minus the key's code unit
// at index i mod 25, modulo 65536.
QString UnscramblePassword(const QString& scrambled, const QString& key);
