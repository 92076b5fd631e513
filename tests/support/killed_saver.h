// A saver killed at a random moment: a forked child saves over and over, telling
// each save it starts through a pipe, and is killed (SIGKILL) after a delay, once
// it has started at least one, so the versions before and after the cut are known.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>

// Runs save(round) in a child, round counting up from first, until it is killed
// delayUs microseconds after its first save began; the number of saves it started
// (0 after a failure of the set-up, which is reported).
inline std::size_t savesStartedBeforeKill(const std::function<void(std::size_t round)>& save, std::size_t first,
                                          useconds_t delayUs) {
    int saving[2];
    if (::pipe(saving) != 0) {
        ADD_FAILURE() << "pipe";
        return 0;
    }
    const pid_t saver = ::fork();
    if (saver == 0) {
        for (std::size_t round = first;; ++round) {
            (void)!::write(saving[1], "s", 1);
            save(round);
        }
    }
    ::close(saving[1]);
    char byte = 0;
    std::size_t rounds = ::read(saving[0], &byte, 1) == 1 ? 1 : 0;
    EXPECT_EQ(rounds, 1u) << "the saver never started";
    ::usleep(delayUs);
    ::kill(saver, SIGKILL);
    EXPECT_EQ(::waitpid(saver, nullptr, 0), saver);
    char more[4096];
    for (ssize_t n; (n = ::read(saving[0], more, sizeof more)) > 0;) rounds += static_cast<std::size_t>(n);
    ::close(saving[0]);
    return rounds;
}
