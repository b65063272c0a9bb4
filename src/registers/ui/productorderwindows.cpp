/*
 * Calls InstallWindow once for each of the two register window types, each with its own name
 * string.
 */
#include "registers/ui/productorderwindows.h"

#include "registers/ui/tfrmmditcp.h"
#include "registers/ui/tfrmmditdd.h"
#include "session/ui/windowinstall.h"

namespace qelvar {

void InstallProductOrderWindows(TFrmMain &main)
{
    InstallWindow<TFrmMDItCP>(main, "AcRegCP");
    InstallWindow<TFrmMDItDD>(main, "AcRegDD");
}

} // namespace qelvar
