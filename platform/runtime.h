// Ending the program from anywhere, and the run time's error report for a file operation
// that the program does not test.
//
// The error rule, for every module:
// - A failure the caller can act on is returned: false, an outcome, or errno kept (an open
//   that finds no file, a full disk while a scratch file is written, a server that refuses).
// - A file operation the program does not test ends it with RunTimeError, as the PC's run
//   time did, after unfinished scratch files are removed and the terminal is given back.
// - A library wrapper may throw a std::exception (no memory, a conversion or graphics
//   library that fails); whoever can go on catches it where it can. What reaches RunProgram
//   is reported as a run-time error too, never as a crash on a terminal left in raw mode.
// - ProgramEnd alone ends the program on purpose; nothing catches it on the way.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// Run-time error numbers.
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int ReadFailed = 100;   // a read failed, or read past the end of a file
constexpr int WriteFailed = 101;  // a write failed, or the disk is full
constexpr int FileNotOpen = 103;
constexpr int DeviceWriteFault = 160;  // the printer did not take what was written
constexpr int HeapOverflow = 203;      // no memory left
constexpr int UnhandledException = 217;  // a library failed in a way nobody could handle

// Thrown to end the program; RunProgram turns it into the exit code. Nothing may catch it
// on the way, so the program ends exactly where it was asked to.
struct ProgramEnd {
  int exitCode;
};

struct RunTimeFailure {
  int number;
  std::string place;  // the operation and the file name
};

[[noreturn]] void EndProgram(int exitCode);

// Ends the program with "Runtime error <number> at <operation> <file>" on standard output,
// after the terminal is given back, and the number as exit code.
[[noreturn]] void RunTimeError(int number, std::string_view operation, std::string_view file);

// The run-time error number for an operating system error code.
int ErrorNumberFor(int errnoValue, int fallback);

// Runs a program's body; returns its exit code: 0 when the body returns, else the code of
// EndProgram or of the run-time error. Any other std::exception that ends the body is
// reported as a run-time error (HeapOverflow or UnhandledException) at its own text. The
// terminal is given back on every way out.
int RunProgram(const std::function<void()>& body);

// The report line RunProgram prints for a failure, without the line end.
std::string ReportText(const RunTimeFailure& failure);

}  // namespace runtime
