// Every program that writes the phone book, seen from the files: a private book stays
// private, nothing left at a scratch name is written through, a failure leaves nothing
// behind that hurts, and a refusal changes nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/booklock.h"
#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/runtime.h"
#include "recedit/recedit.h"
#include "recedit/resort.h"
#include "recport/recport.h"
#include "recsort/recsort.h"
#include "tests/support/filefaults.h"
#include "tests/support/records.h"
#include "tests/support/recordingprinter.h"
#include "tests/support/screentest.h"
#include "tests/support/unprivileged.h"
#include "veldorin/colourfile.h"

namespace {

using keys::operator+;
using support::ReadFile;
using support::WriteFile;

// Every name a writer of the phone book makes a file under.
const char* const ScratchNames[] = {"TEMP.$$$", "IDXTEMP.$$$", "IMPORT.$$$",  "@@@@.FIR",
                                    "@@@@.ZIP", "@@@@.COM",    "BYFIRST.SRT", "VELDCOL.NEW"};

mode_t ModeOf(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(::lstat(name.c_str(), &status), 0) << name;
  return status.st_mode;
}

int Recport(const std::vector<std::string>& arguments) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int code = recport::Run(arguments);
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  return code;
}

struct Writer {
  const char* what;
  std::function<int()> run;
};

class TrustTest : public support::ScreenTest {
 protected:
  void SetUp() override {
    support::ScreenTest::SetUp();
    previousMask = ::umask(022);
    support::WriteColourFile(17);
    support::InstallRecordingPrinter();
  }
  void TearDown() override {
    ::umask(previousMask);
    support::ScreenTest::TearDown();
  }

  static int Run(const std::function<void()>& action) {
    try {
      return support::RunAction(action);
    } catch (const headless::OutOfKeys&) {
      return -1;
    }
  }

  // Each program that changes the phone book, with the keys that take it through.
  std::vector<Writer> Writers() {
    return {
        {"the re-sort", [this] {
           Keys({'x'});
           return Run(recedit::ResortByLastName);
         }},
        {"a deletion", [this] {
           Keys(keys::Text("1") + keys::KeyList{keys::Enter} + keys::Text("yx"));
           return Run([] { launch::RunFrame(recedit::Program(), {"%D"}); });
         }},
        {"an import", [] {
           WriteFile("in.csv", "Last Name\r\nYoung\r\n");
           ::testing::internal::CaptureStderr();
           ::testing::internal::CaptureStdout();
           const int code = recport::Run({"import", "--csv", "in.csv"});
           ::testing::internal::GetCapturedStdout();
           ::testing::internal::GetCapturedStderr();
           return code;
         }},
        {"an index rebuild", [] { return Run([] { indexfile::RebuildIndex(); }); }},
        {"a sorted list", [this] {
           Keys(keys::KeyList{keys::Enter} + keys::Text("xn"));
           return Run([] { launch::RunFrame(recsort::Program(), {"%S"}); });
         }},
    };
  }

  mode_t previousMask = 0;
};

// What a rewrite must do before and after each rename, read from the file operations it
// makes: the new file is made beside its place (never written in place), synced after its
// last write and before the rename, and the folder synced right after the rename.
void ExpectDurableReplacements(const std::vector<std::string>& operations, const std::string& what) {
  int renames = 0;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    if (!operations[i].starts_with("Rename ")) continue;
    ++renames;
    const std::string scratch = operations[i].substr(7);
    bool synced = false;
    for (std::size_t j = 0; j < i; ++j) {
      if (operations[j] == "Commit " + scratch) synced = true;
      if (operations[j].starts_with("Write") && operations[j].ends_with(" " + scratch)) synced = false;
    }
    EXPECT_TRUE(synced) << what << ": " << scratch << " was not synced after its last write";
    EXPECT_TRUE(i + 1 < operations.size() && operations[i + 1].starts_with("SyncFolder "))
        << what << ": the folder was not synced after renaming " << scratch;
  }
  EXPECT_GT(renames, 0) << what << " replaced no file by a rename";
  for (const std::string& operation : operations) {
    for (const char* kept : {"VELDOR{}.DAT", "VELDOR{}.IDX", "VELDCOL.ORS", "old.csv"}) {
      EXPECT_FALSE(operation.starts_with("Write") && operation.ends_with(std::string(" ") + kept))
          << what << " wrote " << kept << " in place";
      EXPECT_NE(operation, std::string("Create ") + kept) << what << " made " << kept << " anew in place";
    }
  }
}

TEST_F(TrustTest, EveryRewriteIsDurableBeforeAndAfterItsRename) {
  std::vector<Writer> writers = Writers();
  std::erase_if(writers, [](const Writer& writer) { return std::string(writer.what) == "a sorted list"; });  // replaces nothing
  writers.push_back({"the colour file", [] { return colourfile::Write(colourfile::DefaultColours()); }});
  writers.push_back({"an export", [] { return Recport({"export", "--csv", "old.csv"}); }});
  for (const Writer& writer : writers) {
    Restart();
    records::WritePhoneBook({"Smith", "Adams"});
    WriteFile("old.csv", "previous");
    filefaults::RecordOperations();
    const int code = writer.run();
    const std::vector<std::string> operations = filefaults::StopRecording();
    EXPECT_EQ(code, 0) << writer.what;
    ExpectDurableReplacements(operations, writer.what);
  }
}

