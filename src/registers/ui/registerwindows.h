#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window the openers of the register windows of this folder
// (warehouses, employees, suppliers, customers, materials).
void InstallRegisterWindows(TFrmMain &main);

} // namespace qelvar
