#pragma once

namespace qelvar {

class TFrmMain;

// Gives the main window the openers of the nine document windows. They share
// one finder dialog, made when the first of them opens and kept until the
// session closes, so the finder's dates and filter carry from one window to
// the next.
void InstallDocumentWindows(TFrmMain &main);

} // namespace qelvar
