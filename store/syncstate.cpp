/*
 * Keeps the sync state of each card folder in a JSON file of its own, named by a hash of the
 * folder's path. saveState renders a state with stateBytes and replaces the file only when the
 * bytes differ from those the caller knows to be there. loadFile tries StateReader first, which
 * accepts just the layout stateBytes writes, and falls back to Qt's parser and fromJson. These
 * three share the key names, and StateReader also depends on their order, so a change of format
 * touches all of them. As the file name follows from the path, a folder that moves needs its state
 * written anew under the new name.
 */
#include "store/syncstate.h"

#include "platform/durablefile.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posixfile.h"
#include "store/syncstatereader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>

namespace velmora::sync {

namespace {

// A state file of 10 000 cards is about 2 MiB; far more is not ours.
constexpr qint64 MaxStateFile = 64 << 20;

void makePrivateFolder(const QString& path)
{
    // Each missing step is created 0700; existing ones are left as the user has them.
    QString sofar;
    // Works down from the root, so the path has to be absolute: "/home/u/" is tried as "/home",
    // then "/home/u".
    for (const QString& part : path.split(Sep, Qt::SkipEmptyParts)) {
        sofar += Sep + part;
        // EEXIST is the usual answer for the upper steps. It also comes when a plain file stands
        // there; the next mkdir or the opening of the state file then fails instead.
        if (::mkdir(QFile::encodeName(sofar).constData(), 0700) != 0 && errno != EEXIST)
            throwErrno(errno);
    }
}

// The file is written here rather than through QJsonDocument, which spends
// some 45 000 instructions on each entry (bench/sync_bench); the bytes are
// those of its compact form, keys in its order, and it reads them back.
void appendString(QByteArray& out, QStringView text)
{
    // Lower case, the only form StateReader::isHex accepts.
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // UIDs, paths, ETags and hashes are mostly plain ASCII: copied as they are.
    const qsizetype at = out.size();
    // Room for the whole text at once, one byte for each UTF-16 unit, which holds as long as only
    // ASCII is copied. `to` points into the buffer, so nothing may be appended to `out` during the
    // loop.
    out.resize(at + text.size());
    char* to = out.data() + at;
    bool plainAscii = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'"' || u == u'\\') {
            plainAscii = false;
            break;
        }
        *to++ = char(u);
    }
    if (plainAscii) {
        out += '"';
        return;
    }
    // Drops the partial copy but keeps the opening quote, then starts over from the UTF-8 form.
    out.truncate(at);
    const QByteArray utf8 = text.toUtf8();
    qsizetype plain = 0; // where the run of bytes that need no escape began
    // Going byte by byte cannot split a character: every byte of a multi-byte UTF-8 sequence is
    // 0x80 or above, so none is taken for a quote, a backslash or a control character.
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // Copies the run before the escaped byte. For a"b this appends a at i = 1 and sets plain
        // to 2; the escape follows, and the append after the loop adds b.
        out.append(utf8.constData() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    out.append(utf8.constData() + plain, utf8.size() - plain);
    out += '"';
}

// The key goes out unescaped, so it must be plain text that needs none. The comma between members
// is left to the caller.
void appendMember(QByteArray& out, const char* key, QStringView value)
{
    out += '"';
    out += key;
    out += "\":";
    appendString(out, value);
}

// An ETag (UTF-8) or a hash (Latin-1): kept as bytes, written as text.
void appendMember(QByteArray& out, const char* key, const QByteArray& value, bool latin1)
{
    // Plain ASCII reads the same in Latin-1 and UTF-8, so `latin1` matters only in the other
    // branch. An empty value passes this test and is written as an empty string.
    if (std::all_of(value.cbegin(), value.cend(),
            [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x80 && c != '"' && c != '\\'; })) {
        out += '"';
        out += key;
        out += "\":\"";
        out += value;
        out += '"';
    } else {
        appendMember(out, key, latin1 ? QString::fromLatin1(value) : QString::fromUtf8(value));
    }
}

// Takes the keys in any order. A missing key or one of the wrong type gives an empty text, 0 or
// false rather than an error; loadFile checks afterwards that there is a folder.
SyncState fromJson(const QJsonObject& o)
{
    SyncState s;
    const QJsonObject a = o.value(u"account").toObject();
    s.account.folder = a.value(u"folder").toString();
    s.account.url = a.value(u"url").toString();
    s.account.addressBook = a.value(u"addressBook").toString();
    s.account.user = a.value(u"user").toString();
    s.account.passwordFile = a.value(u"passwordFile").toString();
    s.account.allowPlainHttp = a.value(u"allowPlainHttp").toBool();
    const QString last = a.value(u"lastSync").toString();
    if (!last.isEmpty())
        s.account.lastSync = QDateTime::fromString(last, Qt::ISODate);
    s.syncToken = o.value(u"syncToken").toString();
    const QJsonArray entries = o.value(u"entries").toArray();
    for (const auto& v : entries) {
        const QJsonObject e = v.toObject();
        // Filled by position, so this follows the order of Entry's fields. The ETag goes back to
        // UTF-8 and the hash to Latin-1, matching the flag stateBytes gives appendMember.
        s.entries << Entry { e.value(u"record").toInt(), e.value(u"uid").toString(),
            e.value(u"path").toString(), e.value(u"etag").toString().toUtf8(),
            e.value(u"hash").toString().toLatin1() };
    }
    const QJsonArray copies = o.value(u"pendingCopies").toArray();
    for (const auto& v : copies) {
        // Earlier versions kept the bare record.
        const QJsonObject c = v.toObject();
        // For a bare string `c` is an empty object, so sexUnknown below comes out false.
        const QByteArray bytes = QByteArray::fromBase64(
            (v.isString() ? v.toString() : c.value(u"record").toString()).toLatin1());
        // fromBase64 skips characters it does not know instead of failing, so the length is the
        // only check. A copy of another size is dropped and the rest of the state still loads;
        // StateReader does the same.
        if (bytes.size() == RecordSize)
            s.pendingCopies << PendingCopy { bytes, c.value(u"sexUnknown").toBool() };
    }
    return s;
}

// The file as stateBytes writes it, read without a QJsonDocument (bench/
// sync_bench). Anything else, an escape or a space included, is left to Qt's
// parser: nothing when the bytes are not exactly that form.
class StateReader
{
public:
    // Only pointers are kept: the bytes must outlive the reader.
    explicit StateReader(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {
    }

    std::optional<SyncState> read()
    {
        SyncState s;
        Account& a = s.account;
        QString lastSync;
        // Each literal carries its punctuation and must match stateBytes to the byte. A key
        // changed only there makes every load take the slower way through Qt's parser.
        if (!(take("{\"account\":{\"addressBook\":") && text(a.addressBook) && take(",\"allowPlainHttp\":")
                && boolean(a.allowPlainHttp) && take(",\"folder\":") && text(a.folder)
                && take(",\"lastSync\":") && text(lastSync) && take(",\"passwordFile\":")
                && text(a.passwordFile) && take(",\"url\":") && text(a.url) && take(",\"user\":")
                && text(a.user) && take("},\"entries\":[")))
            return std::nullopt;
        if (!lastSync.isEmpty())
            a.lastSync = QDateTime::fromString(lastSync, Qt::ISODate);
        // An empty array closes at once. Otherwise an entry must follow each comma, so a trailing
        // comma is refused.
        if (!take("]")) {
            do {
                Entry e;
                QString etag, hash;
                if (!(take("{\"etag\":") && text(etag) && take(",\"hash\":") && text(hash)
                        && take(",\"path\":") && text(e.path) && take(",\"record\":") && integer(e.record)
                        && take(",\"uid\":") && text(e.uid) && take("}")))
                    return std::nullopt;
                e.etag = etag.toUtf8();
                e.hash = hash.toLatin1();
                s.entries << e;
            } while (take(","));
            if (!take("]"))
                return std::nullopt;
        }
        if (!take(",\"pendingCopies\":["))
            return std::nullopt;
        if (!take("]")) {
            do {
                // Earlier versions kept the bare record.
                QString copy;
                bool sexUnknown = false;
                // text() consumes nothing when the next byte is no quote, so the object form can
                // still be tried from the same place.
                const bool bare = text(copy);
                if (!bare
                    && !(take("{\"record\":") && text(copy) && take(",\"sexUnknown\":") && boolean(sexUnknown)
                        && take("}")))
                    return std::nullopt;
                const QByteArray bytes = QByteArray::fromBase64(copy.toLatin1());
                if (bytes.size() == RecordSize)
                    s.pendingCopies << PendingCopy { bytes, sexUnknown };
            } while (take(","));
            if (!take("]"))
                return std::nullopt;
        }
        // Bytes after the closing brace, even a single newline, make this form fail.
        if (!(take(",\"syncToken\":") && text(s.syncToken) && take("}")) || m_at != m_end)
            return std::nullopt;
        return s;
    }

private:
    // Moves on only after a match, so a failed take can be followed by another alternative. The
    // length is compared first, which keeps the read within m_end.
    bool take(std::string_view what)
    {
        if (size_t(m_end - m_at) < what.size() || std::string_view(m_at, what.size()) != what)
            return false;
        m_at += what.size();
        return true;
    }

    // A string with the escapes stateBytes writes; others go to Qt's parser.
    bool text(QString& out)
    {
        if (!take("\""))
            return false;
        out.clear();
        for (;;) {
            // Each round reads one run up to a quote or a backslash, then handles that byte.
            const char* from = m_at;
            bool ascii = true;
            while (m_at != m_end && *m_at != '"' && *m_at != '\\' && uchar(*m_at) >= 0x20)
                ascii &= uchar(*m_at++) < 0x80;
            // The input ended within the string, or a raw control character stands in it, which
            // JSON does not allow.
            if (m_at == m_end || uchar(*m_at) < 0x20)
                return false;
            const QByteArrayView run(from, m_at - from);
            if (ascii) {
                out += QLatin1StringView(run);
            } else {
                // The run ends at an ASCII byte or began after one, so no valid character is cut;
                // a decoding error means the bytes themselves are not UTF-8.
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                out += utf8(run);
                if (utf8.hasError())
                    return false;
            }
            // Steps over the byte that ended the run: a quote closes the string, a backslash
            // leaves its escape to be read below.
            if (*m_at++ == '"')
                return true;
            if (m_at == m_end)
                return false;
            // Paired by index: n is at 4 in the first string and the line feed at 4 in the second.
            static constexpr std::string_view escaped = "\"\\bfnrt", meant = "\"\\\b\f\n\r\t";
            if (const size_t i = escaped.find(*m_at); i != std::string_view::npos) {
                out += QLatin1Char(meant[i]);
                ++m_at;
            } else if (take("u00") && m_end - m_at >= 2 && isHex(m_at[0]) && isHex(m_at[1])
                && m_at[0] <= '1') {
                // With the first digit held to 0 or 1, this yields only control characters: 1f
                // gives 1 << 4 | 15 = 31.
                out += QChar(char16_t(hexValue(m_at[0]) << 4 | hexValue(m_at[1])));
                m_at += 2;
            } else {
                return false;
            }
        }
    }

    static bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
    static int hexValue(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

    bool boolean(bool& out)
    {
        out = take("true");
        return out || take("false");
    }

    // Reads ten digits at most, which cannot overflow qint64, and refuses an eleventh digit or a
    // leading zero. The range is checked after the sign is applied, so -2147483648 is accepted and
    // 2147483648 is not.
    bool integer(int& out)
    {
        const bool negative = take("-");
        qint64 value = 0;
        const char* from = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9' && m_at - from < 10)
            value = value * 10 + (*m_at++ - '0');
        const qsizetype digits = m_at - from;
        if (digits == 0 || (digits > 1 && *from == '0') || (m_at != m_end && *m_at >= '0' && *m_at <= '9'))
            return false;
        value = negative ? -value : value;
        if (value < INT_MIN || value > INT_MAX)
            return false;
        out = int(value);
        return true;
    }

    const char* m_at;
    const char* m_end;
};

// Nothing only when there is no such file. One that is too large, unreadable, damaged or without a
// folder throws, so that it is not mistaken for a folder never synced.
std::optional<SyncState> loadFile(const QString& path)
{
    PosixFile f;
    QByteArray bytes;
    if (!f.openRegular(QFile::encodeName(path), O_RDONLY) || !f.readAll(&bytes, MaxStateFile)) {
        if (f.error() == ENOENT || f.error() == ENOTDIR)
            return std::nullopt;
        if (f.error() == EFBIG)
            throw FileError(QStringLiteral("同步状态 %1 太大，不像是本程序写的").arg(path), EFBIG);
        throw FileError(
            QStringLiteral("同步状态 %1 读不出：%2").arg(path, errorDescription(f.error())), f.error());
    }
    std::optional<SyncState> read = StateReader(bytes).read();
    // Not yet an error: valid JSON in another layout ends up here too. Only Qt's parser decides
    // that a file is damaged, and its message is the one shown.
    if (!read) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw FileError(QStringLiteral("同步状态 %1 已损坏：%2").arg(path, error.errorString()));
        read = fromJson(doc.object());
    }
    // Catches JSON of another kind as well: "{}" parses and leaves every field empty.
    if (read->account.folder.isEmpty())
        throw FileError(QStringLiteral("同步状态 %1 没有名片夹").arg(path));
    return read;
}

} // namespace

std::optional<SyncState> internal::readStateFast(QByteArrayView bytes)
{
    return StateReader(bytes).read();
}

// Unlike loadFile, gives nothing for damaged bytes instead of throwing, and lets a state without a
// folder through.
std::optional<SyncState> internal::readStateJson(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return fromJson(doc.object());
}

// Only names the folder; saveState creates it.
QString stateFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("velmora/sync/");
}

