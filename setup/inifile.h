#pragma once
// Keyed access to an INI text file in code page 936, matched the way the
// desktop's profile functions match: section and key names without regard to
// case, the first of two equal keys (in the first section of that name), a
// value trimmed of spaces with one pair of enclosing double quotes removed.
// Writing keeps every other line as it was and ends each line in CR LF.

#include <QString>
#include <QStringList>

namespace velmora {

class IniFile final
{
public:
    IniFile() = default;
    explicit IniFile(const QString& file, const QString& section = {})
        : m_file(file)
        , m_section(section)
    {
    }

    // Full path of the file.
    QString file() const { return m_file; }
    void setFile(const QString& file) { m_file = file; }
    // The current section of value() and setValue().
    QString section() const { return m_section; }
    void setSection(const QString& section) { m_section = section; }

    // Removes every section of that name with all its keys.
    bool deleteSection(const QString& section) const;
    // Removes the key that value() would read.
    bool deleteKey(const QString& section, const QString& key) const;
    // Writes the section with no keys; an existing one is emptied.
    bool createSection(const QString& section) const;
    // Writes key=value into the current section; false when the file could not be written.
    bool setValue(const QString& key, const QString& value) const;
    // The value of the key in the current section; `fallback` unchanged when the
    // key is missing or its value is empty. At most 7 999 characters.
    QString value(const QString& key, const QString& fallback = {}) const;

    // Section names in file order.
    QStringList sectionNames() const;
    // Key names of the section in file order.
    QStringList keyNames(const QString& section) const;

private:
    QString m_file;
    QString m_section;
};

} // namespace velmora
