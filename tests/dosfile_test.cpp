#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/booklock.h"
#include "platform/fileview.h"
#include "platform/runtime.h"
#include "tests/support/filefaults.h"
#include "tests/support/filetest.h"
#include "tests/support/screentest.h"
#include "tests/support/unprivileged.h"

namespace {

using filetest::ReportOf;
using support::ReadFile;
using support::WriteFile;

class DosFileTest : public support::ScreenTest {};

std::string ReadRecordText(dosfile::RecordFile& file, int size) {
  std::string record(static_cast<std::size_t>(size), '\0');
  file.Read(record.data());
  return record;
}

std::vector<std::string> ReadAllLines(const std::string& name) {
  dosfile::TextFile file(name);
  EXPECT_TRUE(file.OpenRead());
  std::vector<std::string> lines;
  std::string line;
  while (file.ReadLine(line)) lines.push_back(line);
  file.Close();
  return lines;
}

// ---- RecordFile ----

TEST_F(DosFileTest, SizeCountsWholeRecordsOnly) {
  struct Case {
    std::size_t bytes;
    int recordSize;
    std::int64_t records;
  };
  for (const Case& c : std::vector<Case>{{0, 304, 0}, {303, 304, 0}, {304, 304, 1}, {3 * 304 + 100, 304, 3},
                                         {17 * 24, 24, 17}, {14 * 24 + 23, 24, 14}}) {
    WriteFile("F.DAT", std::string(c.bytes, 'x'));
    dosfile::RecordFile file("F.DAT", c.recordSize);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Size(), c.records) << c.bytes << " bytes of " << c.recordSize << "-byte records";
  }
}

TEST_F(DosFileTest, RecordsAreWrittenAndReadByPosition) {
  dosfile::RecordFile file("F.DAT", 4);
  file.Create();
  EXPECT_TRUE(file.Eof());
  file.Write("AAAA");
  file.Write("BBBB");
  file.Write("CCCC");
  file.Seek(1);
  file.Write("bbbb");  // overwrites in place
  EXPECT_EQ(file.Size(), 3);
  file.Close();
  EXPECT_EQ(ReadFile("F.DAT"), "AAAAbbbbCCCC");

  ASSERT_TRUE(file.Open());
  EXPECT_FALSE(file.Eof());
  file.Seek(2);
  EXPECT_EQ(ReadRecordText(file, 4), "CCCC");
  EXPECT_TRUE(file.Eof());
  file.Seek(0);
  EXPECT_EQ(ReadRecordText(file, 4), "AAAA");
  EXPECT_EQ(ReadRecordText(file, 4), "bbbb");
  file.Seek(3);
  file.Write("DDDD");  // at the end: appends
  EXPECT_EQ(file.Size(), 4);
}

TEST_F(DosFileTest, ReadingAtOrBeyondTheEndOrOfAFragmentFailsWith100) {
  WriteFile("F.DAT", "AAAABB");  // one record and a fragment
  dosfile::RecordFile file("F.DAT", 4);
  ASSERT_TRUE(file.Open());
  struct Case {
    std::int64_t position;
    bool eof;
  };
  // The fragment is not at the end in bytes, but it is no whole record either.
  for (const Case& c : std::vector<Case>{{1, false}, {2, true}, {50, true}}) {
    file.Seek(c.position);  // beyond the end is allowed
    EXPECT_EQ(file.Eof(), c.eof) << c.position;
    EXPECT_EQ(ReportOf([&] { ReadRecordText(file, 4); }), "Runtime error 100 at Read F.DAT") << c.position;
  }
}

