#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window's actions of the two production progress windows
// (AcQryPOproCL, AcQryPOproCP) the code that opens them.
void InstallProgressQueryWindows(TFrmMain &main);

} // namespace qelvar
