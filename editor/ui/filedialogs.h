#pragma once
// The program's file-open and file-save dialogs, over QFileDialog. FileDialogs
// keeps the dialog settings as properties and shows a dialog through exec();
// openFileDialog() and saveFileDialog() are what the windows call. Tests queue
// the user's answer with setNextFileName(), so no dialog blocks them.

#include <QList>
#include <QString>

class QWidget;

namespace velmora {

class FileDialogs final
{
public:
    enum Action { Open = 1, Save = 2 };

    QString dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& t) { m_dialogTitle = t; }
    QString startFolder() const { return m_startFolder; }
    void setStartFolder(const QString& d) { m_startFolder = d; }
    // Pairs of description and patterns, "|" between all of them; patterns of
    // one pair separated by ";".
    QString filter() const { return m_filter; }
    void setFilter(const QString& f) { m_filter = f; }
    // 1 for the first pair.
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int i) { m_filterIndex = i; }
    // Preset before, the chosen path after the dialog.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& f) { m_fileName = f; }
    // The chosen file's name without folder.
    QString nameWithoutFolder() const { return m_nameWithoutFolder; }
    QString defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& e) { m_defaultExt = e; }
    // Kept for callers that set them; the dialog's behaviour is fixed here
    // (existing file for open, one file only).
    int flags() const { return m_flags; }
    void setFlags(int f) { m_flags = f; }
    // Whether saving over an existing file asks first (it does unless told).
    bool confirmOverwrite() const { return m_confirmOverwrite; }
    void setConfirmOverwrite(bool on) { m_confirmOverwrite = on; }
    QWidget* owner() const { return m_owner; }
    // Without an owner the active window is taken.
    void setOwner(QWidget* w) { m_owner = w; }

    // Shows the dialog; true when the user chose a file.
    bool exec(Action which);

    // Test seams: the next dialog is not shown and answers with this path (an
    // empty text is a cancel). Answers are used first-in first-out.
    static void setNextFileName(const QString& path);
    struct Shown
    {
        Action action;
        QString title;
        QString startFolder;
        QStringList nameFilters;
        bool confirmOverwrite = true;
    };
    static const QList<Shown>& history();
    static void clearHistory();

    // "desc|a;b" as QFileDialog name filters: "desc (a b)".
    static QStringList nameFilters(const QString& filter);

private:
    QString m_dialogTitle;
    QString m_startFolder;
    QString m_filter;
    int m_filterIndex = 0;
    QString m_fileName;
    QString m_nameWithoutFolder;
    QString m_defaultExt;
    int m_flags = 0;
    QWidget* m_owner = nullptr;
    bool m_confirmOverwrite = true;
};

// The file-open dialog starting in the folder of the file last chosen in it
// during this run; gives the chosen path or the empty text.
QString openFileDialog(const QString& title, const QString& filter, const QString& defaultExt);
// The file-save dialog of the export, which appends: it does not offer to
// replace an existing file. Gives the chosen path without surrounding
// spaces, or the empty text.
QString saveFileDialog();

// The folder (ending in the separator) of the file last chosen in
// openFileDialog; empty at start and after a cancel.
QString lastDialogFolder();
void resetLastDialogFolder();

} // namespace velmora
