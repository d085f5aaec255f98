/* The launcher of the benchmarks' child processes, started once by sidebyside.h. It stays small,
 * so a child's peak RSS from wait4 is the child's own: a child's figure starts from its parent's
 * peak (vfork) or resident size (fork) at the exec, which for a benchmark is its whole working set.
 *
 * Requests on stdin, each field ending in a NUL: the count of programs, then each program as its
 * count of arguments and the arguments (the first looked up in PATH); the count of cores and the
 * cores (none: unpinned); the count of environment entries and the entries (the whole
 * environment). The programs start at once, stdin, stdout and stderr on /dev/null; when all have
 * ended one line goes to stdout: "ok wall-ms cpu-ms rss-kb", 1 for ok when every program exited
 * with 0, CPU (user + sys) and peak RSS summed over the programs. Ends at the end of stdin. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char* field(void) {
    char* line = NULL;
    size_t size = 0;
    if (getdelim(&line, &size, '\0', stdin) < 0) {
        free(line);
        return NULL;
    }
    return line;
}

static long number(int* ok) {
    char* f = field();
    if (!f) {
        *ok = 0;
        return 0;
    }
    char* end = NULL;
    const long n = strtol(f, &end, 10);
    if (end == f || *end || n < 0 || n > 100000) *ok = 0;
    free(f);
    return n;
}

/* count strings, then a NULL */
static char** strings(long count, int* ok) {
    char** list = calloc((size_t)count + 1, sizeof *list);
    for (long i = 0; list && i < count && *ok; ++i)
        if (!(list[i] = field())) *ok = 0;
    if (!list) *ok = 0;
    return list;
}

static void freeStrings(char** list) {
    for (char** s = list; s && *s; ++s) free(*s);
    free(list);
}

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* One program started on `set` unless `pin` is 0, its standard streams on `null`. */
static pid_t launch(char** argv, char** env, const cpu_set_t* set, int pin, int null) {
    const pid_t pid = vfork();
    if (pid == 0) {
        if (pin) sched_setaffinity(0, sizeof *set, set);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (argv[0]) execvpe(argv[0], argv, env);
        _exit(127);
    }
    return pid;
}

int main(void) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return 1;
    for (;;) {
        int ok = 1;
        const long programs = number(&ok);
        if (!ok) return 0;
        char*** argv = calloc((size_t)programs + 1, sizeof *argv);
        for (long i = 0; argv && i < programs && ok; ++i) argv[i] = strings(number(&ok), &ok);
        const long coreCount = ok ? number(&ok) : 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (long i = 0; i < coreCount && ok; ++i) {
            const long c = number(&ok);
            if (c < CPU_SETSIZE) CPU_SET(c, &set);
        }
        char** env = ok ? strings(number(&ok), &ok) : NULL;
        if (!ok || !argv) return 2;

        double cpuMs = 0;
        long rssKb = 0;
        pid_t* pids = calloc((size_t)programs + 1, sizeof *pids);
        if (!pids) return 2;
        const double t0 = nowMs();
        for (long i = 0; i < programs; ++i)
            if ((pids[i] = launch(argv[i], env, &set, coreCount > 0, null)) < 0) ok = 0;
        for (long i = 0; i < programs; ++i) {
            if (pids[i] <= 0) continue;
            int status = 0;
            struct rusage ru;
            memset(&ru, 0, sizeof ru);
            while (wait4(pids[i], &status, 0, &ru) < 0 && errno == EINTR) {
            }
            cpuMs += (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
            rssKb += ru.ru_maxrss;
            ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        const double wallMs = nowMs() - t0;
        printf("%d %.3f %.3f %ld\n", ok, wallMs, cpuMs, rssKb);
        fflush(stdout);
        free(pids);
        for (long i = 0; i < programs; ++i) freeStrings(argv[i]);
        free(argv);
        freeStrings(env);
    }
}
