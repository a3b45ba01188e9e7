/*
 * A combo box whose constructor makes sure the accessibility factory is installed.
 */
#include "controls/ui/listbox.h"

#include "controls/ui/buttonaccessible.h"

namespace velmora {

ListBox::ListBox(QWidget* parent)
    : QComboBox(parent)
{
    installControlAccessibility();
}

} // namespace velmora
