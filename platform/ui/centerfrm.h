#pragma once
// Placement and list-view helpers that every window of the program shares.

class QWidget;
class QAbstractItemView;

namespace velmora {

// Centres the window across the free screen and puts it one third down.
void CenterFrm(QWidget* window);

// Whole-row selection on a list view, its other settings left alone.
void SetFullRowSelect(QAbstractItemView* view);

} // namespace velmora
