/*
 * Program ends and run-time errors travel as exceptions. EndProgram throws ProgramEnd and
 * RunTimeError throws RunTimeFailure, and RunProgram catches both at the top. On a failure,
 * scratch files are removed and the platform is released before the report is printed and its
 * number returned. On a requested end, only the scratch files are removed in the catch, and
 * release follows after the try.
 */
#include "platform/runtime.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/backend.h"
#include "platform/filereplace.h"
#include "platform/visibletext.h"

namespace runtime {

void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

void RunTimeError(int number, std::string_view operation, std::string_view file) {
  std::string place(operation);
  place += ' ';
  place += file;
  // For example, operation "Reset" and file "DATA.DAT" make the place "Reset DATA.DAT".
  throw RunTimeFailure{number, std::move(place)};
}

int ErrorNumberFor(int errnoValue, int fallback) {
  switch (errnoValue) {
    case ENOENT: return FileNotFound;
    case ENOTDIR: return PathNotFound;
    case EMFILE:
    case ENFILE: return TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return AccessDenied;
    case ENOSPC:
    case EDQUOT: return WriteFailed;
    case EBADF: return FileNotOpen;
    // Any errno not listed, EIO for example, gives the fallback the caller chose.
    default: return fallback;
  }
}

std::string ReportText(const RunTimeFailure& failure) {
  // For example, number 2 at "Reset DATA.DAT" reads "Runtime error 2 at Reset DATA.DAT", after
  // Visible has processed the place.
  return "Runtime error " + std::to_string(failure.number) + " at " + visibletext::Visible(failure.place);
}

namespace {

// Scratch files go and the terminal is given back before the report, so it is seen.
int Report(const RunTimeFailure& failure) {
  filereplace::RemoveUnfinished();
  platform::ReleaseAll();
  std::printf("%s\n", ReportText(failure).c_str());
  std::fflush(stdout);
  return failure.number;
}

}  // namespace

int RunProgram(const std::function<void()>& body) {
  int exitCode = 0;
  try {
    body();
  } catch (const ProgramEnd& end) {
    filereplace::RemoveUnfinished();  // an end asked for in the middle of a save (a stalled print)
    exitCode = end.exitCode;
  } catch (const RunTimeFailure& failure) {
    // Report releases the platform itself, so this return skips the release after the try.
    return Report(failure);
  } catch (const std::bad_alloc& failure) {
    // std::bad_alloc derives from std::exception, so this handler must come before the general one
    // below.
    return Report({HeapOverflow, failure.what()});
  } catch (const std::exception& failure) {
    return Report({UnhandledException, failure.what()});
  }
  platform::ReleaseAll();
  return exitCode;
}

}  // namespace runtime
