#pragma once
// The addresses the main window opens: the logo box, the links and banners of
// the logo panel and the Help menu. Kept in one place so a release changes
// them here only.

#include <QString>

namespace velmora::site {

// The program's home page (logo box, "访问软件的网站", the panel's link).
inline QString homePage()
{
    return QStringLiteral("https://velmora.cn/");
}
// The maker's mail address ("给作者写信", the panel's link).
inline QString mailAddress()
{
    return QStringLiteral("support@velmora.cn");
}
// The download page behind the about box's "到 中国下载 下载软件".
inline QString downloadPage()
{
    return QStringLiteral("https://velmora.cn/download/");
}
// The partner pages behind the two banners of the logo panel.
inline QString shopPage()
{
    return QStringLiteral("https://velmora.cn/shop/");
}
inline QString partnerPage()
{
    return QStringLiteral("https://velmora.cn/partners/");
}

} // namespace velmora::site
