#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window the openers of the five balance windows (stock of
// materials, semi-finished products and products; receivables and
// payables). A document traced in one of them opens in its document window
// of the main window.
void InstallBalanceQueryWindows(TFrmMain &main);

} // namespace qelvar
