#pragma once
// Writes a folder of generated cards in one go, so a benchmark's set-up does
// not go through the store it measures.

#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace velmora::bench {

// `fill(i, card)` fills card i (from 0) of `count`; the folder is created.
template <typename Fill> void writeCardFolder(const QString& folder, int count, Fill&& fill)
{
    QDir().mkpath(folder);
    QFile c(folder + QStringLiteral("card.Crd"));
    c.open(QIODevice::WriteOnly);
    // In chunks, so a large folder's set-up does not show in a memory figure.
    constexpr int kChunk = 1000;
    QByteArray crd;
    crd.reserve(qsizetype(kChunk) * RecordSize);
    CardRecord card;
    for (int i = 0; i < count; ++i) {
        card.clear();
        fill(i, card);
        crd.append(card.bytes().data(), RecordSize);
        if (crd.size() >= qsizetype(kChunk) * RecordSize || i + 1 == count) {
            c.write(crd);
            crd.clear();
        }
    }
    QFile s(folder + QStringLiteral("card.Spc"));
    s.open(QIODevice::WriteOnly);
    s.write(QByteArray(count, char(0xFF)));
}

// The benchmarks' usual card: a name, its English form, a birthday, a
// telephone number and a sex, told apart by `i`.
inline void fillPersonCard(int i, CardRecord& card)
{
    card.setText(Field::Name, QStringLiteral("张%1").arg(i));
    card.setText(Field::EnglishName, QStringLiteral("Zhang %1").arg(i));
    card.setText(Field::Birthday, QStringLiteral("1980-05-17"));
    card.setText(Field::Phone, QStringLiteral("010-%1").arg(62000000 + i));
    card.setSex(i % 2);
}

// A store in a temporary folder of its own, removed with it.
struct BenchStore
{
    QTemporaryDir dir;
    CardStore store { dir.path() };

    BenchStore() = default;
    // `dirTemplate` as QTemporaryDir takes it, to place the store on another disk.
    explicit BenchStore(const QString& dirTemplate)
        : dir(dirTemplate)
    {
    }

    // A card folder `name` under Cards/ of `count` cards that `fill` makes; gives its path.
    template <typename Fill> QString addFolder(const QString& name, int count, Fill&& fill)
    {
        const QString folder = store.cardsPath() + name + u'/';
        writeCardFolder(folder, count, fill);
        return folder;
    }
};

// Folder f of a grown store in `cards`: groups of `perGroup` folders, each a
// top folder ("组00") holding the rest of its group as sub-folders ("子01").
inline QString grownFolderPath(const QString& cards, int f, int perGroup = 100)
{
    const QString top = QStringLiteral("组%1").arg(f / perGroup, 2, 10, QLatin1Char('0'));
    return f % perGroup == 0
        ? cards + top + u'/'
        : cards + top + QStringLiteral("/子%1/").arg(f % perGroup, 2, 10, QLatin1Char('0'));
}

// The baseline the benchmarks compare with: every folder's slot and record
// files read whole, nothing decoded. Gives the bytes read.
inline qint64 readCardFilesRaw(const QStringList& folders)
{
    qint64 bytes = 0;
    for (const QString& folder : folders) {
        QFile spc(folder + QStringLiteral("card.Spc"));
        if (spc.open(QIODevice::ReadOnly))
            bytes += spc.readAll().size();
        QFile crd(folder + QStringLiteral("card.Crd"));
        if (crd.open(QIODevice::ReadOnly))
            bytes += crd.readAll().size();
    }
    return bytes;
}

} // namespace velmora::bench
