#pragma once
// Asks the user for a folder in the toolkit's own folder dialog (never the
// desktop's, so that it looks the same everywhere and takes extra controls),
// the chosen folder preselected and the path of the current selection shown
// below the folders. On request one extra control sits on the dialog's button
// row, at its left: a check box "包含子文件夹" (choose()) or a button
// "建立新文件夹" that makes a subfolder of the selection and selects it
// (chooseOrMake()).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

namespace velmora {

class FolderBrowser final : public QObject
{
    Q_OBJECT
public:
    explicit FolderBrowser(QObject* parent = nullptr);

    // Shown above the folders; empty = "选择一个文件夹".
    QString title() const;
    void setTitle(const QString& title) { m_title = title; }
    // Preselected when the dialog opens; empty = the root folder. A folder
    // that does not exist leaves the dialog's own choice.
    QString startFolder() const { return m_startFolder; }
    void setStartFolder(const QString& dir) { m_startFolder = dir; }
    // The dialog's owner; none = a window of its own.
    void setOwner(QWidget* owner) { m_owner = owner; }
    void setOfferSubfolders(bool on) { m_offerSubfolders = on; }
    void setOfferNewFolder(bool on) { m_offerNewFolder = on; }
    // Whether the check box was marked when the last browse ended.
    bool includeSubfolders() const { return m_includeSubfolders; }

    // The chosen folder as the file system names it (no trailing separator
    // except for the root), or the empty text when the user cancels.
    QString choose();
    QString chooseOrMake();

    // Called with each dialog before it shows, so tests can drive it.
    static void setDialogHook(std::function<void(QFileDialog*)> hook);

private:
    QString browse(bool withCheck, bool withButton);
    void createFolder(QFileDialog* dialog);

    QString m_title;
    QString m_startFolder;
    QPointer<QWidget> m_owner;
    bool m_offerSubfolders = false;
    bool m_offerNewFolder = false;
    bool m_includeSubfolders = false;
};

} // namespace velmora
