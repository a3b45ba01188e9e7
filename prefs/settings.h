#pragma once
// The per-user settings store: text values addressed by application, section
// and key. Section and key are compared without regard to case; an absent value
// reads as the program's default for it.

#include <QString>

namespace velmora {

class Settings final
{
public:
    // The card manager's application name.
    static QString appName() { return QStringLiteral("Velmora"); }

    explicit Settings(const QString& application = appName());

    // The stored text, or the default of the settings table, or `fallback`.
    QString value(const QString& section, const QString& key, const QString& fallback = {}) const;
    // False when the value could not be stored (a read-only or unwritable
    // file); writeFailure() then says why and the store is as it was.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Forgets the value, so it reads as its default again; false as setValue.
    bool remove(const QString& section, const QString& key);
    // The sentence that says why the last write failed.
    QString writeFailure() const;
    // A value read as a whole number, with the table's default; `fallback` when
    // the text is not a number.
    int intValue(const QString& section, const QString& key, int fallback = 0) const;

    // The default of the program's settings table; null when it has none.
    static QString defaultValue(const QString& section, const QString& key);

    // File that holds the values (for tests and the installer).
    QString fileName() const;

private:
    QString m_application;
};

} // namespace velmora
