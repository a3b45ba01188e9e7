#include "search/cardscan.h"

#include "platform/dates.h"
#include "platform/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int BlockRecords = 64;

class RecordFile
{
public:
    explicit RecordFile(const QString& path)
    {
        const QByteArray p = QFile::encodeName(path);
        do {
            m_fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
    }
    ~RecordFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    bool isOpen() const { return m_fd >= 0; }

    // Reads `count` records from `first` into buf; bytes past the end of the file are zero.
    bool readBlock(int first, int count, char* buf) const
    {
        const size_t size = size_t(count) * RecordSize;
        const off_t at = off_t(first - 1) * RecordSize;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pread(m_fd, buf + done, size - done, at + off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            done += size_t(n);
        }
        std::memset(buf + done, 0, size - done);
        return true;
    }

private:
    int m_fd = -1;
};

} // namespace

void scanFolderCards(CardStore& store, const QString& folder,
    const std::function<void(int record, const CardRecord& card)>& visit)
{
    QList<int> numbers;
    QString crd;
    try {
        numbers = store.listCards(folder);
        if (numbers.isEmpty())
            return;
        crd = store.crdFile(folder);
    } catch (const FileError&) {
        return;
    }
    RecordFile file(crd);
    if (!file.isOpen())
        return;
    // Records are read straight into a block of them (a card is its 6145
    // bytes, so the block's bytes are the cards); only the last card examined
    // is copied into the working record.
    static_assert(sizeof(CardRecord) == RecordSize && alignof(CardRecord) == 1
        && std::is_trivially_copyable_v<CardRecord>);
    const int blockSize = std::min(BlockRecords, numbers.last());
    QByteArray block(qsizetype(blockSize) * RecordSize, Qt::Uninitialized);
    const auto* cardsInBlock = reinterpret_cast<const CardRecord*>(block.constData());
    int first = 0, count = 0;
    bool blockRead = false;
    const CardRecord* last = nullptr;
    for (int n : numbers) {
        if (n < first || n >= first + count) {
            if (last)
                store.current() = *last;
            last = nullptr;
            // The block starts at the record wanted and reaches no further than the last one.
            first = n;
            count = std::min(blockSize, numbers.last() - n + 1);
            blockRead = file.readBlock(first, count, block.data());
        }
        if (!blockRead)
            continue;
        last = &cardsInBlock[n - first];
        visit(n, *last);
    }
    if (last)
        store.current() = *last;
}

std::optional<QDate> BirthdayDates::of(const CardRecord& card)
{
    static_assert(sizeof(quint64) + sizeof(quint16) == 10);
    const char* bytes = card.fieldBytes(Field::Birthday);
    std::pair<quint64, quint16> raw;
    std::memcpy(&raw.first, bytes, sizeof raw.first);
    std::memcpy(&raw.second, bytes + sizeof raw.first, sizeof raw.second);
    auto it = m_seen.constFind(raw);
    if (it != m_seen.constEnd())
        return *it;
    const std::optional<QDate> d = parseDate(card.text(Field::Birthday));
    m_seen.insert(raw, d);
    return d;
}

} // namespace velmora
