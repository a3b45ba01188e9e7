#pragma once
// Where an account's password lives: the desktop's secret service, or a file
// the user names that only its owner can read. Never in the settings or the
// sync state, never in a message.

#include <QString>

#include <optional>

namespace velmora::sync {

struct Account;

// Reads the first line of a password file. Throws FileError when the file is
// not a regular file of this user's that no one else may read (0600 or 0400).
QString readPasswordFile(const QString& path);

// The secret service's entry for the account's server and user. False (and
// `error`) when no secret service answers.
bool storeSecret(const Account& account, const QString& password, QString* error);
std::optional<QString> lookupSecret(const Account& account, QString* error);
void forgetSecret(const Account& account);

// The password for a sync: from the account's file, else the secret service.
// Throws FileError saying what is missing.
QString accountPassword(const Account& account);

} // namespace velmora::sync
