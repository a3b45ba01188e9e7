/*
 * Builds a modal folder dialog, adds its own controls, runs it and turns the result into a native
 * path. Both public choosers end in browse() and differ only in the extra control they ask for.
 * The new-folder button calls createFolder() while the dialog is still running; that moves the
 * dialog's selection, which browse() reads once the dialog closes. The check box state lives in
 * the object and carries over from one browse to the next, while the dialog hook is shared by all
 * instances.
 */
#include "setup/ui/folderbrowser.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

#include <cerrno>

namespace velmora {

namespace {

std::function<void(QFileDialog*)>& dialogHook()
{
    // Built on first use and empty until setDialogHook() fills it; browse() tests it before
    // calling.
    static std::function<void(QFileDialog*)> hook;
    return hook;
}

// The folder the dialog would give back now: the selected one, else the one shown.
QString currentSelection(const QFileDialog* dialog)
{
    const QStringList selected = dialog->selectedFiles();
    const QString path = selected.isEmpty() ? dialog->directory().absolutePath() : selected.first();
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

FolderBrowser::FolderBrowser(QObject* parent)
    : QObject(parent)
{
}

QString FolderBrowser::title() const
{
    return m_title.isEmpty() ? QStringLiteral("选择一个文件夹") : m_title;
}

void FolderBrowser::setDialogHook(std::function<void(QFileDialog*)> hook)
{
    dialogHook() = std::move(hook);
}

// Looks at the subfolder offer only: with both offers switched on, the new-folder button still
// appears just in chooseOrMake().
QString FolderBrowser::choose()
{
    return browse(m_offerSubfolders, false);
}

QString FolderBrowser::chooseOrMake()
{
    return browse(false, m_offerNewFolder);
}

QString FolderBrowser::browse(bool withCheck, bool withButton)
{
    QFileDialog dialog(m_owner, title());
    dialog.setObjectName(QStringLiteral("FolderBrowserDialog"));
    // The widget dialog is needed for more than its looks: the layout and the named children used
    // below belong to it, and a native dialog would not have them to offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString init = m_startFolder.isEmpty() ? QDir::rootPath() : m_startFolder;
    if (isFolder(init))
        dialog.setDirectory(init);

    // Folders are made through the extra button only, as the browser offers it.
    if (auto* own = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton")))
        own->hide();

    // The row of the lower button: the extra control at its left, then the
    // path of the selection. A file type means nothing when choosing folders.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // These are object names inside Qt's dialog. A name that is not found is passed over, so a
    // differently built dialog merely keeps the control visible.
    for (const char* name : { "fileTypeLabel", "fileTypeCombo" })
        if (auto* w = dialog.findChild<QWidget*>(QLatin1String(name)))
            w->hide();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    QCheckBox* check = nullptr;
    if (withCheck) {
        check = new QCheckBox(QStringLiteral("包含子文件夹"), &dialog);
        check->setObjectName(QStringLiteral("Check1"));
        check->setFont(QFont(QStringLiteral("仿宋_GB2312"), 9));
        check->setChecked(m_includeSubfolders);
        row->addWidget(check);
    }
    if (withButton) {
        auto* button = new QPushButton(QStringLiteral("建立新文件夹"), &dialog);
        button->setObjectName(QStringLiteral("Command1"));
        // Push buttons in a dialog are auto-default otherwise, and Enter could then make a folder
        // instead of accepting the choice.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, &dialog, [this, &dialog] { createFolder(&dialog); });
        row->addWidget(button);
    }
    auto* status = new QLabel(&dialog);
    status->setObjectName(QStringLiteral("StatusText"));
    status->setTextFormat(Qt::PlainText);
    status->setMinimumWidth(1);
    // The label's own width is ignored, so a long path cannot widen the dialog; the tool tip
    // carries the text that gets cut.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(status, 1);
    if (grid)
        grid->addLayout(row, 3, 0, 1, 2);
    // The path the signal names: the dialog's own selection is updated only
    // after it tells, and names no folder in the computer view.
    auto showStatus = [status](const QString& path) {
        const QFileInfo fi(path);
        const QString shown = !path.isEmpty() && fi.isAbsolute() && fi.isDir()
            ? QDir::toNativeSeparators(QDir::cleanPath(fi.absoluteFilePath()))
            : QString();
        status->setText(shown);
        status->setToolTip(shown);
    };
    connect(&dialog, &QFileDialog::currentChanged, status, showStatus);
    connect(&dialog, &QFileDialog::directoryEntered, status, showStatus);
    // The start folder was set before the signals were connected, so the first path has to be put
    // in by hand.
    showStatus(currentSelection(&dialog));

    dialog.resize(640, 440);
    // The two widths add up to the 640 pixels given to the dialog above.
    if (auto* sides = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        sides->setSizes({ 150, 490 });

    if (dialogHook())
        dialogHook()(&dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Read before the result is tested, so a cancelled dialog also stores the state of the box.
    if (check)
        m_includeSubfolders = check->isChecked();
    if (!accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(chosen.first()));
}

void FolderBrowser::createFolder(QFileDialog* dialog)
{
    const QString name
        = messages::input(dialog, QStringLiteral("请输入文件夹的名字"), QStringLiteral("建立文件夹"));
    if (name.isEmpty())
        return;
    const QString base = currentSelection(dialog);
    // Only a single name is accepted: a separator would point into another folder, and a null
    // character would end the path early in the system call.
    if (name.contains(u'/') || name.contains(QDir::separator()) || name.contains(QChar(0))) {
        messages::warning(dialog, errorDescription(EINVAL));
        return;
    }
    // With "/home/a" selected and "b" typed, this is "/home/a/b": the new folder goes inside the
    // selection, not beside it.
    const QString candidate = withSlash(base) + name;
    // exists() follows links and is false for a dangling one, hence the second test.
    if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
        messages::warning(dialog, QStringLiteral("这个文件夹经存在\n请输入一个不同的名字"));
        return;
    }
    if (!QDir().mkdir(candidate)) {
        messages::warning(dialog, errorDescription(errno ? errno : EACCES));
        return;
    }
    // The new folder becomes the selection; the dialog keeps its place and size.
    dialog->setDirectory(base);
    // Comes after setDirectory(), so that the parent is the folder shown when its new child is
    // selected.
    dialog->selectFile(candidate);
}

} // namespace velmora
