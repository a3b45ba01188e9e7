#pragma once
// The installer's copy is the program's own (maintenance/filecopy.h), the one
// backup and restore use: existing files are replaced without a question.

#include "maintenance/filecopy.h"
#include "setup/installer.h"

#include <functional>

namespace velmora {

// Plans the copy of the sources into the destination and runs the plan
// through `run`; a source that cannot be read fails the whole copy, before
// anything is written.
FileCopier::Outcome copyPlanned(const QStringList& sources, const QString& destination,
    const std::function<CopyResult(const CopyPlan&)>& run);

// The copy without a window, for scripted installs.
class PlainCopier final : public FileCopier
{
public:
    Outcome copy(const QStringList& sources, const QString& destination) override;
};

} // namespace velmora
