#pragma once
// Writes a folder of generated cards in one go, so a benchmark's set-up does
// not go through the store it measures.

#include "store/cardrecord.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace velmora::bench {

// `fill(i, card)` fills card i (from 0) of `count`; the folder is created.
template<typename Fill>
void writeCardFolder(const QString& folder, int count, Fill&& fill)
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

} // namespace velmora::bench
