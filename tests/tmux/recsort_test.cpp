// recsort in a real terminal: a list sorted, printed to a file printer and deleted; the
// waiting box of a printer that is never ready, left with Esc; and a print that stalls,
// stopped by Ctrl-C or a termination.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/privatecups.h"
#include "tests/tmux/phonebook_files.h"
#include "tests/tmux/tmux_session.h"

namespace {

// A record of the data file from its first fields; the rest are empty.
std::string Record(const std::vector<std::string>& fields) {
  // The eleven field widths sum to 293; with a length byte each, a record takes 304 bytes.
  static const std::size_t widths[] = {10, 20, 30, 20, 2, 5, 16, 4, 30, 78, 78};
  std::string record;
  for (std::size_t i = 0; i < std::size(widths); ++i) {
    record += phonebookfiles::StoredField(i < fields.size() ? fields[i] : "", widths[i]);
  }
  return record;
}

// SetUp writes a colour file whose 17 slots are all 0 and a data file of two records, Ann Lee in
// 12180 and Bob Ng in 10001, with no index.
class RecsortInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    phonebookfiles::WriteColourFile(directory_, {});
    std::ofstream(directory_ / "VELDOR{}.DAT", std::ios::binary)
        << Record({"Ann", "Lee", "1 Main St", "Troy", "NY", "12180"}) + Record({"Bob", "Ng", "", "", "", "10001"});
  }

  // VELDOR_PRINTER says where a print goes; these tests give it file: with a path, cups: with a
  // queue, or a name of neither form.
  tmux::SessionOptions Options(const std::string& printer) const {
    tmux::SessionOptions options;
    options.directory = directory_;
    options.environment["VELDOR_PRINTER"] = printer;
    return options;
  }

  phonebookfiles::ScratchDirectory scratch_{"recsort-tmux-"};
  // This reference to the scratch path works only because scratch_ is declared first and so is
  // built first.
  const std::filesystem::path& directory_ = scratch_.Path();
};

TEST_F(RecsortInTmux, AListSortedByZipCodeIsPrintedAndDeleted) {
  const std::filesystem::path printed = directory_ / "printed";
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recsort %S", Options("file:" + printed.string()));
  ASSERT_TRUE(session.WaitForText("Sort Menu"));
  // Down and Enter pick the second entry of the sort menu, whose list the test expects in
  // BYZIP.SRT.
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
  ASSERT_TRUE(session.WaitForText("Print sorted file?"));
  EXPECT_TRUE(std::filesystem::exists(directory_ / "BYZIP.SRT"));
  session.SendText("y");
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.TerminalModesRestored());

  const std::string bytes = tmux::ReadFile(printed);
  // rfind from position 0 tests that the file starts with the header, which ends in a backspace
  // byte.
  EXPECT_EQ(bytes.rfind("Page No.   1               SORTED TELEPHONE BOOK\b", 0), 0u) << bytes;
  const std::size_t bob = bytes.find("Bob Ng\r\n           10001\r\n");
  const std::size_t ann = bytes.find("Ann Lee\r\n1 Main St    Troy    NY   12180\r\n");
  EXPECT_NE(bob, std::string::npos);
  // Bob's zip 10001 sorts ahead of Ann's 12180.
  EXPECT_LT(bob, ann);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\f\r\n");
  // After the print, both the sorted list and the @@@@.ZIP file are gone.
  EXPECT_FALSE(std::filesystem::exists(directory_ / "BYZIP.SRT"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "@@@@.ZIP"));
}

