#pragma once
// The state file's two readers, for the fuzzer that holds them to each other:
// the fast one for the form stateBytes writes, and Qt's JSON parser that
// reads anything else. Callers load a state through loadState.

#include "sync/syncstate.h"

#include <QByteArrayView>

#include <optional>

namespace velmora::sync::internal {

// Nothing unless the bytes are exactly in the writer's form.
std::optional<SyncState> readStateFast(QByteArrayView bytes);
// Nothing unless the bytes are a JSON object.
std::optional<SyncState> readStateJson(const QByteArray& bytes);

} // namespace velmora::sync::internal
