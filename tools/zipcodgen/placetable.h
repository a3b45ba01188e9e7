#pragma once
// Turns the table of China's administrative divisions into the records of the
// postal and area code directory (Zip.Cod). Used by the build only.

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora::zipcod {

struct Place
{
    QString name; // full name from the province down, e.g. 河北省石家庄市长安区
    QString postalCode;
    QString areaCode;
    friend bool operator==(const Place&, const Place&) = default;
};

struct Table
{
    QList<Place> places;
    QString error; // empty when the table was read whole
};

// Reads the UTF-8, TAB separated division table (header line first). An area
// code is 0 and two or three digits, or 00852 / 00853; any other is refused.
// Divisions without postal and area code give no record; so do the grouping
// rows that are no place of their own ("县", "省直辖县级行政区划"). A "市辖区"
// row stands for its city. A record that repeats the one of its city exactly
// is dropped.
Table placesFromTable(const QString& tsv);

// The directory file: one quoted record per line, code page 936, CR LF.
QByteArray zipCodFile(const QList<Place>& places);

} // namespace velmora::zipcod