QString stateFile(const QString& folder)
{
    // Hashed with its closing separator, since the path without it would give another name. The
    // first 32 hex digits keep 128 bits of the hash. The path cannot be had back from the name,
    // which is why the state itself carries it.
    const QByteArray key = QCryptographicHash::hash(withSlash(folder).toUtf8(), QCryptographicHash::Sha256);
    return stateFolder() + QString::fromLatin1(key.toHex().left(32)) + QStringLiteral(".json");
}

std::optional<SyncState> loadState(const QString& folder)
{
    // The comparison below needs the folder in the state to end in the separator. saveState writes
    // it as given, so the caller has to set it that way.
    std::optional<SyncState> s = loadFile(stateFile(folder));
    // Two folders never share a file name; a file naming another folder is not this one's.
    if (s && s->account.folder != withSlash(folder))
        return std::nullopt;
    return s;
}

QList<SyncState> loadAllStates()
{
    QList<SyncState> out;
    const QDir dir(stateFolder());
    // A file that vanishes after the listing is passed over; one that cannot be read throws, and
    // no list is returned.
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        if (std::optional<SyncState> s = loadFile(dir.filePath(name)))
            out << *s;
    // File names are hashes, so their order says nothing about the folders.
    std::sort(out.begin(), out.end(),
        [](const SyncState& a, const SyncState& b) { return a.account.folder < b.account.folder; });
    return out;
}

