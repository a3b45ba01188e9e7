#pragma once
// The program's settings table: every value the card manager and the installer
// keep in the settings store, with its reading rule. Callers use these instead
// of spelling section and key, so one name always means one value.
//
// | section  | key               | value                                   | default |
// |----------|-------------------|-----------------------------------------|---------|
// | Setting  | path              | the program folder, ending in separator | none    |
// | Setting  | AddTab            | editor page on add and edit, 1 to 7     | 7       |
// | Setting  | ViewTAb           | editor page at start-up, 1 to 7         | 6       |
// | Setting  | ImeSet            | keyboard layout for Chinese input       | none    |
// | Setting  | StartUpPW         | start-up password, stored form          | empty   |
// | Options  | ShowTipsatStartup | "1" show the tips window at start-up    | 1       |
// | Options  | curtip            | number of the tip shown last, from 1    | 1       |
// | Options  | PrintPageNumbers  | "0" prints no page number at the foot   | 1       |

#include "prefs/settings.h"

#include <QString>

namespace velmora::prefs {

struct Key
{
    const char16_t* section;
    const char16_t* key;
    QString sectionName() const { return QString::fromUtf16(section); }
    QString keyName() const { return QString::fromUtf16(key); }
};

inline constexpr Key ProgramPath { u"setting", u"path" };
inline constexpr Key EditorPageOnAdd { u"Setting", u"AddTab" };
inline constexpr Key EditorPageAtStart { u"Setting", u"ViewTAb" };
inline constexpr Key ChineseInputLayout { u"Setting", u"ImeSet" };
inline constexpr Key StartupPassword { u"Setting", u"StartUpPW" };
inline constexpr Key ShowTipsAtStartup { u"Options", u"ShowTipsatStartup" };
inline constexpr Key CurrentTip { u"options", u"curtip" };
inline constexpr Key PrintPageNumbers { u"Options", u"PrintPageNumbers" };

inline QString read(const Settings& s, Key k)
{
    return s.value(k.sectionName(), k.keyName());
}
// False when it was not stored (Settings::writeFailure says why).
inline bool write(Settings& s, Key k, const QString& value)
{
    return s.setValue(k.sectionName(), k.keyName(), value);
}
// The value as a number; `fallback` when it is no number.
inline int readInt(const Settings& s, Key k, int fallback)
{
    return s.intValue(k.sectionName(), k.keyName(), fallback);
}
inline bool writeInt(Settings& s, Key k, int value)
{
    return write(s, k, QString::number(value));
}

// The editor pages of AddTab and ViewTAb, in page order (page n at n-1).
inline constexpr int PageCount = 7;
QStringList editorPageNames();

// Whether the tips window shows at start-up: the stored value is not 0 as a number.
bool showTipsAtStartup(const Settings& s);
// The check mark of "起动时显示技巧窗": the stored value is 1 as a number.
bool tipsMenuChecked(const Settings& s);
bool setShowTipsAtStartup(Settings& s, bool on);

// Whether printed pages carry their number at the foot: unless the stored value is 0.
inline bool printPageNumbers(const Settings& s)
{
    return readInt(s, PrintPageNumbers, 1) != 0;
}
inline void setPrintPageNumbers(Settings& s, bool on)
{
    writeInt(s, PrintPageNumbers, on ? 1 : 0);
}

} // namespace velmora::prefs
