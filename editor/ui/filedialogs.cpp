/*
 * Asks for a file to open or save and gives back its path. exec() records each request, then takes
 * a queued answer or, with none waiting, runs a QFileDialog; both answers go through the same
 * checks. The queue, the history and the last folder are shared by the whole program, while the
 * other settings belong to one FileDialogs object. openFileDialog() sets the last folder, and
 * saveFileDialog() only starts in it.
 */
#include "editor/ui/filedialogs.h"

#include "platform/paths.h"
#include "store/cardrecord.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QQueue>
#include <QTreeView>

namespace velmora {

namespace {
QQueue<QString>& nextNames()
{
    static QQueue<QString> q;
    return q;
}
QList<FileDialogs::Shown>& shownDialogs()
{
    static QList<FileDialogs::Shown> h;
    return h;
}
QString& lastFolder()
{
    static QString folder;
    return folder;
}
// Qt's own dialog opens too small for its detail columns: sizes and dates
// were cut to "10....KiB". Wide enough for them, and each column fits its text.
void showColumnsWhole(QFileDialog& dlg)
{
    // A size hint of 600 x 500 becomes 760 x 500: each side only grows.
    dlg.resize(dlg.sizeHint().expandedTo(QSize(760, 460)));
    if (auto* view = dlg.findChild<QTreeView*>()) {
        QHeaderView* header = view->header();
        // A stretched last section would override the resize mode set for it below.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}
QString cutAtNul(const QString& text)
{
    // A text that begins with NUL becomes empty, which exec() treats as a cancel.
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}
} // namespace

QStringList FileDialogs::nameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Steps over whole pairs, so a last part without a partner is dropped: "Text|*.txt;*.csv|All"
    // gives only "Text (*.txt *.csv)". An empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        out << parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out;
}

bool FileDialogs::exec(Action which)
{
    const QStringList filters = nameFilters(m_filter);
    // Recorded before the answer is known, so the history holds cancelled dialogs too.
    shownDialogs().append({ which, m_dialogTitle, m_startFolder, filters, m_confirmOverwrite });

    QString chosen;
    if (!nextNames().isEmpty()) {
        chosen = nextNames().dequeue();
    } else {
        QWidget* owner = m_owner ? m_owner : QApplication::activeWindow();
        QFileDialog dlg(owner, m_dialogTitle, m_startFolder);
        dlg.setAcceptMode(which == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(which == Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // The index counts from 1: 2 selects filters.at(1). The preset 0, or an index past the
            // end, leaves the choice to the dialog.
            if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
                dlg.selectNameFilter(filters.at(m_filterIndex - 1));
        }
        if (!m_defaultExt.isEmpty())
            dlg.setDefaultSuffix(m_defaultExt);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !m_confirmOverwrite);
        if (!m_fileName.isEmpty())
            dlg.selectFile(m_fileName);
        showColumnsWhole(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    chosen = cutAtNul(chosen);
    // Returns before the members are set, so a cancel leaves the preset or earlier file name in
    // place.
    if (chosen.isEmpty())
        return false;
    m_fileName = chosen;
    m_nameWithoutFolder = QFileInfo(chosen).fileName();
    return true;
}

void FileDialogs::setNextFileName(const QString& path)
{
    nextNames().enqueue(path);
}
const QList<FileDialogs::Shown>& FileDialogs::history()
{
    return shownDialogs();
}
void FileDialogs::clearHistory()
{
    // Drops the unused answers as well as the history; the last folder stays until
    // resetLastDialogFolder().
    shownDialogs().clear();
    nextNames().clear();
}

QString openFileDialog(const QString& title, const QString& filter, const QString& defaultExt)
{
    FileDialogs dlg;
    dlg.setDialogTitle(title);
    dlg.setStartFolder(lastFolder());
    dlg.setFilter(filter);
    dlg.setDefaultExt(defaultExt);
    const QString result = dlg.exec(FileDialogs::Open) ? dlg.fileName() : QString();
    // Runs after a cancel too, when the empty result clears the folder, so the next dialog does
    // not start in the earlier one.
    lastFolder() = parentPart(result, true);
    return result;
}

QString saveFileDialog()
{
    FileDialogs dlg;
    dlg.setStartFolder(lastFolder());
    // The export appends to a file it is given: nothing is replaced, so nothing is asked.
    dlg.setConfirmOverwrite(false);
    // The chosen folder is not stored. A name of nothing but spaces passes exec() and is trimmed
    // to the empty text, the same as a cancel.
    return dlg.exec(FileDialogs::Save) ? trimSpaces(dlg.fileName()) : QString();
}

QString lastDialogFolder()
{
    return lastFolder();
}
void resetLastDialogFolder()
{
    lastFolder().clear();
}

} // namespace velmora
