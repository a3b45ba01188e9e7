#pragma once
// The start-up password. The settings store keeps a salted Argon2id hash of
// the password's normal form (libsodium's crypto_pwhash_str text, beginning
// "$argon2id$"), never the password. A value stored by an earlier version
// holds the password in plain text; it is still accepted and gives way to the
// hash at the first correct entry or when the password is next set.

#include <QString>

namespace velmora {

class Settings;

// The text up to its first NUL, without leading and trailing spaces, in upper case.
QString passwordNormalForm(const QString& text);

// Whether a password is set: the stored value, in normal form, is not empty.
bool hasStartupPassword(const Settings& settings);

// Whether the typed text is the stored password (compared in normal form).
// The copies made of the text on the way are wiped before it returns.
bool startupPasswordMatches(const Settings& settings, const QString& typed);

// The start-up prompt's check, as startupPasswordMatches; a plain value of an
// earlier version is replaced by its hash at this first correct entry.
bool acceptStartupPassword(Settings& settings, const QString& typed);

// Stores the text, trimmed, as the password; an empty text removes it. False
// when the settings store did not take it (Settings::writeFailure says why).
// Throws std::runtime_error when hashing fails (out of memory).
bool storeStartupPassword(Settings& settings, const QString& text);

// Wipes the characters of a text that held a password, then empties it.
void wipeText(QString& text);

} // namespace velmora
