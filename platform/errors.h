#pragma once
// Failures of file and folder operations, carried to the command handler that
// shows them, with the description a Chinese desktop uses.

#include <QString>

#include <stdexcept>
#include <system_error>

namespace velmora {

class FileError : public std::runtime_error
{
public:
    FileError(QString description, int code = 0)
        : std::runtime_error(description.toStdString())
        , m_description(std::move(description))
        , m_code(code)
    {
    }
    const QString& description() const noexcept { return m_description; }
    // errno-style number; 0 when none is known.
    int code() const noexcept { return m_code; }

private:
    QString m_description;
    int m_code;
};

// The description of an errno value, in Chinese for the common failures.
QString errorDescription(int errnoValue);
QString errorDescription(const std::error_code& ec);

[[noreturn]] void throwErrno(int errnoValue);
[[noreturn]] void throwError(const std::error_code& ec);

} // namespace velmora
