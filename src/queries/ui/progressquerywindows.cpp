/*
 * Binds the two production progress windows to their main-window actions; unlike the balance
 * windows, they are given no document opener.
 */
#include "queries/ui/progressquerywindows.h"

#include "queries/ui/tfrmancqpopro.h"
#include "session/ui/windowinstall.h"

namespace qelvar {

void InstallProgressQueryWindows(TFrmMain &main)
{
    InstallWindow<TFrmMDIpoProCL>(main, "AcQryPOproCL");
    InstallWindow<TFrmMDIpoProCP>(main, "AcQryPOproCP");
}

} // namespace qelvar