// Equal states give equal bytes, which is what saveState's comparison rests on. Keys are in
// alphabetical order, without spaces.
QByteArray stateBytes(const SyncState& s)
{
    QByteArray out;
    // An estimate to avoid regrowing; base64 takes 4 bytes for every 3. A wrong guess costs only a
    // reallocation.
    out.reserve(512 + s.entries.size() * 160 + s.pendingCopies.size() * (RecordSize * 4 / 3 + 40));
    const Account& a = s.account;
    out += "{\"account\":{";
    appendMember(out, "addressBook", a.addressBook);
    out += a.allowPlainHttp ? ",\"allowPlainHttp\":true," : ",\"allowPlainHttp\":false,";
    appendMember(out, "folder", a.folder);
    out += ',';
    // Written in UTC and whole seconds, so a time read back may lack the fraction it had in
    // memory. A time that is not valid becomes an empty string, which both readers leave unset.
    appendMember(
        out, "lastSync", a.lastSync.isValid() ? a.lastSync.toUTC().toString(Qt::ISODate) : QString());
    out += ',';
    appendMember(out, "passwordFile", a.passwordFile);
    out += ',';
    appendMember(out, "url", a.url);
    out += ',';
    appendMember(out, "user", a.user);
    out += "},\"entries\":[";
    for (qsizetype i = 0; i < s.entries.size(); ++i) {
        const Entry& e = s.entries[i];
        out += i ? ",{" : "{";
        appendMember(out, "etag", e.etag, false);
        out += ',';
        appendMember(out, "hash", e.hash, true);
        out += ',';
        appendMember(out, "path", e.path);
        out += ",\"record\":";
        out += QByteArray::number(e.record);
        out += ',';
        appendMember(out, "uid", e.uid);
        out += '}';
    }
    out += "],\"pendingCopies\":[";
    for (qsizetype i = 0; i < s.pendingCopies.size(); ++i) {
        const PendingCopy& c = s.pendingCopies[i];
        out += i ? ",{\"record\":\"" : "{\"record\":\"";
        // Base64 uses no character that JSON escapes, so it needs no appendString.
        out += c.record.toBase64();
        out += c.sexUnknown ? "\",\"sexUnknown\":true}" : "\",\"sexUnknown\":false}";
    }
    out += "],";
    appendMember(out, "syncToken", s.syncToken);
    out += '}';
    return out;
}

