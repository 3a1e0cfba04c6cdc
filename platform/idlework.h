// Work a program does while it waits for the user: the key wait runs it once the keyboard has
// been quiet for a moment, and again after each further quiet moment, so that what the next
// key needs is ready when it comes. The work is short, shows nothing and never ends the
// program; a key that comes meanwhile is read when it is done.
#pragma once

namespace idlework {

using Work = void (*)();

// How long the keyboard stays quiet before the work runs.
constexpr int QuietMilliseconds = 100;

// The key waits within its scope run this work; the work given before comes back after.
class During {
 public:
  explicit During(Work work);
  ~During();
  During(const During&) = delete;
  During& operator=(const During&) = delete;

 private:
  Work previous_;
};

// For the screens' key waits: whether a quiet moment has work to do, and doing it.
bool Given();
void Run();

}  // namespace idlework
