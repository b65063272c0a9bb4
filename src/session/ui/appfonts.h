#pragma once

namespace qelvar {

// Maps the font names the windows ask for ("宋体", "SimSun", "Arial") to the
// Debian faces that carry the same characters, and makes 宋体 9 pt the
// application font. Called once, before the first window is made.
void InstallAppFonts();

} // namespace qelvar
