#pragma once
// The installation itself, as the installer window and the scripted install
// (`setup --target DIR --yes`) both run it: what setup.ini lists is copied
// into the target folder, new users get the first card folder, the target is
// recorded in the settings store and the installed program is started.

#include "setup/setupini.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The copy the installer hands its files to: each source (a file or a folder
// with everything below it) into `destination` under its own name, existing
// files replaced without a question.
class FileCopier
{
public:
    struct Outcome
    {
        enum class Status { Done, Cancelled, Failed };
        Status status = Status::Done;
        QStringList written; // targets written, in order
        QString failedPath; // for Failed: where the copy stopped
        bool atTarget = false; // the trouble was in writing failedPath, not in reading it
        QString error; // and why
        QStringList missing; // sources not there, one text each; the others are copied
    };
    virtual ~FileCopier() = default;
    virtual Outcome copy(const QStringList& sources, const QString& destination) = 0;
};

// What an installation asks of its surroundings.
struct InstallHooks
{
    FileCopier* copier = nullptr;
    // The new-user question; true for OK. Unset: the answer is OK.
    std::function<bool(const QString& question)> askNewUser;
    // A message on the way ("没成功！！！", a program that cannot be started).
    std::function<void(const QString& text)> warn;
    // Starts a program without waiting for it; false with a reason when it cannot.
    // Unset: nothing is started.
    std::function<bool(const QString& program, const QString& workingDir, QString* error)> start;
    // The user's data folder for the desktop menu entry (XDG_DATA_HOME); empty = none written.
    QString dataHome;
    // Icon pictures of the menu entry by size in pixels (PNG files).
    QMap<int, QString> iconFiles;
};

struct InstallReport
{
    QString target; // the folder installed into
    QStringList written; // every file, folder and menu file written
    QStringList problems; // what failed, one text each
    bool cancelled = false;
    bool targetMissing = false; // the target folder could not be made

    bool installedAnything() const { return !written.isEmpty(); }
    // Something was installed and nothing failed: only then is the target
    // recorded and the program started.
    bool ok() const { return problems.isEmpty() && !cancelled && installedAnything(); }
};

class Installer final
{
public:
    // installerDir: the folder of the installer's executable.
    explicit Installer(const QString& installerDir);

    const QString& installerDir() const { return m_dir; }
    const SetupInfo& info() const { return m_info; }
    const IniFile& ini() const { return m_ini; }

    // The folder proposed at start: the earlier installation, else the default.
    QString proposedTarget() const;
    // The home folder followed by the product name and the separator.
    static QString defaultTarget(const QString& productName);
    // The target for a folder chosen in the browser; empty when none was chosen.
    static QString chosenTarget(const QString& chosenFolder, const QString& productName);
    // A target must be an absolute path of this platform.
    static bool isAcceptableTarget(const QString& target);

    // Creates the path with every missing parent. The first error ends it;
    // false, and what went wrong with which folder in `problem`.
    static bool makeDirs(const QString& path, QString* problem = nullptr);

    // Copies the numbered list of the section into the target. Entries that
    // leave the installer's folder are refused and reported, never copied.
    void copyListedFiles(const QString& prefix, const QString& section, const QString& target,
        const InstallHooks& hooks, InstallReport& report) const;
    // The copy steps of an installation into the target folder, and the menu entry.
    InstallReport runInstall(const QString& target, const InstallHooks& hooks) const;
    // Starts "RunFile" of section "Run" in the target folder, not waited for.
    // A program that cannot be started is named through hooks.warn. Gives
    // the program started, or the empty text.
    QString startProgram(const QString& target, const InstallHooks& hooks) const;

    // Stores the target folder under ("setting", "path") of the "App" application.
    void recordTarget(const QString& target) const;

    // The message that ends an installation: "安装完毕" only when all went well,
    // else what failed. The product's home page and the maker's mail address close it.
    QString completionMessage(
        const InstallReport& report, const QString& homePage, const QString& mail) const;

private:
    // Appends to the new directory the records of the installed one that it lacks.
    void keepAddedPlaces(const QByteArray& installed, const QString& zipFile, InstallReport& report) const;
    void writeMenuEntry(const QString& target, const InstallHooks& hooks, InstallReport& report) const;

    QString m_dir;
    IniFile m_ini;
    SetupInfo m_info;
};

// The file and icon name of the menu entry of application `app`: lower case,
// letters, digits, "-", "_" and "." only.
QString menuEntryId(const QString& app);

// The question put to a user who has no card folder yet.
QString newUserQuestion();

} // namespace velmora
