/*
 * Turns error numbers into Chinese sentences and throws them as FileError. Both throwing functions
 * take their text from errorDescription and keep the number beside it, so a handler can show the
 * one and test the other.
 */
#include "platform/errors.h"

#include <cerrno>
#include <system_error>

namespace velmora {

// Zero gets no case of its own: it falls to the default and still reads as a failed operation, so
// call this only after a failure.
QString errorDescription(int e)
{
    // Several numbers share a sentence, EACCES and EROFS for example, so only the number tells
    // them apart.
    switch (e) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("系统找不到指定的路径。");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("拒绝访问。");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足。");
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return QStringLiteral("文件名、目录名或卷标语法不正确。");
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("当文件已存在时，无法创建该文件。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("另一个程序正在使用此文件，进程无法访问。");
    case EIO:
        return QStringLiteral("由于 I/O 设备错误，无法运行此项请求。");
    case EXDEV:
        return QStringLiteral("系统无法将文件移到不同的磁盘驱动器。");
    case ELOOP:
        return QStringLiteral("无法访问此文件：链接层次太多。");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件。");
    case ENOMEM:
        return QStringLiteral("内存不足，无法完成此操作。");
    case EFBIG:
        return QStringLiteral("文件太大。");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("这不是普通文件，无法按文件打开。");
    case ESTALE:
        return QStringLiteral("文件已在磁盘上被改动。");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多。");
    // On Linux EWOULDBLOCK is the same number, so a case of its own would not compile.
    case EAGAIN:
        return QStringLiteral("资源暂时不可用，请稍后再试。");
    default:
        // A Chinese sentence still, with the system's own words for the rare rest.
        return QStringLiteral("操作失败（错误 %1：%2）。")
            .arg(e)
            .arg(QString::fromLocal8Bit(std::generic_category().message(e).c_str()));
    }
}

QString errorDescription(const std::error_code& ec)
{
    // Both categories hold errno values on Linux. In another category the same number can mean
    // something else, so its own message is used.
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return errorDescription(ec.value());
    return QString::fromStdString(ec.message());
}

void throwErrno(int e)
{
    throw FileError(errorDescription(e), e);
}

void throwError(const std::error_code& ec)
{
    throw FileError(errorDescription(ec), ec.value());
}

} // namespace velmora
