// ShellExecuteA over posix_spawn: the started program runs on its own and a
// thread of ours reaps it when it ends.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/process/parameter_words.h"
#include "platform/win32/win32_process.h"

extern char** environ;

namespace {

// posix_spawn's two records, given back however the start ends.
class spawn_actions {
 public:
  spawn_actions() { posix_spawn_file_actions_init(&actions_); }
  ~spawn_actions() { posix_spawn_file_actions_destroy(&actions_); }
  spawn_actions(const spawn_actions&) = delete;
  spawn_actions& operator=(const spawn_actions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class spawn_attributes {
 public:
  spawn_attributes() { posix_spawnattr_init(&attributes_); }
  ~spawn_attributes() { posix_spawnattr_destroy(&attributes_); }
  spawn_attributes(const spawn_attributes&) = delete;
  spawn_attributes& operator=(const spawn_attributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

HINSTANCE result(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

INT_PTR failure_of(int error) {
  switch (error) {
    case ENOENT: return SE_ERR_FNF;
    case ENOTDIR: return SE_ERR_PNF;
    case EACCES:
    case EPERM:
    case EISDIR: return SE_ERR_ACCESSDENIED;
    case ENOEXEC:
    case ELIBBAD: return ERROR_BAD_FORMAT;
    default: return SE_ERR_OOM;
  }
}

// Waits for the child on a thread of its own, so that no one waits on the
// caller's thread and nothing process-wide (a SIGCHLD handler) changes. The
// thread starts with every signal blocked: signals meant for the program
// never land on it.
void reap_when_it_ends(pid_t child) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the child stays a zombie until the program ends,
    // which is less harm than waiting for it here.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND /*owner*/, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                               LPCSTR directory, INT /*show*/) {
  if (operation != nullptr && std::strcmp(operation, "open") != 0) return result(SE_ERR_NOASSOC);
  if (file == nullptr || *file == '\0') return result(SE_ERR_FNF);

  std::vector<std::string> words = platform::parameter_words(parameters ? parameters : "");
  std::vector<char*> arguments;
  arguments.push_back(const_cast<char*>(file));
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);

  spawn_actions actions;
  if (directory != nullptr && *directory != '\0') {
    posix_spawn_file_actions_addchdir_np(actions.get(), directory);
  }
  // Like a program Windows starts, it inherits no handle of the caller's
  // (the folder lock among them, were one not close-on-exec).
  posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);

  // Its own session, so that the end of the caller's terminal or process
  // group does not end it, default signal handling and nothing blocked.
  spawn_attributes attributes;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(attributes.get(), &none);
  posix_spawnattr_setsigdefault(attributes.get(), &all);
  posix_spawnattr_setflags(attributes.get(),
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  const int error = posix_spawn(&child, file, actions.get(), attributes.get(), arguments.data(), environ);
  if (error != 0) return result(failure_of(error));
  reap_when_it_ends(child);
  // Any value above 32 means success; Windows' own is no usable handle either.
  return result(42);
}
