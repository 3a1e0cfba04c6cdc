// Ending the program from anywhere, and the run time's error report for a file operation
// that the program does not test.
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
// EndProgram or of the run-time error. The terminal is given back on every way out.
int RunProgram(const std::function<void()>& body);

// The report line RunProgram prints for a failure, without the line end.
std::string ReportText(const RunTimeFailure& failure);

}  // namespace runtime
