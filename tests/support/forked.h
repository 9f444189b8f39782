// A forked copy of the test process, for checks that must end a process (a signal, a
// limit that cannot be lifted again) without ending the test. The copy runs a body and
// ends with its result as exit code; it never returns into the test.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

// The child's pid, or -1 when fork failed. An exception in Body ends the child with 125.
inline pid_t StartForked(const std::function<int()>& Body) {
    const pid_t Pid = ::fork();
    if (Pid != 0) return Pid;
    int Code = 125;
    try {
        Code = Body();
    } catch (...) {}
    ::_exit(Code);
}

// Waits for the child to end: its wait status (WIFEXITED and the rest read it), -1 when
// there is no such child.
inline int WaitForChild(pid_t Pid) {
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0)
        if (errno != EINTR) return -1;
    return Status;
}

// Body in a forked child, waited for: the wait status.
inline int RunForked(const std::function<int()>& Body) {
    const pid_t Pid = StartForked(Body);
    return Pid < 0 ? -1 : WaitForChild(Pid);
}
