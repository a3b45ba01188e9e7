/*
 * Shows a dialog through one replaceable function shared by the whole program, or through exec()
 * when none is set.
 */
#include "contact/ui/modalrunner.h"

#include <QDialog>

namespace velmora {

namespace {

ModalRunner& runner()
{
    static ModalRunner r;
    return r;
}

} // namespace

void runModal(QDialog& dialog)
{
    if (runner())
        runner()(dialog);
    else
        dialog.exec();
}

void setModalRunner(ModalRunner r)
{
    runner() = std::move(r);
}

} // namespace velmora
