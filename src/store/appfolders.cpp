#include "store/appfolders.h"

#include "store/storeerror.h"

#include <QDir>
#include <QStandardPaths>

namespace qelvar {

namespace {

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString GetAppPath()
{
    const QString home = qEnvironmentVariable("QELVAR_HOME");
    if (!home.isEmpty())
        return withSlash(QDir::cleanPath(QDir(home).absolutePath()));
    // A fixed folder name rather than the per-application location: the
    // desktop program and qelvar-cli must find the same index.ini and book
    // settings whatever application name each process carries.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return withSlash(QDir::cleanPath(data + QStringLiteral("/qelvar")));
}

QString GetDataPath()
{
    return GetAppPath() + QStringLiteral("data/");
}

QString GetBakPath()
{
    return GetAppPath() + QStringLiteral("bak/");
}

QString GetTmpPath()
{
    return GetAppPath() + QStringLiteral("tmpuse/");
}

QString GetNetPath()
{
    return GetAppPath() + QStringLiteral("net/");
}

QString GetIndexIniFile()
{
    return GetAppPath() + QStringLiteral("index.ini");
}

QString GetErrLogFile()
{
    return GetAppPath() + QStringLiteral("Errlog.txt");
}

QString BookIniFile(const QString &bookName)
{
    return GetAppPath() + bookName + QStringLiteral(".ini");
}

void EnsureAppFolders()
{
    for (const QString &folder :
         {GetAppPath(), GetDataPath(), GetBakPath(), GetTmpPath(), GetNetPath()}) {
        if (!QDir().mkpath(folder))
            throw StoreError(
                QStringLiteral("无法创建程序文件夹“%1”，请检查磁盘空间和访问权限。").arg(folder));
    }
}

QString JoinPath(const QString &folder, const QString &name)
{
    // The folder box of the new-book dialog may be emptied by the user. The
    // name then stands alone, relative to the working folder, rather than
    // turning into "/name" at the root of the file system.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace qelvar
