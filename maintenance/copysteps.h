#pragma once
// The parts of the copy (maintenance/filecopy.h) that its files share: the
// plan (copyplan.cpp), one file copied by pieces with its holes
// (piececopy.cpp), a card folder's pair replaced together and the repair of
// one a kill cut short (cardpaircopy.cpp), and the walk over the plan
// (filecopy.cpp). Nothing here is for the copy's callers.

#include "maintenance/filecopy.h"
#include "platform/posixfile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include <sys/types.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace velmora::filecopy_detail {

std::filesystem::path nativePath(const QByteArray& b);
QString withoutTrailingSeparator(QString p);
QByteArray withoutTrailingSlash(QByteArray p);
// The last part of a path: only "/" separates, so a name holding "\" is one name.
QString nameOf(const QString& path);
QByteArray nativeNameOf(const QByteArray& path);
QByteArray folderOf(const QByteArray& path);
bool targetExists(const QByteArray& target);
std::error_code errnoCode(int e);
// A name beside the target that no other file has, hidden from the folder lists.
QByteArray temporaryBeside(const QByteArray& target);
std::error_code syncFolder(const QByteArray& folder);

// Where a copy failed: at its source (reading) or at its target (writing).
struct CopyFailure
{
    std::error_code ec;
    bool atTarget = true;
    explicit operator bool() const { return bool(ec); }
};

CopyFailure readFailure(int e);
CopyFailure writeFailure(int e);

constexpr size_t PieceSize = 1 << 20;

// The state one copy shares between its files: the buffer of a piece and the callbacks.
struct Copier
{
    const CopyPlan& plan;
    const CopyCallbacks& callbacks;
    std::vector<char> buffer = std::vector<char>(PieceSize);
    bool cancelled = false;
    XXH3_state_t* sum = nullptr;

    Copier(const CopyPlan& p, const CopyCallbacks& c)
        : plan(p)
        , callbacks(c)
    {
        if (callbacks.copied)
            sum = XXH3_createState();
    }
    ~Copier()
    {
        if (sum)
            XXH3_freeState(sum);
    }
    Copier(const Copier&) = delete;
    Copier& operator=(const Copier&) = delete;

    void hashZeros(qint64 n);
    CopyFailure copyData(int in, int out, qint64 size);
    mode_t fileMode(mode_t sourceMode) const;
    CopyFailure toTemporary(const CopyItem& item, QByteArray* temp, bool flush, quint64* checksum);
    void reportCopied(const CopyItem& item, quint64 checksum);
    CopyFailure copyFile(const CopyItem& item);
};

// The record file or slot map of a card folder: the key names the folder the
// pair lives in; empty for any other item.
QByteArray cardFileKey(const CopyItem& item, bool* records);
// For each item the index of the other file of its card folder, or -1; -2
// for a card file without a partner in the plan.
QList<int> cardPartners(const CopyPlan& plan);

// The source pair's state when it was copied; a pair whose state moved was
// changed after its copy.
struct PairStamp
{
    qint64 data[8] = {};
    bool operator==(const PairStamp&) const = default;
};

PairStamp stampPair(const CopyItem& a, const CopyItem& b);

enum class PairOutcome { Copied, Cancelled, Failed };

// A card folder's two files replaced together or not at all (cardpaircopy.cpp).
PairOutcome copyCardPair(Copier& copier, const CopyItem& first, const CopyItem& second,
    const std::function<bool()>& between, const CopyItem** failed, CopyFailure* failure, PairStamp* stamp);

} // namespace velmora::filecopy_detail
