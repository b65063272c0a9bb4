#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window the openers of the product and order registers.
void InstallProductOrderWindows(TFrmMain &main);

} // namespace qelvar
