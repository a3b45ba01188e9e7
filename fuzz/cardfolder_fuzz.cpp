// Random sequences of add, replace, move and free over two card folders, with
// now and then odd bytes written into the files as another program or a
// damaged disk might leave them. After every step the folder reader agrees
// with record-by-record reads, the slot map changed only where the step says,
// and every card stands as the model of the folders says.
#include "fuzz/fuzzsupport.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"

#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>

using namespace velmora;

namespace {

using Model = std::map<int, CardRecord>;

// A card whose every byte follows from the seed, so no two cards look alike by chance.
CardRecord cardFrom(uint32_t seed)
{
    CardRecord card;
    uint32_t x = seed * 2654435761u + 1;
    for (char& b : card.bytes()) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    card.setText(Field::Name, QStringLiteral("卡%1").arg(seed));
    return card;
}

// The reader against single reads, and both against the slot map.
Model readBack(const CardFolder& folder)
{
    const QByteArray map = folder.slotMap();
    const QList<int> used = folder.usedRecords();
    QList<int> expected;
    for (qsizetype i = 0; i < map.size(); ++i)
        if (static_cast<unsigned char>(map[i]) == 0xFF)
            expected.append(int(i + 1));
    fuzz::check(used == expected, "usedRecords differs from the slot map");
    Model seen;
    int previous = 0;
    folder.forEachCard([&](int record, const CardRecord& card) {
        fuzz::check(record > previous, "forEachCard goes out of order");
        previous = record;
        fuzz::check(folder.isUsed(record), "forEachCard hands over a free record", QString::number(record));
        fuzz::check(card == folder.read(record), "forEachCard and read give different cards",
            QString::number(record));
        seen.emplace(record, card);
    });
    fuzz::check(int(seen.size()) == used.size(), "forEachCard skips a record in use");
    return seen;
}

int lowestFree(const QByteArray& map, int alsoFree)
{
    int n = 1;
    while (n <= map.size() && map[n - 1] != 0 && n != alsoFree)
        ++n;
    return n;
}

// The slot map may differ from before only at the given records.
void onlyChanged(
    const QByteArray& before, const QByteArray& after, std::initializer_list<int> records, const char* step)
{
    const qsizetype n = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (std::find(records.begin(), records.end(), int(i + 1)) != records.end())
            continue;
        const char b = i < before.size() ? before[i] : 0;
        const char a = i < after.size() ? after[i] : 0;
        // A map that grows is padded with free slots.
        fuzz::check(a == b, step, QStringLiteral("slot %1 changed").arg(i + 1));
    }
}

int pick(const Model& m, FuzzedDataProvider& in)
{
    auto it = m.begin();
    std::advance(it, in.ConsumeIntegralInRange<size_t>(0, m.size() - 1));
    return it->first;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString cards = fuzz::scratchFolder() + QStringLiteral("Cards/");
    const QString paths[2] = { cards + QStringLiteral("甲/"), cards + QStringLiteral("乙/") };
    QDir().mkpath(paths[0]);
    QDir().mkpath(paths[1]);
    Model models[2];
    uint32_t serial = 0;

    for (int step = 0; step < 40 && in.remaining_bytes() > 0; ++step) {
        const int f = in.ConsumeBool() ? 1 : 0;
        CardFolder folder(paths[f]);
        Model& model = models[f];
        const QByteArray before = folder.slotMap();
        try {
            switch (in.ConsumeIntegralInRange(0, 6)) {
            case 0:
            case 1: { // add, or add in place of a card of the folder
                const CardRecord card = cardFrom(++serial);
                const int replacing = !model.empty() && in.ConsumeBool() ? pick(model, in) : 0;
                const int expected = lowestFree(before, replacing);
                const int n = folder.add(card, replacing);
                fuzz::check(n == expected, "add took another than the lowest free number",
                    QStringLiteral("%1 instead of %2").arg(n).arg(expected));
                onlyChanged(before, folder.slotMap(), { n, replacing }, "add changed another slot");
                if (replacing)
                    model.erase(replacing);
                model[n] = card;
                break;
            }
            case 2: { // a listed card changed, as the editor stores it
                if (model.empty())
                    break;
                const int replacing = pick(model, in);
                const CardRecord card = cardFrom(++serial);
                const int expected = lowestFree(before, replacing);
                const int n = folder.add(card, replacing, cardListText(model[replacing]));
                fuzz::check(n == expected, "a checked change took another than the lowest free number",
                    QStringLiteral("%1 instead of %2").arg(n).arg(expected));
                onlyChanged(
                    before, folder.slotMap(), { n, replacing }, "a checked change changed another slot");
                model.erase(replacing);
                model[n] = card;
                break;
            }
            case 3: { // free
                if (model.empty())
                    break;
                const int n = pick(model, in);
                folder.free(n);
                onlyChanged(before, folder.slotMap(), { n }, "free changed another slot");
                fuzz::check(!folder.isUsed(n), "a freed record is still in use");
                model.erase(n);
                break;
            }
            case 4: { // move to the other folder
                if (model.empty())
                    break;
                const int n = pick(model, in);
                const int m = moveCard(n, paths[f], paths[1 - f]);
                models[1 - f][m] = model[n];
                model.erase(n);
                break;
            }
            case 5: { // odd bytes in the slot map, as another program may leave them
                QFile spc(folder.spcFile());
                if (!spc.open(QIODevice::ReadWrite))
                    break;
                const qint64 at = in.ConsumeIntegralInRange<qint64>(0, spc.size() + 3);
                spc.seek(at);
                spc.write(QByteArray::fromStdString(in.ConsumeRandomLengthString(4)));
                spc.close();
                model = readBack(folder);
                break;
            }
            default: { // a record file cut short or grown
                QFile crd(folder.crdFile());
                if (!crd.open(QIODevice::ReadWrite))
                    break;
                crd.resize(in.ConsumeIntegralInRange<qint64>(0, crd.size() + RecordSize));
                crd.close();
                model = readBack(folder);
                break;
            }
            }
        } catch (const FileError& e) {
            // A refused step leaves the slot map as it was.
            onlyChanged(before, folder.slotMap(), {}, "a failed step changed the slot map");
            fuzz::fail("a step failed on a folder that allows it", e.description());
        }
        for (int k = 0; k < 2; ++k) {
            const Model seen = readBack(CardFolder(paths[k]));
            fuzz::check(seen.size() == models[k].size(), "the folder holds other records than it should");
            for (const auto& [n, card] : models[k])
                fuzz::check(
                    seen.count(n) && seen.at(n) == card, "a card is missing or changed", QString::number(n));
        }
    }
    return 0;
}