TEST_F(RecsortInTmux, APrinterThatIsNeverReadyWaitsUntilEsc) {
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recsort %S", Options("no such printer"));
  ASSERT_TRUE(session.WaitForText("Sort Menu"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
  ASSERT_TRUE(session.WaitForText("Print sorted file?"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Off Line"));
  session.SendText("a");  // any other key tests the printer again
  ASSERT_TRUE(session.WaitForText("Turn printer On and hit any key to continue..."));
  // Esc gives up the print: the exit is normal, the list BYFIRST.SRT is deleted and no file takes
  // the printer's name.
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitForExit());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_TRUE(session.TerminalModesRestored());
  EXPECT_FALSE(std::filesystem::exists(directory_ / "BYFIRST.SRT"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "no such printer"));
}

// A printer that takes a page and no more: a FIFO whose reader never reads.
class StalledPrinter {
 public:
  static constexpr int Capacity = 4096;
  explicit StalledPrinter(const std::filesystem::path& path) {
    ::mkfifo(path.c_str(), 0600);
    // The read end is opened without blocking and kept open, so the program's open for writing
    // finds a reader, and what it writes piles up in the pipe until it is full.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ::fcntl(fd_, F_SETPIPE_SZ, Capacity);
  }
  ~StalledPrinter() { ::close(fd_); }
  StalledPrinter(const StalledPrinter&) = delete;
  StalledPrinter& operator=(const StalledPrinter&) = delete;

  // FIONREAD gives the bytes waiting in the pipe; at Capacity or more, the pipe takes no more from
  // the program.
  bool Full() const {
    int waiting = 0;
    return ::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting >= Capacity;
  }

 private:
  int fd_ = -1;
};

TEST_F(RecsortInTmux, AStalledPrintEndsAtOnceOnCtrlCOrTermination) {
  struct Case {
    std::string name;
    int signal;  // 0: Ctrl-C typed
    int exitCode;
  };
  std::string book;
  // 300 records print far more than the 4096 bytes the pipe holds, so the print stalls before it
  // ends.
  for (int k = 0; k < 300; ++k) book += Record({"Name" + std::to_string(k), "Lee", "1 Main St", "Troy", "NY", "12180"});
  std::ofstream(directory_ / "VELDOR{}.DAT", std::ios::binary) << book;
  // 130 and 143 are 128 plus SIGINT and SIGTERM, the exit codes the test expects after each.
  for (const Case& c : {Case{"Ctrl-C", 0, 130}, Case{"SIGTERM", SIGTERM, 143}}) {
    const std::filesystem::path fifo = directory_ / ("printer-" + std::to_string(c.signal));
    StalledPrinter printer(fifo);
    tmux::TmuxSession session(std::string(BIN_DIR) + "/recsort %S", Options("file:" + fifo.string()));
    ASSERT_TRUE(session.WaitForText("Sort Menu"));
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Sorting completed."));
    session.SendText("x");
    ASSERT_TRUE(session.WaitForText("Print sorted file?"));
    session.SendText("y");
    // A full pipe means the program's print can go no further when the interrupt or signal comes.
    ASSERT_TRUE(session.WaitUntil([&] { return printer.Full(); })) << c.name;
    if (c.signal == 0) {
      session.SendKeys({"C-c"});
    } else {
      ::kill(session.ProgramPid(), c.signal);
    }
    ASSERT_TRUE(session.WaitForExit(std::chrono::seconds(3))) << c.name << ": the print was not given up";
    EXPECT_EQ(session.ExitCode(), c.exitCode) << c.name;
    EXPECT_TRUE(session.TerminalModesRestored()) << c.name;
    EXPECT_TRUE(std::filesystem::exists(directory_ / "BYFIRST.SRT")) << "the list stays for another try";
    // The list is removed so the second case does not find the first case's list.
    std::filesystem::remove(directory_ / "BYFIRST.SRT");
  }
}

TEST_F(RecsortInTmux, CtrlCAtAPausedQueueEndsAtOnceAndLeavesNoJob) {
  support::PrivateCups cups;
  ASSERT_TRUE(cups.Running());
  // The private server's queue is paused, so the print cannot go through and the program shows Off
  // Line.
  cups.Pause();
  tmux::SessionOptions options = Options("cups:" + std::string(support::PrivateCups::Queue));
  // CUPS_SERVER points the program's CUPS client at the private server's socket.
  options.environment["CUPS_SERVER"] = cups.Socket().string();
  tmux::TmuxSession session(std::string(BIN_DIR) + "/recsort %S", options);
  ASSERT_TRUE(session.WaitForText("Sort Menu"));
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitForText("Sorting completed."));
  session.SendText("x");
  ASSERT_TRUE(session.WaitForText("Print sorted file?"));
  session.SendText("y");
  ASSERT_TRUE(session.WaitForText("Off Line"));
  session.SendKeys({"C-c"});
  ASSERT_TRUE(session.WaitForExit(std::chrono::seconds(3)));
  EXPECT_EQ(session.ExitCode(), 130);
  EXPECT_TRUE(session.TerminalModesRestored());
  // Ctrl-C leaves no job behind in the paused queue.
  EXPECT_TRUE(cups.Jobs().empty());
}

}  // namespace
