/*
 * Turns a fatal signal or an uncaught exception into a single text report. Init must succeed
 * before EnableExceptionHandler, which copies the folder and the debug flag from the object into
 * globals and installs the handlers once per process. From then on the handlers read the globals
 * and not the object. The signal path and the terminate path meet in WriteReport, and each then
 * ends the process.
 */
#include "engine/platform/local_crash_reporter.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <system_error>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {
namespace {

// Everything the handlers touch is fixed-size and set before they are installed: a signal
// handler may only make async-signal-safe calls.
char g_folder[4096];
std::atomic<bool> g_debug{false};
std::atomic<bool> g_reportWritten{false};
bool g_installed = false;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
alignas(16) char g_altStack[64 * 1024];

// write() may take only part of the text, so the loop goes on from where it stopped; an error or a
// zero result gives up on the rest.
void WriteAll(int fd, const char* text, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// Decimal text without the C library's formatting (not signal-safe).
void AppendNumber(char* out, size_t capacity, unsigned long long v) {
  // Digits come out lowest first and are copied back in reverse: 305 is stored as '5', '0', '3'
  // and appended as "305". The largest 64-bit value has 20 digits, so 24 are enough.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && n < 24);
  size_t len = std::strlen(out);
  while (n > 0 && len + 1 < capacity) out[len++] = digits[--n];
  out[len] = '\0';
}

// Appends to text that is already terminated, so the buffer must start zeroed. Text that does not
// fit is cut, and the terminator always has room.
void AppendText(char* out, size_t capacity, const char* text) {
  size_t len = std::strlen(out);
  while (*text && len + 1 < capacity) out[len++] = *text++;
  out[len] = '\0';
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "fatal signal SIGSEGV (invalid memory access)";
    case SIGBUS: return "fatal signal SIGBUS (bus error)";
    case SIGFPE: return "fatal signal SIGFPE (arithmetic error)";
    case SIGILL: return "fatal signal SIGILL (illegal instruction)";
    case SIGABRT: return "fatal signal SIGABRT (abort)";
  }
  return "fatal signal";
}

// Signal-safe: open, write, backtrace_symbols_fd and close only.
void WriteReport(const char* what, const char* detail) {
  // The first caller wins. OnTerminate ends in std::abort, whose SIGABRT comes back here through
  // OnFatalSignal; without this check that pass could truncate the report just written, since the
  // name holds only seconds and the process id.
  if (g_reportWritten.exchange(true)) return;
  unsigned long long now = static_cast<unsigned long long>(time(nullptr));
  // The extra 64 bytes hold the file name: "/crash-", two numbers of at most 20 digits, a dash and
  // ".txt" come to 52, plus the terminator.
  char path[sizeof g_folder + 64] = {};
  AppendText(path, sizeof path, g_folder);
  AppendText(path, sizeof path, "/crash-");
  AppendNumber(path, sizeof path, now);
  AppendText(path, sizeof path, "-");
  AppendNumber(path, sizeof path, static_cast<unsigned long long>(getpid()));
  AppendText(path, sizeof path, ".txt");

  void* frames[64];
  int frameCount = backtrace(frames, 64);
  // A file that cannot be opened leaves -1 and is skipped, so in debug mode stderr still gets the
  // report.
  int fds[2] = {open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), g_debug ? STDERR_FILENO : -1};
  for (int fd : fds) {
    if (fd < 0) continue;
    char when[32] = {};
    AppendNumber(when, sizeof when, now);
    WriteText(fd, "crash report\nwhat: ");
    WriteText(fd, what);
    if (detail && *detail) {
      WriteText(fd, ": ");
      WriteText(fd, detail);
    }
    WriteText(fd, "\ntime: ");
    WriteText(fd, when);
    WriteText(fd, " (seconds since 1970, UTC)\nbacktrace:\n");
    backtrace_symbols_fd(frames, frameCount, fd);
  }
  // Only the file is closed; stderr belongs to the process.
  if (fds[0] >= 0) close(fds[0]);
}

// The signal stays blocked while its handler runs, so the one raised here takes effect when the
// handler returns.
void OnFatalSignal(int sig, siginfo_t*, void*) {
  WriteReport(SignalName(sig), nullptr);
  // The handler was reset to the default on entry; the signal, raised again, ends the process
  // as it would have without us.
  raise(sig);
}

// Runs as a terminate handler and not in a signal handler, so strings and exceptions may be used
// here. An exception_ptr cannot be looked into directly; rethrowing it is how its type and message
// are reached.
void OnTerminate() {
  std::string detail;
  const char* what = "std::terminate without an active exception";
  if (std::exception_ptr current = std::current_exception()) {
    what = "uncaught exception";
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      detail = std::string(typeid(e).name()) + ": " + e.what();
    } catch (...) {
      detail = "of a type not derived from std::exception";
    }
  }
  WriteReport(what, detail.c_str());
  std::abort();
}

}  // namespace

LocalCrashReporter::LocalCrashReporter() : folder_(Paths::WritableDir() / "crash-reports") {}

void LocalCrashReporter::Init(const std::string& appId) {
  if (appId.empty()) {
    Log::Error("Crash reports: no application id in the build settings; crash reports stay off");
    return;
  }
  initialised_ = true;
}

void LocalCrashReporter::EnableExceptionHandler() {
  if (!initialised_) {
    Log::Warning("Crash reports: the exception handler needs a successful Init first");
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string folder = folder_.string();
  // The terminator needs a byte too, so the longest folder accepted is 4095 bytes.
  if (ec || folder.size() >= sizeof g_folder) {
    Log::Error("Crash reports: cannot use the folder '" + folder + "'; crash reports stay off");
    return;
  }
  std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
  // Debug mode is taken over at this point; a later SetDebugMode has no effect on the handlers
  // until this method is called again.
  g_debug = debug_;
  g_reportWritten = false;
  enabled_ = true;
  // A repeated call has by now updated the folder and the debug flag and allowed a new report; the
  // handlers themselves stay as installed.
  if (g_installed) return;
  g_installed = true;

  // backtrace() loads its unwinder on first use; do that now, outside any signal handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  stack_t stack{};
  stack.ss_sp = g_altStack;
  stack.ss_size = sizeof g_altStack;
  sigaltstack(&stack, nullptr);  // so a stack overflow can still be reported
  struct sigaction action{};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
  std::set_terminate(&OnTerminate);
  Log::Info("Crash reports: handler enabled");
}

}  // namespace eng