// A phone book the user made private stays private after every kind of rewrite, and its
// index with it; a book shared with a group stays shared with it.
TEST_F(TrustTest, EveryRewriteKeepsThePhoneBooksPermissions) {
  for (const mode_t mode : {0600, 0640}) {
    for (const Writer& writer : Writers()) {
      Restart();
      records::WritePhoneBook({"Smith", "Adams"});
      ::chmod("VELDOR{}.DAT", mode);
      ::chmod("VELDOR{}.IDX", mode);
      EXPECT_EQ(writer.run(), 0) << writer.what;
      EXPECT_EQ(ModeOf("VELDOR{}.DAT"), S_IFREG | mode) << writer.what;
      EXPECT_EQ(ModeOf("VELDOR{}.IDX"), S_IFREG | mode) << writer.what;
    }
  }
}

// A link at any scratch name, left by a crash or planted by another user, is never written
// through: the file it leads to stays as it was, and the phone book's files stay files.
TEST_F(TrustTest, NoWriterWritesThroughALinkAtAScratchName) {
  for (const Writer& writer : Writers()) {
    Restart();
    records::WritePhoneBook({"Smith", "Adams"});
    WriteFile("VICTIM", "untouched");
    for (const char* name : ScratchNames) {
      std::filesystem::remove(name);
      std::filesystem::create_symlink("VICTIM", name);
    }
    EXPECT_EQ(writer.run(), 0) << writer.what;
    EXPECT_EQ(ReadFile("VICTIM"), "untouched") << writer.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("VELDOR{}.DAT"))) << writer.what;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("VELDOR{}.IDX"))) << writer.what;
  }
}

// A scratch file planted open to everyone is not reused: the phone book that replaces the
// old one is a file the program made, with the old one's permissions.
TEST_F(TrustTest, APlantedScratchFileIsNotReused) {
  records::WritePhoneBook({"Smith", "Adams"});
  ::chmod("VELDOR{}.DAT", 0600);
  WriteFile("TEMP.$$$", "planted");
  ::chmod("TEMP.$$$", 0666);
  const int planter = ::open("TEMP.$$$", O_RDWR);  // the planter keeps it open, to write later
  ASSERT_GE(planter, 0);
  struct stat planted {};
  ASSERT_EQ(::fstat(planter, &planted), 0);
  Keys({'x'});
  EXPECT_EQ(Run(recedit::ResortByLastName), 0);
  struct stat book {};
  ASSERT_EQ(::stat("VELDOR{}.DAT", &book), 0);
  EXPECT_NE(book.st_ino, planted.st_ino);
  EXPECT_EQ(book.st_mode, S_IFREG | 0600);
  EXPECT_EQ(records::LastNamesInDataFile(), (std::vector<std::string>{"Adams", "Smith"}));
  ::close(planter);
}

// A FIFO at a scratch or list name would hang the program while it holds the lock: it is
// removed, not opened.
TEST_F(TrustTest, AFifoAtAScratchNameHangsNothing) {
  for (const Writer& writer : Writers()) {
    Restart();
    records::WritePhoneBook({"Smith", "Adams"});
    for (const char* name : ScratchNames) {
      std::filesystem::remove(name);
      ASSERT_EQ(::mkfifo(name, 0600), 0);
    }
    EXPECT_EQ(writer.run(), 0) << writer.what;
  }
}

// A rewrite that fails at any step (a full disk) removes its partial copy, so the disk does
// not stay full; the phone book is as it was or sorted.
TEST_F(TrustTest, AFailedRewriteLeavesNoPartialCopy) {
  int failures = 0;
  for (int n = 1;; ++n) {
    Restart();
    records::WritePhoneBook({"Smith", "Adams", "Jones"});
    filefaults::FailOperation(n);
    ::testing::internal::CaptureStdout();
    Keys({'x'});
    const int code = Run(recedit::ResortByLastName);
    ::testing::internal::GetCapturedStdout();
    const bool fired = filefaults::FailureFired();
    filefaults::FailOperation(0);
    if (!fired) {  // past the last operation: the clean run
      EXPECT_EQ(code, 0);
      break;
    }
    // A run may get through a failure: a failed close of a file it only read, or the
    // scratch copy not found for the rename (" Can't Find ", and the re-sort goes on).
    if (code == 0) continue;
    ++failures;
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$")) << "operation " << n;
    EXPECT_FALSE(std::filesystem::exists("IDXTEMP.$$$")) << "operation " << n;
  }
  EXPECT_GE(failures, 10);
}

// recsort only reads the data file: one the user may read but not write is still sorted.
TEST_F(TrustTest, RecsortSortsABookTheUserMayReadButNotWrite) {
  records::WritePhoneBook({"Smith", "Adams"});
  ::chmod("VELDOR{}.DAT", 0444);
  ::chmod(directory.c_str(), 0777);
  const int result = support::RunUnprivileged([this] {
    Keys(keys::KeyList{keys::Enter} + keys::Text("x"));
    return Run([] { launch::RunFrame(recsort::Program(), {"%S"}); }) == -1 && std::filesystem::exists("BYFIRST.SRT")
               ? 0
               : 1;
  });
  EXPECT_EQ(result, 0);
}

