/*
 * Registers the nine movement and money summary windows with the main window, pairing each window
 * class with the name of the action that opens it.
 */
#include "queries/ui/summaryquerywindows.h"

#include "queries/ui/tfrmancqsumcargo.h"
#include "queries/ui/tfrmancqsummoney.h"
#include "session/ui/windowinstall.h"

namespace qelvar {

void InstallSummaryQueryWindows(TFrmMain &main)
{
    // Each call pairs one action name with one window type, so another summary window needs one
    // more line.
    InstallWindow<TFrmMDIqCLRK>(main, "AcQryCLRK");
    InstallWindow<TFrmMDIqCLDB>(main, "AcQryCLDB");
    InstallWindow<TFrmMDIqCLTC>(main, "AcQryCLTC");
    InstallWindow<TFrmMDIqCPTC>(main, "AcQryCPTC");
    InstallWindow<TFrmMDIqCPRK>(main, "AcQryCPRK");
    InstallWindow<TFrmMDIqCPDB>(main, "AcQryCPDB");
    InstallWindow<TFrmMDIqCPJH>(main, "AcQryCPJH");
    InstallWindow<TFrmMDIqHKSQ>(main, "AcQryHKSQ");
    InstallWindow<TFrmMDIqHKZF>(main, "AcQryHKZF");
}

} // namespace qelvar