// Reading on from record to record fetches records ahead; the position the program sees
// stays the record after the last one read.
TEST_F(DosFileTest, ReadingOnKeepsThePositionWhereTheReaderStands) {
  WriteFile("F.DAT", "AAAABBBBCCCCDDDDEEEEFF");  // five records and a fragment
  dosfile::RecordFile file("F.DAT", 4);
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(ReadRecordText(file, 4), "AAAA");
  EXPECT_EQ(ReadRecordText(file, 4), "BBBB");
  file.Write("cccc");
  EXPECT_EQ(ReadRecordText(file, 4), "DDDD");
  EXPECT_EQ(ReadRecordText(file, 4), "EEEE");
  EXPECT_FALSE(file.Eof()) << "the fragment is left";
  EXPECT_EQ(ReportOf([&] { ReadRecordText(file, 4); }), "Runtime error 100 at Read F.DAT");
  file.Close();
  EXPECT_EQ(ReadFile("F.DAT"), "AAAABBBBccccDDDDEEEEFF");

  ASSERT_TRUE(file.Open());
  std::string three(12, '.');
  EXPECT_EQ(file.ReadAt(3, three.data(), 3), 2) << "whole records only";
  EXPECT_EQ(three.substr(0, 8), "DDDDEEEE");
  EXPECT_EQ(ReadRecordText(file, 4), "AAAA") << "ReadAt leaves the position";
  file.WriteMany("bbbbCCCC", 2);
  file.Close();
  EXPECT_EQ(ReadFile("F.DAT"), "AAAAbbbbCCCCDDDDEEEEFF");
}

TEST_F(DosFileTest, AThousandRecordsReadFrontToBack) {
  std::string bytes;
  for (int k = 0; k < 1000; ++k) bytes += std::to_string(1000 + k);
  WriteFile("F.DAT", bytes);
  dosfile::RecordFile file("F.DAT", 4);
  ASSERT_TRUE(file.Open());
  std::string read;
  while (!file.Eof()) read += ReadRecordText(file, 4);
  EXPECT_EQ(read, bytes);
}

TEST_F(DosFileTest, OpenReportsWhyAFileCannotBeOpened) {
  dosfile::RecordFile missing("NONE.DAT", 304);
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.LastError(), ENOENT);
  EXPECT_FALSE(std::filesystem::exists("NONE.DAT"));

  std::filesystem::create_directory("DIR.DAT");
  dosfile::RecordFile folder("DIR.DAT", 304);
  EXPECT_FALSE(folder.Open());
  EXPECT_EQ(folder.LastError(), EISDIR);

  dosfile::TextFile text("NONE.IDX");
  EXPECT_FALSE(text.OpenRead());
  EXPECT_EQ(text.LastError(), ENOENT);
  dosfile::TextFile textFolder("DIR.DAT");
  EXPECT_FALSE(textFolder.OpenRead());
  EXPECT_EQ(textFolder.LastError(), EISDIR);
}

TEST_F(DosFileTest, CreateReplacesAnyFileOfThatName) {
  WriteFile("F.DAT", "old contents");
  dosfile::RecordFile file("F.DAT", 4);
  file.Create();
  EXPECT_EQ(file.Size(), 0);
  file.Close();
  EXPECT_EQ(ReadFile("F.DAT"), "");
}

