#pragma once
// The installer's copy with the progress window of backup and restore.

#include "setup/installer.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

class ProgressCopier final : public FileCopier
{
public:
    explicit ProgressCopier(QWidget* owner)
        : m_owner(owner)
    {
    }
    Outcome copy(const QStringList& sources, const QString& destination) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace velmora
