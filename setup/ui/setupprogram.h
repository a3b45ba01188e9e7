#pragma once
// Program entry of the installer. Without arguments it shows its window;
//   setup --target DIR --yes
// installs into DIR without a window (new-user files included when DIR has
// none), prints what it wrote and exits non-zero on any failure. --target
// alone proposes DIR in the window.

namespace velmora {

int runSetup(int argc, char** argv);

} // namespace velmora
