/*
 * Checks typed text against the start-up password in the settings and writes new passwords there
 * as hashes. Typed and plain stored text go through one normal form and then UTF-8, so letter case
 * makes no difference. The stored value's prefix picks the way of checking, and a match against a
 * plain value leads on to storing its hash.
 */
#include "prefs/password.h"

#include "prefs/settingkeys.h"
#include "store/cardrecord.h"

#include <sodium.h>

#include <QByteArray>

#include <stdexcept>

namespace velmora {

namespace {

bool ready()
{
    // sodium_init gives 1 when the library was already initialised, so only a negative result is
    // failure. The result is kept for the life of the process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QStringLiteral("$argon2"));
}

// The normal form as UTF-8 bytes, the input of the hash.
QByteArray normalBytes(const QString& text)
{
    QString n = passwordNormalForm(text);
    QByteArray bytes = n.toUtf8();
    wipeText(n);
    return bytes;
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

} // namespace

QString passwordNormalForm(const QString& text)
{
    QString t = text;
    const qsizetype nul = t.indexOf(QChar(0));
    if (nul >= 0)
        t.truncate(nul);
    return trimSpaces(t).toUpper();
}

bool hasStartupPassword(const Settings& settings)
{
    // A plain value of nothing but spaces has an empty normal form and counts as no password.
    return !passwordNormalForm(prefs::read(settings, prefs::StartupPassword)).isEmpty();
}

bool startupPasswordMatches(const Settings& settings, const QString& typed)
{
    const QString stored = prefs::read(settings, prefs::StartupPassword);
    QByteArray given = normalBytes(typed);
    bool match = false;
    if (isHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        // The salt and the cost limits are read from the stored text itself, so hashes made with
        // other limits still verify.
        match = ready()
            && crypto_pwhash_str_verify(hash.constData(), given.constData(), size_t(given.size())) == 0;
    } else {
        QByteArray plain = normalBytes(stored);
        // sodium_memcmp takes one length for both buffers, so the sizes must agree first. Stored
        // "Abc" and typed "abc" both become "ABC" and match; two empty texts match as well.
        match = plain.size() == given.size()
            && (given.isEmpty()
                || sodium_memcmp(plain.constData(), given.constData(), size_t(given.size())) == 0);
        wipe(plain);
    }
    wipe(given);
    return match;
}

bool acceptStartupPassword(Settings& settings, const QString& typed)
{
    if (!startupPasswordMatches(settings, typed))
        return false;
    if (!isHash(prefs::read(settings, prefs::StartupPassword))) {
        try {
            // Kept in the clear no longer than it must; a store that refuses
            // it still lets the right password in.
            (void)storeStartupPassword(settings, typed);
        } catch (const std::exception&) {
        }
    }
    return true;
}

bool storeStartupPassword(Settings& settings, const QString& text)
{
    QByteArray bytes = normalBytes(text);
    // Even an empty text would hash to a non-empty string, and hasStartupPassword would then
    // report a password.
    if (bytes.isEmpty())
        return prefs::write(settings, prefs::StartupPassword, QString());
    char hash[crypto_pwhash_STRBYTES];
    const bool ok = ready()
        && crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()),
               crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
            == 0;
    // Wiped ahead of the throw, so the failing path leaves no copy in this buffer either.
    wipe(bytes);
    if (!ok)
        throw std::runtime_error("password hashing failed");
    return prefs::write(settings, prefs::StartupPassword, QString::fromLatin1(hash));
}

void wipeText(QString& text)
{
    // A buffer shared with other texts is theirs too: only one of our own is wiped.
    if (!text.isEmpty() && text.isDetached())
        sodium_memzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

} // namespace velmora
