#pragma once
// Small trees of files on disk for the copy tests, and a folder nobody can write to.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>

#include <unistd.h>

namespace velmora::test {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below root (links not followed) by relative path, with its bytes;
// a link as "-> target".
inline QMap<QString, QByteArray> treeContent(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi = it.fileInfo();
        const QString rel = QDir(root).relativeFilePath(p);
        if (fi.isSymLink())
            out.insert(rel,
                "-> "
                    + QByteArray::fromStdString(
                        std::filesystem::read_symlink(QFile::encodeName(p).toStdString()).native()));
        else if (fi.isFile())
            out.insert(rel, readFile(p));
        else
            out.insert(rel + u'/', QByteArray());
    }
    return out;
}

// A folder that refuses new entries. Permissions do not stop root, so there
// the system's own read-only tree stands in.
class UnwritableFolder
{
public:
    UnwritableFolder()
    {
        if (::geteuid() == 0) {
            m_path = QStringLiteral("/sys/");
        } else {
            m_path = m_dir.path() + u'/';
            QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    ~UnwritableFolder()
    {
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace velmora::test
