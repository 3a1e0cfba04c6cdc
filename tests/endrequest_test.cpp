// An end request noted during work ends the process as its signal once the work is over,
// never as a success.
#include "platform/endrequest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

TEST(EndRequestDeathTest, APendingRequestEndsTheProcessAsItsSignal) {
  EXPECT_EXIT(
      {
        endrequest::Note(SIGTERM);
        endrequest::Note(SIGINT);  // the first request counts
        endrequest::EndIfPending();
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);  // held back while a handler ran, say
        endrequest::Note(SIGINT);
        endrequest::EndIfPending();
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

TEST(EndRequest, WithoutARequestNothingEnds) {
  endrequest::Clear();
  endrequest::EndIfPending();
  EXPECT_EQ(endrequest::Pending(), 0);
  endrequest::Note(SIGHUP);
  EXPECT_EQ(endrequest::Pending(), SIGHUP);
  endrequest::Clear();
  EXPECT_EQ(endrequest::Pending(), 0);
}

}  // namespace