// Where no lock can be taken (a folder the user may not write), a program that would change
// the phone book says so instead of claiming another program has it.
TEST_F(TrustTest, AFolderThatCannotBeLockedIsNamedAsSuch) {
  records::WritePhoneBook({"Smith"});
  ::chmod(directory.c_str(), 0555);
  std::string report;
  const int result = support::RunUnprivileged([&] {
    ::testing::internal::CaptureStdout();
    const int code = Run([] { launch::RunFrame(recedit::Program(), {"%A"}); });
    report = ::testing::internal::GetCapturedStdout();
    return report == "Runtime error 5 at Lock VELDOR{}.LCK\n" ? code : 1;
  });
  ::chmod(directory.c_str(), 0755);
  EXPECT_EQ(result, 5);
}

// The lock is a write lock on a lock file, which holds where the folder lies on NFS.
TEST_F(TrustTest, TheLockIsAWriteLockOnTheLockFile) {
  booklock::BookLock lock;
  ASSERT_TRUE(lock.TryLock());
  const int fd = ::open("VELDOR{}.LCK", O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
  EXPECT_EQ(probe.l_type, F_WRLCK) << "held by the other open file description";
  ::close(fd);
}

// A data file that another program cuts short while it lies mapped: the reader goes on, and
// says the book changed instead of building an index from what is no longer there.
TEST_F(TrustTest, ABookCutShortUnderAReaderIsNoCrash) {
  std::vector<std::string> names(40, "Smith");  // more than a page of the file
  records::WritePhoneBook(names);
  phonefile::LastNames view;
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(::truncate("VELDOR{}.DAT", 0), 0);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Run([&] { indexfile::RebuildIndex(view); }), 100);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Runtime error 100 at Read VELDOR{}.DAT (changed by another program)\n");
  EXPECT_TRUE(view.Changed());
  EXPECT_FALSE(std::filesystem::exists("IDXTEMP.$$$"));
}

// A setting shown in the run-time error line cannot steer the terminal.
TEST_F(TrustTest, TheRunTimeErrorLineShowsControlCharactersVisibly) {
  const runtime::RunTimeFailure failure{160, "Print device:/tmp/\x1b]0;pwned\x07\xc2\x9b"};
  EXPECT_EQ(runtime::ReportText(failure), "Runtime error 160 at Print device:/tmp/^[]0;pwned^G\\xC2\\x9B");
}

// An export is written beside its file and renamed into place: a failed one leaves the
// previous export whole and no scratch file; the file keeps its permissions, a new one is
// the user's alone, and a link at the name still leads to the file it led to.
TEST_F(TrustTest, AnExportReplacesItsFileWhole) {
  records::WritePhoneBook({"Smith", "Adams"});
  WriteFile("old.vcf", "the previous export");
  ::chmod("old.vcf", 0640);
  for (int n = 1;; ++n) {
    filefaults::FailOperation(n);
    const int code = Recport({"export", "--vcard", "old.vcf"});
    const bool fired = filefaults::FailureFired();
    filefaults::FailOperation(0);
    if (!fired) {  // past the last operation: the clean run
      EXPECT_EQ(code, 0);
      break;
    }
    // Whole, old or new: only the folder's sync, after the rename, leaves the new one.
    const std::string now = ReadFile("old.vcf");
    EXPECT_TRUE(now == "the previous export" || now.rfind("BEGIN:VCARD", 0) == 0) << "operation " << n;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 4) << "operation " << n;
  }
  EXPECT_EQ(ReadFile("old.vcf").rfind("BEGIN:VCARD", 0), 0u);
  EXPECT_EQ(ModeOf("old.vcf"), S_IFREG | 0640);

  EXPECT_EQ(Recport({"export", "--csv", "new.csv"}), 0);
  EXPECT_EQ(ModeOf("new.csv"), S_IFREG | 0600);

  std::filesystem::create_directory("elsewhere");
  WriteFile("elsewhere/real.vcf", "");
  std::filesystem::create_symlink("elsewhere/real.vcf", "link.vcf");
  EXPECT_EQ(Recport({"export", "--vcard", "link.vcf"}), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("link.vcf"));
  EXPECT_EQ(ReadFile("elsewhere/real.vcf").rfind("BEGIN:VCARD", 0), 0u);
}

// None of the phone book's own files is an export's target.
TEST_F(TrustTest, AnExportNeverWritesOverThePhoneBooksFiles) {
  records::WritePhoneBook({"Smith"});
  for (const char* name : {"VELDOR{}.DAT", "VELDOR{}.IDX", "VELDCOL.ORS"}) {
    const std::string before = ReadFile(name);
    EXPECT_EQ(Recport({"export", "--csv", name}), 1) << name;
    EXPECT_EQ(ReadFile(name), before) << name;
  }
}

}  // namespace