// Empty when the file is missing, too large or unreadable. stateBytes never gives empty bytes, so
// saveState handed this result will then write.
QByteArray savedStateBytes(const QString& folder)
{
    QFile f(stateFile(folder));
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxStateFile)
        return {};
    QByteArray bytes = f.read(MaxStateFile);
    return f.error() == QFileDevice::NoError ? bytes : QByteArray();
}

// True when the file was written, false when `onDisk` already equals the new bytes. The file
// itself is not consulted, so `onDisk` must be what it holds now. Throws when writing fails.
bool saveState(const SyncState& state, QByteArray* onDisk)
{
    QByteArray bytes = stateBytes(state);
    if (onDisk && *onDisk == bytes)
        return false;
    makePrivateFolder(stateFolder());
    const QString path = stateFile(state.account.folder);
    // QSaveFile writes to a temporary file: until the commit the old state stays in place, and
    // leaving by an exception discards the new one.
    QSaveFile f(path);
    // Cleared so that a value found after a failure comes from the steps below and not from an
    // earlier call.
    errno = 0;
    int error = 0;
    // The order matters: access is narrowed to the owner before any content is written.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || f.write(bytes) != bytes.size() || !commitDurably(f, &error)) {
        if (error != 0)
            errno = error;
        if (errno != 0)
            throw FileError(
                QStringLiteral("同步状态 %1 没有写成：%2").arg(path, errorDescription(errno)), errno);
        throw FileError(QStringLiteral("同步状态 %1 没有写成：%2").arg(path, f.errorString()));
    }
    // Only after the commit: a failed write leaves `onDisk` as it was, so the next call tries
    // again.
    if (onDisk)
        *onDisk = std::move(bytes);
    return true;
}

