#pragma once
// The handles (objectName()) of the editor's controls that show no field, in
// one table, for tests and the windows that reach them. The field boxes take
// theirs from the field tables in editor/editorfields.h.

#include "store/cardrecord.h"

#include <QString>

namespace velmora::editorhandles {

inline constexpr char16_t editor[] = u"CardEditor";
inline constexpr char16_t tabStrip[] = u"TSCards";
inline constexpr char16_t pagePrefix[] = u"FraCardsC"; // followed by the page index
inline constexpr char16_t buttonFrame[] = u"FraBtnC";
inline constexpr char16_t okButton[] = u"BtnOk";
inline constexpr char16_t applyButton[] = u"BtnApply";
inline constexpr char16_t cancelButton[] = u"BtnCancel";
inline constexpr char16_t cardListButton[] = u"BtnGoBack";
inline constexpr char16_t dialPagerButton[] = u"BtnCallBp";
inline constexpr char16_t dialTelephoneButton[] = u"BtnCallPhoto";
inline constexpr char16_t mailButton[] = u"BtnGoMail";
inline constexpr char16_t detailsList[] = u"LVCards";
inline constexpr char16_t detailsMenu[] = u"MNuPopLvcards";
inline constexpr char16_t copyContentAction[] = u"MnuCopyContent";
inline constexpr char16_t copyTitleAction[] = u"MnuCopyTitle";
inline constexpr char16_t photo[] = u"Picphoto";
inline constexpr char16_t noteLabel[] = u"LblNote";

// The button that opens the list dialog of a field: "其它" beside its box, or
// "▲" beside its copy on the page of most used items; empty for none.
inline QString listButton(Field field, bool besideCopy)
{
    struct Row
    {
        Field field;
        const char16_t* besideBox;
        const char16_t* besideCopy;
    };
    static constexpr Row rows[] = {
        { Field::Phone, u"BtnPTele", u"BtnOtherTele" },
        { Field::Pager, u"BtnBp", u"BtnOtherBp" },
        { Field::Email, u"BtnPEMail", u"BtnOtherMail" },
        { Field::HomePage, u"BtnPWWW", nullptr },
        { Field::CompanyPhone, u"BtnTele", nullptr },
        { Field::CompanyFax, u"BtnFax", nullptr },
        { Field::CompanyEmail, u"BtnEmail", nullptr },
        { Field::CompanyWebsite, u"BtnWWW", nullptr },
    };
    for (const Row& r : rows) {
        if (r.field != field)
            continue;
        const char16_t* name = besideCopy ? r.besideCopy : r.besideBox;
        return name ? QString::fromUtf16(name) : QString();
    }
    return {};
}

} // namespace velmora::editorhandles
