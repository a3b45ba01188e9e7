/*
 * Gets a folder from the system dialog, or from a queue of prepared answers when one is waiting,
 * and records each caption. Queue and captions last as long as the process, so leftovers carry
 * over until clearChooseFolder() empties both.
 */
#include "maintenance/ui/choosefolder.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileDialog>
#include <QQueue>

namespace velmora {

namespace {
QQueue<QString>& queued()
{
    static QQueue<QString> q;
    return q;
}
QStringList& titles()
{
    static QStringList t;
    return t;
}
} // namespace

QString chooseFolder(QWidget* owner, const QString& title)
{
    const QString caption = title.isEmpty() ? QStringLiteral("选择文件夹...") : title;
    titles() << caption;
    QString chosen;
    if (!queued().isEmpty())
        chosen = queued().dequeue();
    else
        chosen
            = QFileDialog::getExistingDirectory(owner, caption, QDir::homePath(), QFileDialog::ShowDirsOnly);
    // A queued empty text ends here just like a cancelled dialog.
    if (chosen.isEmpty())
        return {};
    return withSlash(QDir::fromNativeSeparators(chosen));
}

void setNextChosenFolder(const QString& folder)
{
    queued().enqueue(folder);
}
const QStringList& chooseFolderTitles()
{
    return titles();
}
void clearChooseFolder()
{
    queued().clear();
    titles().clear();
}

} // namespace velmora
