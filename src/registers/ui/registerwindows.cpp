/*
 * Makes five InstallWindow calls, one per register window type, each paired with its own name
 * string; a new register window in this folder needs one more such call.
 */
#include "registers/ui/registerwindows.h"

#include "registers/ui/tfrmmditck.h"
#include "registers/ui/tfrmmditcl.h"
#include "registers/ui/tfrmmditcs.h"
#include "registers/ui/tfrmmditkh.h"
#include "registers/ui/tfrmmdityg.h"
#include "session/ui/windowinstall.h"

namespace qelvar {

void InstallRegisterWindows(TFrmMain &main)
{
    InstallWindow<TFrmMDItCK>(main, "AcRegCK");
    InstallWindow<TFrmMDItYG>(main, "AcRegYG");
    InstallWindow<TFrmMDItCS>(main, "AcRegCS");
    InstallWindow<TFrmMDItKH>(main, "AcRegKH");
    InstallWindow<TFrmMDItCL>(main, "AcRegCL");
}

} // namespace qelvar
