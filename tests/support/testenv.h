#pragma once
// What every test needs: a fresh installation folder of its own, and a
// settings store that no other test and no user shares.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace velmora::test {

// Called by the test mains before anything reads a setting.
void isolateSettings();
// Removes every stored setting of the given application.
void clearSettings(const QString& application = QStringLiteral("Velmora"));

// While it lives, the settings file of the application refuses every write:
// made read-only, or, for root whom permissions do not stop, a directory in
// its place (which reads as no values). `keepsValues` tells which it is.
class UnwritableSettings
{
public:
    explicit UnwritableSettings(const QString& application = QStringLiteral("Velmora"));
    ~UnwritableSettings();
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;
    bool keepsValues() const { return m_readOnly; }

private:
    QString m_file;
    bool m_readOnly = false;
};

// A temporary installation folder (AppPath), with the program's data files
// copied in when withData is true.
class TempInstall
{
public:
    explicit TempInstall(bool withData = false);
    // Ends in the separator.
    QString appPath() const;
    QString cardsPath() const { return appPath() + QStringLiteral("Cards/"); }
    // Creates a folder (and its parents) below the Cards directory; gives its path.
    QString makeFolder(const QString& relation) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The source tree and the build's runnable installation.
QString sourceDir();
QString binDir();

} // namespace velmora::test
