#pragma once
// The postal and area code directory "Zip.Cod": one record per line, three
// quoted fields (place, postal code, area code), code page 936, CR LF.

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

struct ZipRecord
{
    QString place;
    QString postalCode;
    QString areaCode;
    bool operator==(const ZipRecord&) const = default;
};

// The full path of "Zip.Cod" in the installation folder, matched without regard to case.
QString zipFilePath(const QString& appPath);

// Reads the bytes as a stream of fields, three to a record: blanks before a
// field are skipped; a quoted field runs to the next quote and the rest up to
// the separator is dropped; an unquoted one runs to the next comma or line end,
// trailing spaces removed. A line end separates fields like a comma. When the
// data ends inside a record, the fields read so far make a last record with
// the rest empty (nothing when they are all empty).
QList<ZipRecord> readZipRecords(const QByteArray& bytes);

// The records whose place name holds every character of the criterion, in the
// file's order (all records for an empty criterion). The match is
// case-sensitive. A missing or unreadable file gives none.
QList<ZipRecord> findPlaces(const QString& zipFile, const QString& criterion);

// The caption of the place column with the number of entries: "地名(12)".
QString zipPlaceHeader(qsizetype count);

// The record as it is stored: the three fields quoted, comma-separated, CR LF.
QByteArray zipRecordLine(const QString& place, const QString& postalCode, const QString& areaCode);

// The shipped directory followed by the records of the user's one that it
// lacks, each once: how the places a user added outlive a new directory.
QByteArray withAddedPlaces(const QByteArray& shipped, const QByteArray& users);

// Appends one record, creating the file when missing. Throws FileError.
void appendZipRecord(
    const QString& zipFile, const QString& place, const QString& postalCode, const QString& areaCode);

} // namespace velmora
