#pragma once
// The program's list box: a QComboBox that a screen reader names by its
// label (or accessible name) and whose value is the current item
// (comboaccessible.h); Qt's own interface names it by its value here.

#include <QComboBox>

namespace velmora {

class ListBox final : public QComboBox
{
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);
};

} // namespace velmora
