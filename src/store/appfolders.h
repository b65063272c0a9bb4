#pragma once

#include <QString>

namespace qelvar {

// The application home holds what used to sit beside the program: the
// machine-wide "index.ini", one settings file per account book, "Errlog.txt"
// and the folders "data", "bak", "tmpuse" and "net". Every path returned here
// ends with '/' when it names a folder.

// $QELVAR_HOME when set and not empty, otherwise the per-user data folder.
QString GetAppPath();
QString GetDataPath();
QString GetBakPath();
QString GetTmpPath();
QString GetNetPath();
QString GetIndexIniFile();
QString GetErrLogFile();
// The layout settings of one account book: home + book name + ".ini".
QString BookIniFile(const QString &bookName);

// Creates the home and its four folders when missing; throws StoreError when
// one of them cannot be made.
void EnsureAppFolders();

// folder + name, with one separator between them. A folder already ending
// with '/' or '\' gets none added; an empty folder gives the bare name.
QString JoinPath(const QString &folder, const QString &name);

} // namespace qelvar
