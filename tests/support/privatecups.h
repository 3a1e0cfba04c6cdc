// A CUPS scheduler of the test's own: cupsd in the foreground with its whole configuration in
// a temporary directory, listening only on a socket there, with two queues whose backend
// appends each job to a file of its own: a raw queue, and a PDF printer whose jobs go through
// the installed filters (cups-filters: texttopdf for text). It keeps each job's document as
// it was sent. CUPS_SERVER points at the socket while it lives; no system service is used
// or touched.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace support {

class PrivateCups {
 public:
  static constexpr const char* Queue = "phonebook";
  static constexpr const char* PdfQueue = "phonebook-pdf";

  // A job as the scheduler keeps it.
  struct Job {
    int id = 0;
    int state = 0;            // IPP job-state: 7 cancelled, 9 completed
    std::string format;       // document-format as the program sent it
    std::string document;     // the bytes the program sent
  };

  // Starts the scheduler and waits until the queue takes jobs; a test fails when it cannot.
  PrivateCups();
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::filesystem::path& Socket() const { return socket_; }

  // The queue's printer-state-reasons as a printer would report them ("none": none).
  void SetReasons(const std::string& reasons);
  // Makes the queue the scheduler's default destination.
  void MakeDefault();
  // Stops or starts the queue, as cupsdisable and cupsenable do.
  void Pause();
  void Resume();
  // Waits until no job is left to print, then returns everything the queue's backend was
  // given.
  std::string Printed(const char* queue = Queue);
  // Every job the queue was given, the oldest first.
  std::vector<Job> Jobs(const char* queue = Queue);
  // Ends the scheduler: from now on it cannot be reached.
  void Stop();

 private:
  void WriteConfiguration();
  bool WaitForScheduler();

  std::filesystem::path directory_;
  std::filesystem::path socket_;
  std::filesystem::path Output(const char* queue) const { return directory_ / (std::string(queue) + ".printed"); }
  pid_t pid_ = -1;
};

}  // namespace support
