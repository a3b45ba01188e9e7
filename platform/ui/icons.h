#pragma once
// The program's pictures. Icons come from the desktop's icon theme where it has
// a fitting one, else from the set compiled into the program.
//
// Icons (16, 24, 32 and 48 pixels; "app" and "about" up to 128 and 64):
//   toolbar   "new-card", "edit-card", "delete-card", "load-all", "groups",
//             "search", "zip-lookup", "birthday", "contact", "password",
//             "minimise", "help"
//   windows   "app" (the main window), "about" (the about box), "tip" (tips
//             window), "dial" (dial dialog)
//   lists     "folder-closed", "folder-open" (folder tree images 7 and 8),
//             "card-woman", "card-man" (card images 1 and 2), "place" (one
//             entry of the postal code list and of the contact entries)
// Also accepted: "new", "edit", "delete", "all", "find", "zip", "minimize",
// "man", "woman" and "folder" for the names they abbreviate.
// Pictures (velmoraPixmap only):
//   "banner-product", "banner-partner"  the logo panel's banners, 420 x 60
//   "logo-strip"                        the built-in logo strip, 44 frames of 38 x 22
//   "photo-man", "photo-woman"          the default photos, 96 x 120

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace velmora {

// An icon of the list above; a null icon for an unknown name.
QIcon velmoraIcon(const QString& name);

// A picture of the list above, or an icon at its largest shipped size (always
// the shipped one, so that sizes are known); a null pixmap for an unknown name.
QPixmap velmoraPixmap(const QString& name);
// An icon's picture at the given size, from the theme where velmoraIcon would use it.
QPixmap velmoraPixmap(const QString& name, int extent);

// The icon names above (pictures not included).
QStringList velmoraIconNames();
// The freedesktop theme name tried for an icon; empty when none fits.
QString velmoraThemeName(const QString& name);

} // namespace velmora