TEST_F(DosFileTest, OperationsOnAClosedFileFailWith103) {
  dosfile::RecordFile file("F.DAT", 4);
  char record[4] = {};
  struct Case {
    const char* expected;
    std::function<void()> operation;
  };
  const std::vector<Case> cases = {
      {"Runtime error 103 at Read F.DAT", [&] { file.Read(record); }},
      {"Runtime error 103 at Write F.DAT", [&] { file.Write(record); }},
      {"Runtime error 103 at Seek F.DAT", [&] { file.Seek(0); }},
      {"Runtime error 103 at Size F.DAT", [&] { file.Size(); }},
      {"Runtime error 103 at Eof F.DAT", [&] { file.Eof(); }},
      {"Runtime error 103 at Commit F.DAT", [&] { file.Commit(); }},
      {"Runtime error 103 at Close F.DAT", [&] { file.Close(); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportOf(c.operation), c.expected);

  // Closed after use, and a text file used the wrong way round.
  file.Create();
  file.Close();
  EXPECT_EQ(ReportOf([&] { file.Close(); }), "Runtime error 103 at Close F.DAT");
  dosfile::TextFile text("T.IDX");
  text.Create();
  std::string line;
  EXPECT_EQ(ReportOf([&] { text.ReadLine(line); }), "Runtime error 103 at ReadLine T.IDX");
  text.Close();
  ASSERT_TRUE(text.OpenRead());
  EXPECT_EQ(ReportOf([&] { text.WriteLine("x"); }), "Runtime error 103 at WriteLine T.IDX");
}

// A disk that fills up in the middle of a write, made with a file size limit in a child
// process: the append is cut back to the last whole record, and the write fails with 101.
TEST_F(DosFileTest, AFullDiskFailsTheWriteWith101AndLeavesNoFragment) {
  WriteFile("F.DAT", "AAAABBBB");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};  // room for two bytes more: half a record
    ::setrlimit(RLIMIT_FSIZE, &limit);
    dosfile::RecordFile file("F.DAT", 4);
    if (!file.Open()) ::_exit(1);
    const std::string report = ReportOf([&] {
      file.Seek(2);
      file.WriteMany("CCCCDDDD", 2);
    });
    dosfile::TextFile text("T.IDX");
    text.Create();
    text.WriteLine("!1   !Smith");
    const std::string textReport = ReportOf([&] { text.Close(); });
    const bool expected = report == "Runtime error 101 at Write F.DAT" && textReport == "Runtime error 101 at Close T.IDX";
    ::_exit(expected ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile("F.DAT"), "AAAABBBB");
}

// A view shows the file's bytes as they are, without reading them into the program.
TEST_F(DosFileTest, AFileViewShowsTheFileAsItIs) {
  WriteFile("F.DAT", "AAAABBBB");
  fileview::FileView view("F.DAT");
  ASSERT_TRUE(view.Open());
  EXPECT_EQ(view.Bytes(), "AAAABBBB");
  {
    dosfile::RecordFile file("F.DAT", 4);
    ASSERT_TRUE(file.Open());
    file.Seek(1);
    file.Write("bbbb");  // rewritten in place while the view is open
  }
  EXPECT_EQ(view.Bytes(), "AAAAbbbb");

  WriteFile("E.DAT", "");
  fileview::FileView empty("E.DAT");
  ASSERT_TRUE(empty.Open());
  EXPECT_EQ(empty.Bytes(), "");

  std::filesystem::create_directory("DIR.DAT");
  for (const auto& [name, error] : std::vector<std::pair<std::string, int>>{{"NONE.DAT", ENOENT}, {"DIR.DAT", EISDIR}}) {
    fileview::FileView missing(name);
    EXPECT_FALSE(missing.Open()) << name;
    EXPECT_EQ(missing.LastError(), error) << name;
  }
}

// A file the program may not write can still be read, and a write to it is refused.
TEST_F(DosFileTest, AFileOpenedForReadingNeedsNoRightToWrite) {
  WriteFile("F.DAT", "AAAA");
  std::filesystem::permissions("F.DAT", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
  std::filesystem::permissions(directory, std::filesystem::perms(0755));
  const int outcome = support::RunUnprivileged([] {
    dosfile::RecordFile file("F.DAT", 4);
    if (file.Open()) return 1;
    if (!file.OpenForReading()) return 2;
    if (ReadRecordText(file, 4) != "AAAA") return 3;
    file.Seek(0);
    if (ReportOf([&] { file.Write("BBBB"); }) != "Runtime error 103 at Write F.DAT") return 4;
    fileview::FileView view("F.DAT");
    return view.Open() && view.Bytes() == "AAAA" ? 0 : 5;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(ReadFile("F.DAT"), "AAAA");
}

// ---- Signals ----

// A signal that comes during a read or write (a terminal resize, on a network file system)
// makes the call report EINTR: it is made again. A close that reports it has still closed.
TEST_F(DosFileTest, ReadsWritesAndClosesRideOutSignals) {
  filefaults::InterruptEveryOtherCall(true);
  dosfile::RecordFile file("F.DAT", 4);
  file.Create();
  for (const char* record : {"AAAA", "BBBB", "CCCC"}) file.Write(record);
  file.Commit();
  file.Seek(1);
  EXPECT_EQ(ReadRecordText(file, 4), "BBBB");
  std::string records(8, '\0');
  EXPECT_EQ(file.ReadAt(1, records.data(), 2), 2);
  EXPECT_EQ(records, "BBBBCCCC");
  for (int k = 0; k < 2; ++k) {
    file.Close();
    ASSERT_TRUE(file.Open());
  }
  file.Close();
  dosfile::TextFile text("T.IDX");
  text.Create();
  text.WriteLine("!1   !Smith");
  text.WriteLine("!2   !Adams");
  text.Close();
  EXPECT_EQ(ReadAllLines("T.IDX"), (std::vector<std::string>{"!1   !Smith", "!2   !Adams"}));
  filefaults::InterruptEveryOtherCall(false);
  EXPECT_EQ(ReadFile("F.DAT"), "AAAABBBBCCCC");
}

// ---- DirectoryLock ----

TEST_F(DosFileTest, OneHolderAtATimeOfTheDirectoryLock) {
  booklock::BookLock first;
  booklock::BookLock second;
  ASSERT_TRUE(first.TryLock());
  EXPECT_TRUE(first.CoversCurrentDirectory());
  EXPECT_FALSE(second.TryLock());
  EXPECT_FALSE(second.IsLocked());
  first.Unlock();
  EXPECT_TRUE(second.TryLock());

  std::filesystem::create_directory("OTHER");
  std::filesystem::current_path("OTHER");
  EXPECT_FALSE(second.CoversCurrentDirectory());
  EXPECT_TRUE(first.TryLock()) << "another directory, another lock";
  std::filesystem::current_path(directory);
}

// The kernel gives the lock back when its holder dies, however it dies.
TEST_F(DosFileTest, TheDirectoryLockEndsWithItsProcess) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::fflush(nullptr);
  const pid_t holder = ::fork();
  if (holder == 0) {
    booklock::BookLock lock;
    const char held = lock.TryLock() ? 'y' : 'n';
    (void)::write(ready[1], &held, 1);
    ::pause();
    ::_exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  booklock::BookLock lock;
  EXPECT_FALSE(lock.TryLock());
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(lock.TryLock());
  ::close(ready[0]);
  ::close(ready[1]);
}

// ---- Failure injection ----

// Every file operation of one pass of a re-sort, each made to fail in turn: the program
// ends with the run-time error of the step that made it.
TEST_F(DosFileTest, EachOperationCanBeMadeToFailInTurn) {
  WriteFile("OLD.DAT", "AAAABBBB");
  const auto action = [] {
    dosfile::RecordFile source("OLD.DAT", 4);
    if (!source.Open()) runtime::EndProgram(9);  // 1 open, 2 its type
    dosfile::RecordFile target("NEW.DAT", 4);
    target.Create();                          // 3 the erase of a leftover, 4 the create
    const std::int64_t count = source.Size();  // 5
    char record[4];
    for (std::int64_t k = count - 1; k >= 0; --k) {
      source.Seek(k);        // 6, 13
      source.Read(record);   // 7, 14
      target.Write(record);  // 8-10, 15-17: the position, the length, the write
      (void)source.Eof();    // 11-12, 18-19: the position, the length
    }
    target.Commit();  // 20
    target.Close();   // 21
    source.Close();   // 22
    dosfile::TextFile index("NEW.IDX");
    index.Create();  // 23, 24
    const std::string bufferFull(64 * 1024, '!');
    index.WriteLine(bufferFull);  // 25: a full buffer is written at once
    index.Commit();               // 26
    index.Close();                // 27
    if (!index.OpenRead()) runtime::EndProgram(9);  // 28, 29
    std::string line;
    (void)index.ReadLine(line);  // 30, 31: the line is longer than one read
    index.Close();               // 32
    if (dosfile::Exists("OLD.DAT")) dosfile::Erase("OLD.DAT");  // 33, 34
    // 35 the rename, 36 the folder's sync, which the caller reports
    if (!dosfile::Rename("NEW.DAT", "OLD.DAT")) runtime::RunTimeError(runtime::WriteFailed, "Sync", "OLD.DAT");
  };
  const std::vector<std::string> expected = {
      "", "",  // the tested open: the action sees it fail
      "Runtime error 101 at Create NEW.DAT",    "Runtime error 101 at Create NEW.DAT",
      "Runtime error 100 at Size OLD.DAT",      "Runtime error 100 at Seek OLD.DAT",
      "Runtime error 100 at Read OLD.DAT",      "Runtime error 101 at Write NEW.DAT",
      "Runtime error 100 at Write NEW.DAT",  // the length: a failed read
      "Runtime error 101 at Write NEW.DAT",     "Runtime error 100 at Eof OLD.DAT",
      "Runtime error 100 at Eof OLD.DAT",       "Runtime error 100 at Seek OLD.DAT",
      "Runtime error 100 at Read OLD.DAT",      "Runtime error 101 at Write NEW.DAT",
      "Runtime error 100 at Write NEW.DAT",     "Runtime error 101 at Write NEW.DAT",
      "Runtime error 100 at Eof OLD.DAT",       "Runtime error 100 at Eof OLD.DAT",
      "Runtime error 101 at Commit NEW.DAT",    "Runtime error 101 at Close NEW.DAT",
      "Runtime error 101 at Close OLD.DAT",     "Runtime error 101 at Create NEW.IDX",
      "Runtime error 101 at Create NEW.IDX",    "Runtime error 101 at WriteLine NEW.IDX",
      "Runtime error 101 at Commit NEW.IDX",    "Runtime error 101 at Close NEW.IDX",
      "", "",  // the tested open again
      "Runtime error 100 at ReadLine NEW.IDX",  "Runtime error 100 at ReadLine NEW.IDX",
      "Runtime error 100 at Close NEW.IDX",     "Runtime error 100 at Exists OLD.DAT",
      "Runtime error 101 at Erase OLD.DAT",     "Runtime error 101 at Rename NEW.DAT",
      "Runtime error 101 at Sync OLD.DAT",
  };
  for (std::size_t n = 1; n <= expected.size(); ++n) {
    WriteFile("OLD.DAT", "AAAABBBB");
    filefaults::FailOperation(static_cast<int>(n));
    std::string report;
    int exitCode = 0;
    try {
      action();
    } catch (const runtime::RunTimeFailure& failure) {
      report = runtime::ReportText(failure);
    } catch (const runtime::ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    EXPECT_EQ(report, expected[n - 1]) << "operation " << n;
    EXPECT_EQ(exitCode, expected[n - 1].empty() ? 9 : 0) << "operation " << n;
  }

  // One more than the action has: it runs through, and the injection is used up.
  filefaults::FailOperation(static_cast<int>(expected.size()) + 1);
  WriteFile("OLD.DAT", "AAAABBBB");
  EXPECT_EQ(ReportOf(action), "");
  EXPECT_FALSE(filefaults::FailureFired()) << "a step of the action is missing from the list";
  EXPECT_EQ(ReadFile("OLD.DAT"), "BBBBAAAA");
}

TEST_F(DosFileTest, AnInjectedOpenFailureIsADiskErrorAndHappensOnce) {
  WriteFile("F.DAT", "AAAA");
  dosfile::RecordFile file("F.DAT", 4);
  filefaults::FailOperation(1);
  EXPECT_FALSE(file.Open());
  EXPECT_EQ(file.LastError(), EIO);
  EXPECT_TRUE(file.Open());
  EXPECT_EQ(ReadRecordText(file, 4), "AAAA");
}

// ---- TextFile ----

TEST_F(DosFileTest, LinesAreReadWithoutTheirLineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"!1   !Smith\r\n!2   !Adams\r\n", {"!1   !Smith", "!2   !Adams"}},
      {"unix\nlines\n", {"unix", "lines"}},
      {"no line end at the end", {"no line end at the end"}},
      {"\r\n\r\n", {"", ""}},
      {"a\rb\r\n", {"a\rb"}},  // a carriage return inside a line is part of it
      {"!3   !\r\n", {"!3   !"}},
  };
  for (const Case& c : cases) {
    WriteFile("T.IDX", c.bytes);
    EXPECT_EQ(ReadAllLines("T.IDX"), c.lines) << c.bytes;
  }
}

TEST_F(DosFileTest, ALineEndSplitByTheReadBufferIsStillOneLineEnd) {
  // 65,535 characters put the carriage return last in the first 64 KiB and the line feed
  // first in the next.
  const std::string longLine(65535, 'x');
  WriteFile("T.IDX", longLine + "\r\n" + "next\r\n");
  EXPECT_EQ(ReadAllLines("T.IDX"), (std::vector<std::string>{longLine, "next"}));
}

TEST_F(DosFileTest, WrittenLinesEndWithCarriageReturnAndLineFeed) {
  dosfile::TextFile file("T.IDX");
  file.Create();
  file.WriteLine("!12   !Smith");
  file.WriteLine("");
  file.WriteLine("!13   !Van Dyke");
  file.Close();
  EXPECT_EQ(ReadFile("T.IDX"), "!12   !Smith\r\n\r\n!13   !Van Dyke\r\n");
}

TEST_F(DosFileTest, AHundredThousandLinesGoThroughTheBufferUnchanged) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 100000; ++n) lines.push_back("!" + std::to_string(n) + "   !" + std::string(n % 21, 'a'));
  {
    dosfile::TextFile file("T.IDX");
    file.Create();
    for (const std::string& line : lines) file.WriteLine(line);
    file.Close();
  }
  EXPECT_EQ(ReadAllLines("T.IDX"), lines);
}

TEST_F(DosFileTest, LinesNotYetWrittenOutReachTheFileWhenTheObjectGoes) {
  {
    dosfile::TextFile file("T.IDX");
    file.Create();
    file.WriteLine("!1   !Smith");
  }
  EXPECT_EQ(ReadFile("T.IDX"), "!1   !Smith\r\n");
}

// ---- Directory entries ----

TEST_F(DosFileTest, ExistsAndErase) {
  WriteFile("F.DAT", "x");
  std::filesystem::create_directory("DIR.DAT");
  EXPECT_TRUE(dosfile::Exists("F.DAT"));
  EXPECT_FALSE(dosfile::Exists("NONE.DAT"));
  EXPECT_FALSE(dosfile::Exists("DIR.DAT"));  // a directory is not a file

  dosfile::Erase("F.DAT");
  EXPECT_FALSE(std::filesystem::exists("F.DAT"));
  EXPECT_EQ(ReportOf([] { dosfile::Erase("F.DAT"); }), "Runtime error 2 at Erase F.DAT");
}

TEST_F(DosFileTest, RenameReplacesTheTargetInOneStep) {
  WriteFile("TEMP.$$$", "new records");
  WriteFile("VELDOR{}.DAT", "old records");
  struct stat before {};
  ASSERT_EQ(::stat("TEMP.$$$", &before), 0);
  // A reader that has the old file open keeps reading it: the name was moved over to the
  // new file, the old one was neither truncated nor rewritten.
  const int oldReader = ::open("VELDOR{}.DAT", O_RDONLY);
  ASSERT_GE(oldReader, 0);

  EXPECT_TRUE(dosfile::Rename("TEMP.$$$", "VELDOR{}.DAT"));

  struct stat after {};
  ASSERT_EQ(::stat("VELDOR{}.DAT", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), "new records");
  char old[11] = {};
  EXPECT_EQ(::read(oldReader, old, sizeof old), 11);
  EXPECT_EQ(std::string(old, sizeof old), "old records");
  ::close(oldReader);

  EXPECT_EQ(ReportOf([] { (void)dosfile::Rename("TEMP.$$$", "VELDOR{}.DAT"); }), "Runtime error 2 at Rename TEMP.$$$");
  EXPECT_EQ(ReadFile("VELDOR{}.DAT"), "new records");
}

}  // namespace
