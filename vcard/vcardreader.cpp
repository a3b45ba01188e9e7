#include "vcard/vcardreader.h"

#include "vcard/propertymapping.h"

#include <QCryptographicHash>
#include <QMimeDatabase>

#include <algorithm>
#include <numeric>
#include <thread>
#include <vector>

namespace velmora::vcard {

// The captions are looked up by the number of the field, so they must stand in the order of the
// Field enumeration; one left out or moved would give the wrong caption to others.
QString fieldCaption(Field f)
{
    static const char16_t* const captions[FieldCount] = {
        u"中文名字",
        u"网名",
        u"英文名字",
        u"姓名拼音",
        u"性别",
        u"生日",
        u"民族",
        u"ICQ",
        u"血型",
        u"特长",
        u"喜好",
        u"手机",
        u"传真",
        u"私人电话",
        u"私人BP",
        u"私人MAIL",
        u"个人主页",
        u"联系地址",
        u"住宅地址",
        u"乘车路线",
        u"邮政编码",
        u"备注",
        u"OICQ",
        u"照片",
        u"职称",
        u"公司电话",
        u"公司传真",
        u"公司MAIL",
        u"公司主页",
        u"所在单位",
        u"所在部门",
        u"现任职务",
        u"单位领导",
        u"单位地址",
        u"单位乘车路线",
        u"单位联系地址",
        u"单位邮政编码",
        u"单位税号",
        u"开户行",
        u"帐号",
    };
    return QString::fromUtf16(captions[int(f)]);
}

// The name comes from the content, so the same picture gets the same name at each import and is
// not stored twice. The longest name is 2 + 12 + 1 + 4 = 19 bytes.
QString photoFileName(const QByteArray& photo)
{
    static const QMimeDatabase db;
    const QString suffix = db.mimeTypeForData(photo).preferredSuffix();
    const QByteArray hash = QCryptographicHash::hash(photo, QCryptographicHash::Sha1).toHex().left(12);
    // The Photo field holds 20 bytes: "vc" + 12 + "." + a suffix of up to 4.
    return QStringLiteral("vc") + QString::fromLatin1(hash) + u'.'
        + (suffix.isEmpty() ? QStringLiteral("img") : suffix.left(4));
}

ReadResult readVcards(QByteArrayView bytes, int threads)
{
    // A file of many cards is read in pieces side by side; small ones are not
    // worth a thread.
    if (threads == 0)
        threads = bytes.size() < (1 << 20) ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    ReadResult r;
    const QByteArray text = normalisedText(bytes);
    QList<qsizetype> counts;
    const QList<QByteArrayView> pieces
        = threads > 1 ? cardPieces(text, threads, &counts) : QList<QByteArrayView> { text };
    if (pieces.size() > 1) {
        const qsizetype total = std::accumulate(counts.cbegin(), counts.cend(), qsizetype(0));
        r.cards.resize(total);
        ImportedCard* const out = r.cards.data();
        // What each piece's read gave, written by its own thread alone.
        struct PieceRead
        {
            bool found = false; // it held a vCard
            bool agreed = false; // it gave the cards counted for it
        };
        std::vector<PieceRead> reads(size_t(pieces.size()));
        std::vector<std::thread> workers;
        qsizetype first = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            workers.emplace_back([&, i, first] {
                qsizetype at = first;
                const qsizetype end = first + counts[i];
                reads[size_t(i)].found = parseText(pieces[i], [&](const RawCard& c) {
                    if (at < end)
                        mapCard(c, out[at]);
                    ++at;
                });
                reads[size_t(i)].agreed = at == end;
            });
            first += counts[i];
        }
        for (std::thread& w : workers)
            w.join();
        if (std::all_of(reads.cbegin(), reads.cend(), [](const PieceRead& p) { return p.agreed; })) {
            r.isVcard = std::any_of(reads.cbegin(), reads.cend(), [](const PieceRead& p) { return p.found; });
            return r;
        }
        r.cards.clear(); // the pieces did not read as counted: read the whole
    }
    // Grown as the cards come: a reservation from the file's size would take
    // many times the file for a file of small cards.
    r.isVcard = parseText(text, [&](const RawCard& c) {
        // Mapped in place: a card is 6 KB.
        r.cards.emplaceBack();
        mapCard(c, r.cards.last());
    });
    return r;
}

bool forEachVcard(QByteArrayView bytes, const std::function<void(ImportedCard& card)>& take)
{
    const QByteArray text = normalisedText(bytes);
    return parseText(text, [&](const RawCard& c) {
        ImportedCard card;
        mapCard(c, card);
        take(card);
    });
}

} // namespace velmora::vcard
