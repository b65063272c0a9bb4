#pragma once

#include <QString>

namespace qelvar {

class DocumentWindow;
class TFrmMain;

// Gives the main window the openers of the nine document windows. They share
// one finder dialog, made when the first of them opens and kept until the
// session closes, so the finder's dates and filter carry from one window to
// the next.
void InstallDocumentWindows(TFrmMain &main);

// Opens the document window of a kind code (CLRK ... HKZF, any case) the way
// its menu item does -- one window per kind, the shared finder -- and shows
// document `number` in it. A window busy with an unsaved document, a missing
// document or a missing right is reported by the window itself. Returns the
// window, or nullptr for a code that is no document kind (or a window that
// could not be made, which is reported).
DocumentWindow *OpenDocumentWindow(TFrmMain &main, const QString &kindCode, qint64 number);

} // namespace qelvar
