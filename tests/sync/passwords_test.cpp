/*
 * Pins down which files readPasswordFile() accepts and what text it takes from them, using real
 * files in a temporary folder. Each test expects either the password or a FileError.
 */
#include "sync/passwords.h"

#include "platform/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::sync;

namespace {

// The mode is set after writing, so the umask has no say in it and even a 0400 file can be filled.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes, int mode)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    return path;
}

TEST(PasswordFile, OnlyAFileItsOwnerAloneCanRead)
{
    QTemporaryDir dir;
    struct Case
    {
        int mode;
        bool accepted;
    };
    // 0640 and 0604 each add a single read bit, so group and others are tested apart.
    const Case cases[]
        = { { 0600, true }, { 0400, true }, { 0640, false }, { 0604, false }, { 0660, false } };
    for (const Case& c : cases) {
        const QString path = writeFile(dir, "pw", "geheim\n", c.mode);
        if (c.accepted)
            EXPECT_EQ(readPasswordFile(path), QStringLiteral("geheim")) << std::oct << c.mode;
        else
            EXPECT_THROW(readPasswordFile(path), FileError) << std::oct << c.mode;
        // The next case reuses the name, and a file left at 0400 could not normally be opened for
        // writing.
        QFile::remove(path);
    }
}

TEST(PasswordFile, TheFirstLineWithoutItsEnd)
{
    QTemporaryDir dir;
    // The space inside the password stays; both characters of the CRLF go, along with the second
    // line.
    EXPECT_EQ(readPasswordFile(writeFile(dir, "a", "p w\r\nsecond\n", 0600)), QStringLiteral("p w"));
    EXPECT_EQ(readPasswordFile(writeFile(dir, "b", "no end", 0600)), QStringLiteral("no end"));
    EXPECT_EQ(readPasswordFile(writeFile(dir, "c", "密码\n", 0600)), QStringLiteral("密码"));
}

TEST(PasswordFile, NeitherALinkNorAFolderNorNothing)
{
    QTemporaryDir dir;
    // This file would be accepted under its own name, so the refusal below is down to the link.
    const QString target = writeFile(dir, "target", "x\n", 0600);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_THROW(readPasswordFile(link), FileError);
    EXPECT_THROW(readPasswordFile(dir.path()), FileError);
    EXPECT_THROW(readPasswordFile(dir.filePath(QStringLiteral("none"))), FileError);
}

} // namespace
