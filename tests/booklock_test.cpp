// Two programs on one phone book: a program that changes it holds the lock for its whole
// run, and a second one is told so and touches nothing.
#include "common/booklock.h"
#include "common/filechecks.h"

#include <filesystem>

#include "platform/dosfile.h"
#include "recsort/recsort.h"
#include "tests/support/editor_fixture.h"

namespace {

using support::Attr;
using support::RowText;

class BookLockTest : public editortest::EditorTest {};

TEST_F(BookLockTest, ASecondWriterIsToldThePhoneBookIsInUseAndTouchesNothing) {
  // Holding a BookLock in the test plays the other program, and TryLock has to succeed here
  // because nothing holds the lock yet.
  booklock::BookLock otherProgram;
  ASSERT_TRUE(otherProgram.TryLock());
  // All three writing switches must meet the same in-use box and create neither the data file nor
  // the index. Restart gives each one a fresh run, and the single 'x' dismisses the box, which
  // KeysLeft of 0 confirms.
  for (const char* launchSwitch : {"%A", "%D", "%E"}) {
    SCOPED_TRACE(launchSwitch);
    Restart();
    Keys({'x'});
    EXPECT_EQ(Recedit(launchSwitch), 0);
    EXPECT_EQ(display->KeysLeft(), 0);
    EXPECT_EQ(RowText(12, 19, 61), "The phone book is in use by another program");
    EXPECT_EQ(Attr(19, 12), 0x4E) << "yellow on red";
    EXPECT_EQ(RowText(14, 32, 48), "Press any key ...");
    EXPECT_EQ(support::Char(10, 10), 0xDA) << "the wide box, (10,10) to (70,15)";
    EXPECT_EQ(support::Char(70, 15), 0xD9);
    EXPECT_FALSE(std::filesystem::exists(std::string(phonefile::DataFileName))) << "nothing created";
    EXPECT_FALSE(std::filesystem::exists(std::string(phonefile::IndexFileName)));
  }

  // Once the lock is released, %D gets past it to its file checks, which report the empty book.
  otherProgram.Unlock();
  Restart();
  Keys({'x'});
  EXPECT_EQ(Recedit("%D"), 0);
  EXPECT_EQ(RowText(12, 30, 50), "File has No data yet.") << "free again: the files were checked";
}

TEST_F(BookLockTest, RecsortWaitsForNoWriterEither) {
  editortest::WriteBook({"Adams", "Brown"});
  booklock::BookLock otherProgram;
  ASSERT_TRUE(otherProgram.TryLock());
  Keys({'x'});
  // Recsort's %S run ends with exit code 0 at the in-use box, before its sort menu is drawn.
  EXPECT_EQ(support::RunAction([] { launch::RunFrame(recsort::Program(), {"%S"}); }), 0);
  EXPECT_EQ(RowText(12, 19, 61), "The phone book is in use by another program");
  EXPECT_NE(RowText(1, 31, 49), "S O R T     F I L E") << "the sort menu never opened";
}

TEST_F(BookLockTest, TheLockIsHeldForTheWholeRun) {
  editortest::WriteBook({"Adams", "Brown"});
  Keys(keys::Text("brown"));
  // Running out of keys leaves the run stopped at the lookup prompt with its lock still held. A
  // new BookLock is refused, while a ChangeLock and LockPhoneBook from the same run go ahead.
  EXPECT_THROW(Recedit("%D"), headless::OutOfKeys);  // stopped at the prompt
  booklock::BookLock otherProgram;
  EXPECT_FALSE(otherProgram.TryLock());
  EXPECT_TRUE(booklock::ChangeLock().Held()) << "the program's own changes go ahead";
  EXPECT_NO_THROW(filechecks::LockPhoneBook()) << "a later action of the same run";
}

// A program that only reads takes the lock for one change and gives it back.
TEST_F(BookLockTest, AChangeLockIsTakenOnlyWhenFreeAndGivenBack) {
  {
    // The ChangeLock holds the lock only for this block. After the block, the outer BookLock can
    // take it, and a new ChangeLock then reports it is not held.
    const booklock::ChangeLock change;
    EXPECT_TRUE(change.Held());
    booklock::BookLock otherProgram;
    EXPECT_FALSE(otherProgram.TryLock());
  }
  booklock::BookLock otherProgram;
  ASSERT_TRUE(otherProgram.TryLock());
  EXPECT_FALSE(booklock::ChangeLock().Held());
}

}  // namespace
