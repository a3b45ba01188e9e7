#pragma once
// The pictures of the main window by role: the program's own icon set where
// it has the picture, otherwise the desktop theme, otherwise Qt's standard icons.

#include <QIcon>
#include <QString>

namespace velmora {

// Roles: "folder", "folder-open", "man", "woman", "app", and the toolbar's
// "new", "edit", "delete", "all", "groups", "find", "zip", "birthday",
// "contact", "password", "minimize", "help".
QIcon shellIcon(const QString& role);

} // namespace velmora
