/*
 * Fetches an account's password from the file it names or else from the secret service, and stores
 * or clears the service's entry. The service functions go through secrets(), which opens libsecret
 * at the first call, and they test only `store` to learn whether it can be used. They all pass the
 * account's URL and user with the same schema, so they mean the same entry; both must be unchanged
 * for it to be found again.
 */
#include "sync/passwords.h"

#include "platform/errors.h"
#include "store/syncstate.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// glib's headers use "signals" and friends, which Qt's keywords would rewrite.
#undef signals
#include <libsecret/secret.h>

#include <dlfcn.h>

namespace velmora::sync {

namespace {

// libsecret and the GLib under it (nine libraries) are opened when a password
// is first needed, not at every start of velmora-cli: bench/README.md.
struct SecretLibrary
{
    // decltype takes the signatures from the headers without calling the functions, so the program
    // need not link to the library.
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) free = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    // Set whenever `store` is null.
    QString problem;

    SecretLibrary()
    {
        // RTLD_NOW makes a library with missing symbols fail here, not in the middle of a call.
        // The handle is never closed, so the pointers stay good.
        void* lib = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            problem = QStringLiteral("没有 libsecret（%1）").arg(QString::fromLocal8Bit(::dlerror()));
            return;
        }
        store = reinterpret_cast<decltype(store)>(::dlsym(lib, "secret_password_store_sync"));
        lookup = reinterpret_cast<decltype(lookup)>(::dlsym(lib, "secret_password_lookup_sync"));
        clear = reinterpret_cast<decltype(clear)>(::dlsym(lib, "secret_password_clear_sync"));
        free = reinterpret_cast<decltype(free)>(::dlsym(lib, "secret_password_free"));
        // This one is GLib's: dlsym also searches the libraries that the handle depends on.
        errorFree = reinterpret_cast<decltype(errorFree)>(::dlsym(lib, "g_error_free"));
        if (!store || !lookup || !clear || !free || !errorFree) {
            problem = QStringLiteral("libsecret 不完整");
            // One null pointer then stands for an incomplete set, and callers need a single test.
            store = nullptr;
        }
    }
};

const SecretLibrary& secrets()
{
    // Built once; a failure is kept too, so a library installed later is found only by a new
    // process.
    static const SecretLibrary s;
    return s;
}

const SecretSchema* schema()
{
    // Without a flag the schema's name is part of the match: another name or other attributes
    // would no longer find passwords already stored. The null name ends the attribute list.
    static const SecretSchema s = {
        "org.velmora.CardDAV",
        SECRET_SCHEMA_NONE,
        {
            { "server", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "user", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &s;
}

// Takes over the error and frees it; null gives an empty text. Call it only after `store` was
// found set, or errorFree may be null.
QString takeError(GError* error)
{
    QString text = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        secrets().errorFree(error);
    return text;
}

// A password never needs more than a line of this size.
constexpr qsizetype MaxPassword = 4096;

} // namespace

QString readPasswordFile(const QString& path)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path; O_CLOEXEC keeps the
    // descriptor from programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw FileError(QStringLiteral("密码文件 %1 打不开：%2").arg(path, errorDescription(errno)), errno);
    struct stat st;
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // name is replaced in between.
    const bool statted = ::fstat(fd, &st) == 0;
    // The mask covers group and others: 0640 leaves 0040 and is refused, 0600 leaves 0.
    if (!statted || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0) {
        ::close(fd);
        throw FileError(
            QStringLiteral("密码文件 %1 须是只有自己能读的普通文件（权限 0600 或 0400），不予使用")
                .arg(path));
    }
    // One byte over the limit, to tell a line of just 4096 bytes from a longer one.
    QByteArray bytes(MaxPassword + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    // For files with CRLF line ends. Spaces stay, as they may belong to the password.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.size() > MaxPassword)
        throw FileError(QStringLiteral("密码文件 %1 的第一行太长，不像是密码").arg(path));
    return QString::fromUtf8(bytes);
}

bool storeSecret(const Account& account, const QString& password, QString* error)
{
    if (!secrets().store) {
        if (error)
            *error = secrets().problem;
        return false;
    }
    GError* e = nullptr;
    // Named variables, because the pointers passed below must live through the call.
    const QByteArray server = account.url.toUtf8(), user = account.user.toUtf8();
    const QByteArray label = QStringLiteral("Velmora 名片同步（%1）").arg(account.url).toUtf8();
    // An entry with the same attributes is replaced. The attribute list must end in a null.
    const gboolean ok = secrets().store(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
        password.toUtf8().constData(), nullptr, &e, "server", server.constData(), "user", user.constData(),
        nullptr);
    // Taken even when the caller wants no text, since it also frees the error.
    const QString text = takeError(e);
    if (!ok && error)
        *error = text;
    return ok;
}

std::optional<QString> lookupSecret(const Account& account, QString* error)
{
    if (!secrets().store) {
        if (error)
            *error = secrets().problem;
        return std::nullopt;
    }
    GError* e = nullptr;
    const QByteArray server = account.url.toUtf8(), user = account.user.toUtf8();
    gchar* found = secrets().lookup(
        schema(), nullptr, &e, "server", server.constData(), "user", user.constData(), nullptr);
    const QString text = takeError(e);
    if (!found) {
        // An empty text means the service answered but has no entry; accountPassword tells the two
        // cases apart by it.
        if (error)
            *error = text;
        return std::nullopt;
    }
    const QString password = QString::fromUtf8(found);
    // Memory from libsecret goes back through its own function, which also wipes it.
    secrets().free(found);
    return password;
}

void forgetSecret(const Account& account)
{
    if (!secrets().store)
        return;
    const QByteArray server = account.url.toUtf8(), user = account.user.toUtf8();
    GError* e = nullptr;
    secrets().clear(schema(), nullptr, &e, "server", server.constData(), "user", user.constData(), nullptr);
    // Only frees the error: a failed removal is not reported.
    takeError(e);
}

QString accountPassword(const Account& account)
{
    // A named file settles it: if it cannot be used, the exception goes to the caller and the
    // secret service is not asked.
    if (!account.passwordFile.isEmpty())
        return readPasswordFile(account.passwordFile);
    QString error;
    if (std::optional<QString> p = lookupSecret(account, &error))
        return *p;
    throw FileError(error.isEmpty()
            ? QStringLiteral("密钥服务里没有这个帐户的密码；请重新添加帐户")
            : QStringLiteral("密钥服务没有应答（%1）；请用 --password-file 指定密码文件").arg(error));
}

} // namespace velmora::sync
