#include "search/zipcodes.h"

#include "platform/cp936.h"
#include "platform/datafiles.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posixfile.h"
#include "search/cardsearch.h"

#include <QFile>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

namespace velmora {

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Separators, quotes and blanks are single bytes that never occur inside a
// double-byte character of the code page, so the stream is split on bytes and
// each field decoded on its own.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray& bytes)
        : m_p(bytes.constData())
        , m_n(bytes.size())
    {
    }

    // False at the end of the data.
    bool next(QString* field)
    {
        while (m_i < m_n && (m_p[m_i] == ' ' || m_p[m_i] == '\t'))
            ++m_i;
        if (m_i >= m_n)
            return false;
        qsizetype begin = m_i, end;
        if (m_p[m_i] == '"') {
            begin = ++m_i;
            while (m_i < m_n && m_p[m_i] != '"')
                ++m_i;
            end = m_i;
            if (m_i < m_n)
                ++m_i;
            while (m_i < m_n && m_p[m_i] != ',' && !isLineEnd(m_p[m_i]))
                ++m_i;
        } else {
            while (m_i < m_n && m_p[m_i] != ',' && !isLineEnd(m_p[m_i]))
                ++m_i;
            end = m_i;
            while (end > begin && m_p[end - 1] == ' ')
                --end;
        }
        // One separator: a comma, CR LF, or a lone CR or LF.
        if (m_i < m_n) {
            if (m_p[m_i] == '\r' && m_i + 1 < m_n && m_p[m_i + 1] == '\n')
                ++m_i;
            ++m_i;
        }
        *field = cp936::decode(m_p + begin, end - begin);
        return true;
    }

private:
    const char* m_p;
    qsizetype m_n;
    qsizetype m_i = 0;
};

// A field holding a double quote would end early and shift every later record.
QString storable(const QString& field)
{
    QString f = field;
    f.replace(u'"', u'＂');
    return f;
}

} // namespace

QString zipFilePath(const QString& appPath)
{
    return findCaseInsensitive(withSlash(appPath), QStringLiteral("Zip.Cod"));
}

QList<ZipRecord> readZipRecords(const QByteArray& bytes)
{
    QList<ZipRecord> out;
    FieldReader reader(bytes);
    for (;;) {
        ZipRecord r;
        int got = 0;
        if (reader.next(&r.place))
            ++got;
        if (got == 1 && reader.next(&r.postalCode))
            ++got;
        if (got == 2 && reader.next(&r.areaCode))
            ++got;
        if (got == 3) {
            out.append(r);
            continue;
        }
        if (got > 0 && !(r.place.isEmpty() && r.postalCode.isEmpty()))
            out.append(r);
        return out;
    }
}

QList<ZipRecord> findPlaces(const QString& zipFile, const QString& criterion)
{
    QFile f;
    if (!openRegularFile(f, zipFile))
        return {};
    const QList<ZipRecord> all = readZipRecords(f.readAll());
    f.close();
    QList<ZipRecord> out;
    for (const ZipRecord& r : all)
        if (containsEveryCharacter(r.place, criterion))
            out.append(r);
    return out;
}

QString zipPlaceHeader(qsizetype count)
{
    return QStringLiteral("地名(%1)").arg(count);
}

QByteArray withAddedPlaces(const QByteArray& shipped, const QByteArray& users)
{
    auto key
        = [](const ZipRecord& r) { return r.place + QChar(0x1f) + r.postalCode + QChar(0x1f) + r.areaCode; };
    QSet<QString> known;
    for (const ZipRecord& r : readZipRecords(shipped))
        known.insert(key(r));
    QByteArray out = shipped;
    for (const ZipRecord& r : readZipRecords(users)) {
        if (known.contains(key(r)))
            continue;
        known.insert(key(r));
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out += QByteArrayLiteral("\r\n");
        out += zipRecordLine(r.place, r.postalCode, r.areaCode);
    }
    return out;
}

QByteArray zipRecordLine(const QString& place, const QString& postalCode, const QString& areaCode)
{
    const QString line = u'"' + storable(place) + QStringLiteral("\",\"") + storable(postalCode)
        + QStringLiteral("\",\"") + storable(areaCode) + u'"';
    return cp936::encode(line) + QByteArrayLiteral("\r\n");
}

void appendZipRecord(
    const QString& zipFile, const QString& place, const QString& postalCode, const QString& areaCode)
{
    QByteArray line = zipRecordLine(place, postalCode, areaCode);
    PosixFile f;
    if (!f.open(QFile::encodeName(zipFile), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK))
        throwErrno(f.error());
    // Many editors save the file without a final line end; the record would
    // then run on from the last one and shift its fields.
    struct stat st;
    if (f.status(&st) && S_ISREG(st.st_mode) && st.st_size > 0) {
        char last = '\n';
        if (f.readAt(&last, 1, st.st_size - 1) < 0)
            throwErrno(f.error());
        if (last == '\r')
            line.prepend('\n');
        else if (last != '\n')
            line.prepend("\r\n");
    }
    if (!f.writeAll(line) || !f.close())
        throwErrno(f.error());
}

} // namespace velmora
