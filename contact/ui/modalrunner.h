#pragma once
// How the contact actions show their modal dialogs. Tests install a runner
// that works the dialog (reads it, presses its buttons) instead of blocking.

#include <functional>

class QDialog;

namespace velmora {

using ModalRunner = std::function<void(QDialog&)>;

// exec(), or the installed runner.
void runModal(QDialog& dialog);
// An empty function restores exec().
void setModalRunner(ModalRunner runner);

} // namespace velmora
