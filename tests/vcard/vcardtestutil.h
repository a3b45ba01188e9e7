/*
 * Supplies the vCard tests with a richly filled card and with the bytes of fixture files. The
 * functions are inline, so several test sources can include the header without duplicate
 * definitions. fullCard() returns a fresh record by value, which a test may change without
 * affecting another.
 */
#pragma once
// Cards with every field filled, and the files of the tests' fixtures.

#include "store/cardrecord.h"
#include "tests/support/testenv.h"

#include <QFile>

namespace velmora::test {

// Every field with a value that tests the escaping, the folding and the widths.
inline CardRecord fullCard()
{
    CardRecord c;
    auto s = [](const char16_t* t) { return QString::fromUtf16(t); };
    c.setText(Field::Name, s(u"单田芳"));
    c.setText(Field::Nickname, s(u"老单"));
    c.setText(Field::EnglishName, s(u"Shan, Tianfang"));
    c.setText(Field::NamePinyin, s(u"shan tian fang"));
    c.setSex(true);
    c.setText(Field::Birthday, s(u"1934-12-01"));
    c.setText(Field::Nationality, s(u"满族"));
    c.setText(Field::IcqNumber, s(u"1234567"));
    c.setText(Field::BloodType, s(u"AB"));
    // The ASCII semicolon and comma are separators in vCard and need escaping; the full-width ； is
    // ordinary text and must come through unchanged.
    c.setText(Field::Specialities, s(u"评书；说唱;曲艺,相声"));
    // 37 characters of three bytes each make 111 bytes in UTF-8, beyond the 75 at which vCard
    // lines are folded, so a fold can fall next to or inside a character.
    c.setText(
        Field::Hobbies, s(u"京剧、围棋和书法，还喜欢在长长的午后读一本很厚很厚的旧书，一直读到太阳落山"));
    c.setText(Field::Mobile, s(u"13900001111"));
    c.setText(Field::Fax, s(u"010-66660000"));
    // Fills indexes 0 to 4, from 010-88880000 to 010-88880004.
    for (int i = 0; i < 5; ++i)
        c.setText(Field::Phone, QStringLiteral("010-8888000%1").arg(i), i);
    c.setText(Field::Pager, s(u"191-1234"), 0);
    c.setText(Field::Pager, s(u"192-5678"), 1);
    c.setText(Field::Email, s(u"shan@example.cn"), 0);
    // Index 4 with 1 to 3 left unset: a gap between the values.
    c.setText(Field::Email, s(u"laoshan@example.com"), 4);
    c.setText(Field::HomePage, s(u"http://shan.example.cn/a,b;c"), 0);
    c.setText(Field::MailingAddress, s(u"北京市邮政信箱9号"));
    c.setText(Field::HomeAddress, s(u"北京市朝阳区建国路88号院3号楼"));
    c.setText(Field::BusRoute, s(u"地铁1号线国贸站下车，向东200米"));
    c.setText(Field::PostalCode, s(u"100022"));
    // Holds line breaks, a real backslash, a semicolon and a comma, so escaping must treat the
    // backslash itself without confusing it with the escapes it adds.
    c.setText(Field::Note, s(u"第一行\r\n第二行：反斜杠\\不是转义; 逗号, 也不是\r\n第三行"));
    c.setText(Field::OicqNumber, s(u"88889999"));
    c.setText(Field::ProfessionalTitle, s(u"国家一级演员"));
    // The index is padded to four digits, giving 010-65000000 to 010-65000009.
    for (int i = 0; i < 10; ++i)
        c.setText(Field::CompanyPhone, QStringLiteral("010-6500%1").arg(i, 4, 10, QChar(u'0')), i);
    c.setText(Field::CompanyFax, s(u"010-65009999"), 2);
    c.setText(Field::CompanyEmail, s(u"office@radio.example.cn"), 0);
    c.setText(Field::CompanyWebsite, s(u"https://radio.example.cn/"), 0);
    c.setText(Field::Company, s(u"北京人民广播电台"));
    c.setText(Field::Department, s(u"文艺部"));
    c.setText(Field::Position, s(u"主任"));
    c.setText(Field::CompanyHead, s(u"王台长"));
    c.setText(Field::CompanyAddress, s(u"北京市西城区复兴门外大街2号"));
    c.setText(Field::CompanyBusRoute, s(u"乘1路公交车到复兴门"));
    c.setText(Field::CompanyMailingAddress, s(u"北京市100866信箱"));
    c.setText(Field::CompanyPostalCode, s(u"100866"));
    c.setText(Field::CompanyTaxNumber, s(u"110102000000001"));
    c.setText(Field::CompanyBank, s(u"中国工商银行复兴门支行"));
    c.setText(Field::CompanyAccount, s(u"0200001234567890"));
    return c;
}

// A file that cannot be opened gives an empty array and no test failure, so a misspelt name shows
// up in the caller's own checks.
inline QByteArray fixture(const QString& name)
{
    QFile f(sourceDir() + QStringLiteral("/tests/vcard/fixtures/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace velmora::test