bool removeState(const QString& folder)
{
    QFile f(stateFile(folder));
    if (!f.exists())
        return false;
    if (!f.remove())
        throw FileError(QStringLiteral("同步状态 %1 删不掉：%2").arg(f.fileName(), f.errorString()));
    return true;
}

void syncStatesFolderMoved(const QString& from, const QString& to) noexcept
{
    const QString oldBase = withSlash(from), newBase = withSlash(to);
    // With equal paths the loop would save a state and then remove that same file.
    if (oldBase == newBase)
        return;
    const QDir dir(stateFolder());
    // Every state is opened, as a hashed name does not tell which folder it belongs to. The list
    // is taken beforehand, so files saved in the loop are not visited.
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files)) {
        try {
            std::optional<SyncState> s = loadFile(dir.filePath(name));
            if (!s || !s->account.folder.startsWith(oldBase))
                continue;
            const QString old = s->account.folder;
            // Moving /c/A to /c/B turns /c/A/x/ into /c/B/x/. The separator ending oldBase keeps
            // /c/AB/ from matching.
            s->account.folder = newBase + old.mid(oldBase.size());
            // The new file first: a failure between the two leaves the state twice, never lost.
            saveState(*s);
            removeState(old);
        } catch (...) {
            // Left under the old path: `sync list` still shows it there.
        }
    }
}

void syncStatesFoldersDropped(const QStringList& folders) noexcept
{
    // Removes the state of exactly these folders; those below them have to be in the list
    // themselves.
    for (const QString& folder : folders) {
        try {
            removeState(folder);
        } catch (...) {
            // A state left behind names a folder that is gone; a sync of it says so.
        }
    }
}

QByteArray cardHash(const CardRecord& card)
{
    // Run over every card of the folder at each sync: a fast hash, not a
    // cryptographic one (bench/sync_bench: 10 000 cards in a fraction of SHA-256's time).
    const auto& b = card.bytes();
    const XXH128_hash_t h = XXH3_128bits(b.data(), b.size());
    // Each half is padded to 16 digits because number() drops leading zeros: unpadded, halves 1
    // and 23 would read the same as 12 and 3. The result is always 32 digits.
    return QByteArray::number(quint64(h.high64), 16).rightJustified(16, '0')
        + QByteArray::number(quint64(h.low64), 16).rightJustified(16, '0');
}

} // namespace velmora::sync
