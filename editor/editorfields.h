#pragma once
// The card editor's boxes and their fields, without any widget: which box shows
// which field on which page, under which label and with which typing limit, the
// copies on the page of most used items, and the rules the boxes follow (the
// name's byte limit, the age, the accepted birthdays, the copy into a record).

#include "store/cardrecord.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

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
    Field field;
    EditorPage page;
    QString objectName; // the box's handle for tests, e.g. "TxtName"
    QString label; // empty for the hidden photo box
    int limit; // characters a user may type (bytes for the name box); 0 = none
    bool tooltip; // the box carries its own text as tooltip
    BoxKind kind;
};

// Every box that shows a field, in the order of the pages.
const QList<FieldBox>& fieldBoxes();
// The box of a field; nullptr for a field no box shows.
const FieldBox* boxOfField(Field f);

// A box on the page of most used items that shows the same field as a box of
// another page. Copies of list and sex fields are read-only and follow their
// primary box; the others are edited in either box.
struct CommonCopy
{
    Field field;
    QString objectName; // e.g. "TxtName1"
    QString label;
    int limit;
};
const QList<CommonCopy>& commonCopies();
// The copy of a field; nullptr for a field without one.
const CommonCopy* copyOfField(Field f);
// False for the copies that only follow their primary box.
bool copyIsEditable(Field f);

// How a box treats the Chinese input method when the focus moves to it from
// another editor box: Chinese boxes switch it on and off again when left,
// on-entry boxes only switch it on, plain boxes leave it as it is.
enum class InputGroup { Plain, Chinese, ChineseOnEntry };
InputGroup primaryInputGroup(Field f);
InputGroup copyInputGroup(Field f);

// The boxes of the personal page that belong to no field.
inline constexpr char16_t AgeBoxName[] = u"TxtAge";
inline constexpr char16_t FolderBoxName[] = u"TxtGroup";

// What the boxes show, by field: the visible text of every scalar field,
// element 0 of each list field, the note with "\n" line breaks, the sex as
// "男" or "女".
using BoxTexts = QHash<Field, QString>;
BoxTexts boxTextsOf(const CardRecord& record);
// The texts of an empty editor: every box empty, the sex "男", the nation "汉".
BoxTexts emptyBoxTexts();

// Copies the box texts into a record: every scalar text field receives its
// text without surrounding spaces (the note with CR LF line breaks), the sex
// is a man exactly when its text is "男". The list fields stay as they are.
void fillRecordFromBoxes(CardRecord& record, const BoxTexts& texts);

// The most a box takes while it shows `shown`: its typing limit, but never
// less than the text it already holds, so that a longer stored text is shown
// whole and kept unless the user shortens it. 0 = no limit.
int boxLengthLimit(int limit, const QString& shown);

// The name box holds at most this many bytes of code page 936.
inline constexpr int NameBytes = 10;
// The longest prefix of `text` that fits the name box; a double-byte
// character that does not fit whole is dropped.
QString cutName(const QString& text);

// The age the editor shows for a birthday; none when the text is not a date.
std::optional<int> cardAge(const QString& birthday, const QDate& today);

// Birthday check before storing: OK also takes an empty box, Apply only a date.
bool birthdayAccepted(const QString& text, bool emptyAllowed);

} // namespace velmora
