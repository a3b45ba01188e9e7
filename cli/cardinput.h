#pragma once
// The card that `add` and `edit` read: one JSON object on standard input
// (cli/cardjson.h), with the card's UID as "uid" when it has one.

#include "cli/command.h"
#include "store/cardrecord.h"

#include <QString>

#include <optional>

namespace velmora::cli {

struct CardInput
{
    CardRecord card;
    std::optional<QString> uid;
};

// Reads at most 1 MiB. Warnings go to standard error as `command`'s; with
// `strict` any warning refuses the card. Throws Failure.
CardInput readCardInput(Context& ctx, bool strict, const QString& command);

// Gives the card stored under `record` the input's UID, when it has one;
// says on standard error when another card of the folder holds it already.
void giveInputUid(
    Context& ctx, const QString& folder, int record, const CardInput& input, const QString& command);

} // namespace velmora::cli
