// Runs a piece of a test in a process of its own: as another program would, or as
// another user. The child's answer is its exit code.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The exit code of body run in a forked child; -1 when it did not exit normally.
inline int exitCodeInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The ids of the unprivileged user "nobody", for tests that run part of themselves
// as a second user; false when there is no such user.
inline bool nobodyIds(uid_t& uid, gid_t& gid) {
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr) return false;
    uid = entry->pw_uid;
    gid = entry->pw_gid;
    return true;
}

// Becomes nobody in a child (needs root); false when that fails.
inline bool becomeNobody() {
    uid_t uid = 0;
    gid_t gid = 0;
    return nobodyIds(uid, gid) && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

// Why a test cannot run part of itself as nobody: not root, or no such user;
// nullptr when it can.
inline const char* cannotBecomeNobody() {
    uid_t uid = 0;
    gid_t gid = 0;
    if (::geteuid() != 0) return "needs root to run part of the test as the second user nobody";
    return nobodyIds(uid, gid) ? nullptr : "no user nobody on this system";
}
