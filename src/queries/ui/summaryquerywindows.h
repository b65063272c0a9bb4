#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window's actions of the movement and money summaries
// (AcQryCLRK ... AcQryCPJH, AcQryHKSQ, AcQryHKZF) the code that opens their
// windows.
void InstallSummaryQueryWindows(TFrmMain &main);

} // namespace qelvar
