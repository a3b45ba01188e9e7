/*
 * Has copyPlanned work out the copy and runs the resulting plan in a progress window over the
 * owner, replacing files silently.
 */
#include "setup/ui/progresscopier.h"

#include "maintenance/ui/copyprogress.h"
#include "setup/installcopy.h"

namespace velmora {

FileCopier::Outcome ProgressCopier::copy(const QStringList& sources, const QString& destination)
{
    return copyPlanned(sources, destination, [this](const CopyPlan& plan) {
        return copyWithProgress(m_owner, plan, ReplaceMode::Silently, QStringLiteral("正在安装..."));
    });
}

} // namespace velmora
