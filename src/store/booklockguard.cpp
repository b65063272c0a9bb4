#include "store/booklockguard.h"

#include <sqlite3.h>

#include <cerrno>
#include <compare>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvar {

namespace {

using FcntlCall = int (*)(int, int, ...);
using CloseCall = int (*)(int);

FcntlCall g_fcntl = nullptr;
CloseCall g_close = nullptr;
bool g_guarded = false;

struct FileKey {
    dev_t dev;
    ino_t ino;
    auto operator<=>(const FileKey &) const = default;
};

// The descriptor that holds this process's locks on one file, and SQLite's
// descriptors of that file that have locked through it.
struct LockHolder {
    int fd = -1;
    std::set<int> users;
};

std::mutex g_mutex;
std::map<FileKey, LockHolder> g_holders;
std::map<int, FileKey> g_users;

// The holder for SQLite's descriptor `fd`, opened on first use. A holder of
// its own (not a dup) so that it can be read-write even when the first
// connection to lock the file opened it read-only. Returns -1 with errno set.
int holderFor(int fd)
{
    if (const auto known = g_users.find(fd); known != g_users.end())
        return g_holders[known->second].fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    const FileKey key{st.st_dev, st.st_ino};
    LockHolder &holder = g_holders[key];
    if (holder.fd < 0) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        holder.fd = ::open(link, O_RDWR | O_CLOEXEC);
        if (holder.fd < 0)
            holder.fd = ::open(link, O_RDONLY | O_CLOEXEC);
        if (holder.fd < 0)
            holder.fd = g_fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (holder.fd < 0) {
            const int error = errno;
            g_holders.erase(key);
            errno = error;
            return -1;
        }
    }
    holder.users.insert(fd);
    g_users[fd] = key;
    return holder.fd;
}

int guardedFcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (cmd != F_SETLK && cmd != F_SETLKW && cmd != F_GETLK)
        return g_fcntl(fd, cmd, arg);

    auto *lock = static_cast<struct flock *>(arg);
    std::lock_guard<std::mutex> guard(g_mutex);
    const int holder = holderFor(fd);
    if (holder < 0)
        return -1;
    struct flock ofd = *lock;
    ofd.l_pid = 0; // required of open-file-description locks
    const int ofdCmd = cmd == F_SETLK ? F_OFD_SETLK : cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
    const int rc = g_fcntl(holder, ofdCmd, &ofd);
    const int error = errno;
    if (rc == 0 && cmd == F_GETLK)
        *lock = ofd;
    errno = error;
    return rc;
}

int guardedClose(int fd)
{
    int holderToClose = -1;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        if (const auto user = g_users.find(fd); user != g_users.end()) {
            const FileKey key = user->second;
            g_users.erase(user);
            LockHolder &holder = g_holders[key];
            holder.users.erase(fd);
            // The last of SQLite's descriptors of the file is going: so do
            // the locks, as they would with the file's last close.
            if (holder.users.empty()) {
                holderToClose = holder.fd;
                g_holders.erase(key);
            }
        }
    }
    const int rc = g_close(fd);
    const int error = errno;
    if (holderToClose >= 0)
        g_close(holderToClose);
    errno = error;
    return rc;
}

bool install()
{
    if (sqlite3_initialize() != SQLITE_OK)
        return false;
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
        return false;
    auto fcntlCall = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    auto closeCall = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
    if (!fcntlCall || !closeCall)
        return false;
    g_fcntl = fcntlCall;
    g_close = closeCall;
    if (vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&guardedClose)) !=
        SQLITE_OK)
        return false;
    if (vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&guardedFcntl)) !=
        SQLITE_OK) {
        vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(closeCall));
        return false;
    }
    return true;
}

} // namespace

bool GuardBookLocks()
{
    static std::once_flag once;
    std::call_once(once, [] { g_guarded = install(); });
    return g_guarded;
}

bool BookLocksGuarded()
{
    return g_guarded;
}

} // namespace qelvar
