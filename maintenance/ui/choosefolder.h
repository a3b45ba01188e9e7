#pragma once
// The system's folder dialog for the maintenance commands. Tests queue the
// answer with setNextChosenFolder(), so no dialog blocks them.

#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

// Shows the folder dialog with the title ("选择文件夹..." when empty); gives the
// chosen folder ending in the separator, or the empty text on cancel.
QString chooseFolder(QWidget* owner, const QString& title);

// Test seams: the next dialog is not shown and answers with this folder (an
// empty text is a cancel), first in first out. The titles asked with, in order.
void setNextChosenFolder(const QString& folder);
const QStringList& chooseFolderTitles();
void clearChooseFolder();

} // namespace velmora
