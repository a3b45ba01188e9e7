#pragma once
// The card editor's boxes and their fields, without any widget: which box shows
// which field on which page, under which label and with which input limit, the
// copies on the page of most used items, and the rules the boxes follow (the
// name's byte limit, the age, the accepted birthdays, the copy into a record).

#include "store/cardrecord.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velmora {

// The pages, in tab order.
enum class EditorPage : int { Personal, PersonalContact, Company, CompanyContact, Note, Details, Common };
inline constexpr int EditorPageCount = 7;

// The caption of tab n (0 to 6).
QString editorTabCaption(int page);

enum class BoxKind {
    Text, // a one-line box for a scalar field
    Name, // the name box, limited in bytes
    Sex, // "男" or "女", toggled by a click
    List, // shows element 0 of a list field, always read-only
    Note, // several lines
    Photo // the hidden photo name
};

struct FieldBox
{
    QString box; // object name, e.g. "TxtName"
    Field field;
    EditorPage page;
    QString label; // empty for the hidden photo box
    int limit; // characters (bytes for the name box); 0 = none
    bool tooltip; // the box carries its own text as tooltip
    BoxKind kind;
};

// Every box that shows a field, in the order of the pages.
const QList<FieldBox>& fieldBoxes();
// The box of a field; nullptr for a field no box shows.
const FieldBox* boxOfField(Field f);
const FieldBox* boxNamed(const QString& box);

// A box on the page of most used items that repeats a box of another page.
struct CommonCopy
{
    QString copy; // e.g. "TxtName1"
    QString primary; // e.g. "TxtName"
    QString label;
    bool bothWays; // false: follows its primary and is read-only
    int limit;
};
const QList<CommonCopy>& commonCopies();

// The boxes that belong to no field.
inline constexpr char16_t AgeBox[] = u"TxtAge";
inline constexpr char16_t GroupBox[] = u"TxtGroup";

// The name box holds at most this many bytes of code page 936.
inline constexpr int NameBytes = 10;
// The longest prefix of `text` that fits the name box; a double-byte
// character that does not fit whole is dropped.
QString cutName(const QString& text);

// The age the editor shows for a birthday; none when the text is not a date.
std::optional<int> cardAge(const QString& birthday, const QDate& today);

// Birthday check before storing: OK also takes an empty box, Apply only a date.
bool birthdayAccepted(const QString& text, bool emptyAllowed);

// Copies the boxes into a record: every scalar text field receives its box's
// text without surrounding spaces, the sex is a man exactly when the sex box
// says "男". The list fields stay as they are.
void fillRecordFromBoxes(CardRecord& record, const std::function<QString(const QString& box)>& boxText);

} // namespace velmora
