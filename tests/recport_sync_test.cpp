// recport sync against a real CardDAV server (radicale, started by the tests on loopback):
// two phone books and another client kept in step, conflicts, deletions, a sync stopped at
// every step and finished by the next, and the faults a user meets.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "common/booklock.h"
#include "platform/dosfile.h"
#include "platform/runtime.h"
#include "recport/book.h"
#include "recport/carddav_http.h"
#include "recport/contact.h"
#include "recport/recport.h"
#include "recport/syncstate.h"
#include "recport/vcard.h"
#include "recport/webdav.h"
#include "tests/support/filefaults.h"
#include "tests/support/httpwatch.h"
#include "tests/support/privateradicale.h"
#include "tests/support/records.h"
#include "tests/support/recportfixture.h"
#include "tests/support/screentest.h"

namespace {

using phonefile::PhoneRecord;
using support::PrivateRadicale;

// A record as an import stores it.
PhoneRecord Record(const std::string& first, const std::string& last, const std::string& telephone,
                   const std::string& memo = "", const std::string& city = "") {
  recport::Contact contact;
  contact[recport::Field::FirstName] = first;
  contact[recport::Field::LastName] = last;
  contact[recport::Field::Telephone] = telephone;
  contact[recport::Field::Memo1] = memo;
  contact[recport::Field::City] = city;
  return recport::RecordOf(contact).record;
}

// A record as a line: names, telephone, city and memo.
std::string Line(const PhoneRecord& record) {
  const recport::syncstate::Values values = recport::syncstate::ValuesOf(record);
  using enum recport::Field;
  const auto field = [&](recport::Field which) { return values[static_cast<std::size_t>(which)]; };
  return field(FirstName) + " " + field(LastName) + "|" + field(Telephone) + "|" + field(City) + "|" + field(Memo1);
}

constexpr const char* OtherClientsCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-client-1\r\nN:Brown;Bob;Q;Dr.;\r\nFN:Dr. Bob Q Brown\r\n"
    "EMAIL;TYPE=work:bob@example.com\r\nTEL;TYPE=cell:+1 555 0100\r\nTEL;TYPE=work,pref:+1 555 0199\r\n"
    "ADR;TYPE=home:;;2 Elm St;Salem;OR;97301;USA\r\nBDAY:1970-01-02\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwg\r\n"
    " JC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/\r\nNOTE:met at the fair\r\nEND:VCARD\r\n";

// Where a sync is stopped: a dropped connection, a kill outright, a failing disk.
enum class Stop { AtRequest, KilledAtRequest, AtFileOperation };

class RecportSyncTest : public support::RecportFixture {
 protected:
  static void SetUpTestSuite() {
    serverDirectory = std::filesystem::temp_directory_path() / ("recport-sync-" + std::to_string(getpid()));
    server = std::make_unique<PrivateRadicale>(serverDirectory);
  }
  static void TearDownTestSuite() {
    server.reset();
    std::filesystem::remove_all(serverDirectory);
  }

  void SetUp() override {
    support::RecportFixture::SetUp();
    ASSERT_TRUE(server->Running()) << "radicale did not start";
    netrc = directory / "netrc";
    support::WriteNetrc(netrc);
    setenv("NETRC", netrc.c_str(), 1);
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    bookPath = "/" + std::string(PrivateRadicale::User) + "/" + name + "/";
    ASSERT_TRUE(server->MakeAddressBook(bookPath, name));
    for (const char* book : {"one", "two"}) std::filesystem::create_directory(directory / book);
    httpwatch::Install();
  }
  void TearDown() override {
    unsetenv("NETRC");
    filefaults::FailOperation(0);
    httpwatch::Remove();
    support::RecportFixture::TearDown();
  }

  std::string BookUrl() const { return server->Origin() + bookPath; }

  int Sync(const std::string& book, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments = {"sync", "--dir", (directory / book).string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Recport(arguments);
  }

  void WriteRecords(const std::string& book, const std::vector<PhoneRecord>& all) {
    const recport::book::InDirectory in(directory / book);
    records::WriteBook(all);
  }
  std::vector<PhoneRecord> RecordsIn(const std::string& book) {
    const recport::book::InDirectory in(directory / book);
    return records::DataFileRecords();
  }
  // The records as lines, sorted.
  std::vector<std::string> Lines(const std::string& book) {
    std::vector<std::string> lines;
    for (const PhoneRecord& record : RecordsIn(book)) lines.push_back(Line(record));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  std::string FileIn(const std::string& book, std::string_view name) {
    return support::ReadFile((directory / book / name).string());
  }

  // Every card on the server by its href, as another client reads them: the hrefs, then
  // the cards in one report.
  std::map<std::string, std::string> Cards() {
    std::map<std::string, std::string> cards;
    const auto listing = recport::webdav::ReadMultistatus(
        server->Send("PROPFIND", bookPath, recport::webdav::PropfindEtags(), {"Depth: 1"}).body);
    std::vector<std::string> hrefs;
    for (const recport::webdav::Resource& resource : listing->resources) {
      if (!resource.href.ends_with("/")) hrefs.push_back(resource.href);
    }
    if (hrefs.empty()) return cards;
    const auto fetched = recport::webdav::ReadMultistatus(
        server->Send("REPORT", bookPath, recport::webdav::Multiget(hrefs), {"Depth: 1"}).body);
    for (const recport::webdav::Resource& resource : fetched->resources) cards[resource.href] = resource.addressData;
    return cards;
  }
  std::string CardWith(const std::string& text) { return CardWith(Cards(), text); }
  static std::string CardWith(const std::map<std::string, std::string>& cards, const std::string& text) {
    for (const auto& [href, card] : cards) {
      if (card.find(text) != std::string::npos) return href;
    }
    return "";
  }

  // The cards on the server as record lines, sorted.
  std::vector<std::string> CardLines() {
    std::vector<std::string> lines;
    for (const auto& [href, card] : Cards()) {
      for (const recport::Contact& contact : recport::vcard::ReadCards(card).contacts) {
        lines.push_back(Line(recport::RecordOf(contact).record));
      }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // A fresh address book and book: synced once, then changed on both sides.
  void PrepareChangesOnBothSides(const std::string& book) {
    bookPath = "/" + std::string(PrivateRadicale::User) + "/" + book + "/";
    ASSERT_TRUE(server->MakeAddressBook(bookPath, book));
    std::filesystem::create_directory(directory / book);
    WriteRecords(book, {Record("Ann", "Adams", "555-0101"), Record("Carl", "Clark", "555-0303"),
                        Record("Dora", "Dean", "555-0404"), Record("Eve", "Evans", "555-0505")});
    ASSERT_EQ(Sync(book, {"--url", BookUrl()}), 0) << err;
    std::map<std::string, std::string> cards = Cards();
    const std::string carl = CardWith(cards, "Clark");
    cards[carl].insert(cards[carl].find("END:VCARD"), "NOTE:from the phone\r\n");
    ASSERT_EQ(server->Send("PUT", carl, cards[carl], {"Content-Type: text/vcard"}).status, 201);
    ASSERT_EQ(server->Send("DELETE", CardWith(cards, "Dean")).status, 200);
    ASSERT_EQ(server->Send("PUT", bookPath + "other-client-1.vcf", OtherClientsCard, {"Content-Type: text/vcard"}).status, 201);
    WriteRecords(book, {Record("Ann", "Adams", "555-0101", "edited here"), Record("Carl", "Clark", "555-0303"),
                        Record("Dora", "Dean", "555-0404"), Record("Gus", "Grant", "555-0707")});
  }

  void StopAtEachStepThenFinish(Stop stop);

  // Runs the sync in a child process killed outright (SIGKILL) just before its n-th
  // request; false when it ended before that.
  bool KilledBeforeRequest(int n, const std::string& book) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      httpwatch::BeforeRequest(n, [] { raise(SIGKILL); });
      _exit(recport::Run({"sync", "--dir", (directory / book).string()}));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status);
  }

  static std::filesystem::path serverDirectory;
  static std::unique_ptr<PrivateRadicale> server;
  std::filesystem::path netrc;
  std::string bookPath;
};

std::filesystem::path RecportSyncTest::serverDirectory;
std::unique_ptr<PrivateRadicale> RecportSyncTest::server;

TEST_F(RecportSyncTest, TwoBooksAndAnotherClientStayInStep) {
  WriteRecords("one", {Record("Ann", "Adams", "555-0101"), Record("Carl", "Clark", "555-0303", "golf")});
  // The server's own URL: the address book is found through the user's principal.
  ASSERT_EQ(Sync("one", {"--url", server->Origin() + "/"}), 0) << err;
  EXPECT_NE(out.find("on the server 2 new"), std::string::npos) << out;
  EXPECT_EQ(Cards().size(), 2u);

  // The same contact in the second book is paired with its card, not doubled.
  WriteRecords("two", {Record("Carl", "Clark", "555-0303", "golf"), Record("Dora", "Dean", "555-0404")});
  ASSERT_EQ(Sync("two", {"--url", BookUrl()}), 0) << err;
  EXPECT_EQ(Lines("two"), (std::vector<std::string>{"Ann Adams|555-0101||", "Carl Clark|555-0303||golf",
                                                     "Dora Dean|555-0404||"}));
  EXPECT_EQ(Cards().size(), 3u);

  // Another client's card, with what a record cannot hold; later syncs need no URL.
  ASSERT_EQ(server->Send("PUT", bookPath + "other-client-1.vcf", OtherClientsCard, {"Content-Type: text/vcard"}).status, 201);
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(Lines("one"), (std::vector<std::string>{"Ann Adams|555-0101||", "Bob Brown|+1 555 0199|Salem|met at the fair",
                                                     "Carl Clark|555-0303||golf", "Dora Dean|555-0404||"}));

  // An edit here changes only what the record holds; the rest of the card stays. A field
  // may keep blanks after its value, as typed.
  std::vector<PhoneRecord> edited = RecordsIn("one");
  for (PhoneRecord& record : edited) {
    if (record.LastName.View().starts_with("Brown")) record.City.Assign("Portland  ");
    if (record.LastName.View().starts_with("Brown")) record.LastName.Assign("Brown   ");
  }
  WriteRecords("one", edited);
  ASSERT_EQ(Sync("one"), 0) << err;
  // The sync's own writes are nothing new to the next one.
  const std::string stateAfterEdit = FileIn("one", recport::syncstate::FileName);
  const int sentAfterEdit = httpwatch::RequestsSent();
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(httpwatch::RequestsSent() - sentAfterEdit, 1);
  EXPECT_EQ(FileIn("one", recport::syncstate::FileName), stateAfterEdit);
  const std::string bob = Cards()[bookPath + "other-client-1.vcf"];
  for (const char* kept : {"UID:other-client-1", "EMAIL;TYPE=work:bob@example.com", "TEL;TYPE=cell:+1 555 0100",
                           "TEL;TYPE=work,pref:+1 555 0199", "BDAY:1970-01-02", "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ",
                           "N:Brown;Bob;Q;Dr.;", "FN:Dr. Bob Q Brown", "NOTE:met at the fair",
                           "ADR;TYPE=home:;;2 Elm St;Portland;OR;97301;USA"}) {
    EXPECT_NE(bob.find(kept), std::string::npos) << kept << " in\n" << bob;
  }

  // Deleted here and deleted by another client: gone everywhere.
  std::vector<PhoneRecord> withoutAnn = RecordsIn("two");
  std::erase_if(withoutAnn, [](const PhoneRecord& record) { return record.LastName.View().starts_with("Adams"); });
  WriteRecords("two", withoutAnn);
  ASSERT_EQ(Sync("two"), 0) << err;
  ASSERT_EQ(server->Send("DELETE", CardWith("Dean")).status, 200);
  ASSERT_EQ(Sync("one"), 0) << err;
  ASSERT_EQ(Sync("two"), 0) << err;
  const std::vector<std::string> expected = {"Bob Brown|+1 555 0199|Portland|met at the fair", "Carl Clark|555-0303||golf"};
  EXPECT_EQ(Lines("one"), expected);
  EXPECT_EQ(Lines("two"), expected);
  EXPECT_EQ(Cards().size(), 2u);

  // The password is in no file the sync wrote, nor in what it said.
  for (const char* book : {"one", "two"}) {
    for (const auto& file : std::filesystem::directory_iterator(directory / book)) {
      EXPECT_EQ(support::ReadFile(file.path().string()).find(PrivateRadicale::Password), std::string::npos) << file.path();
    }
  }
  EXPECT_EQ((out + err).find(PrivateRadicale::Password), std::string::npos);

  // Nothing new: one request, and no file changes.
  const std::string before = FileIn("one", phonefile::DataFileName) + FileIn("one", recport::syncstate::FileName);
  const auto stamp = std::filesystem::last_write_time(directory / "one" / recport::syncstate::FileName);
  const int sent = httpwatch::RequestsSent();
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(httpwatch::RequestsSent() - sent, 1);
  EXPECT_EQ(FileIn("one", phonefile::DataFileName) + FileIn("one", recport::syncstate::FileName), before);
  EXPECT_EQ(std::filesystem::last_write_time(directory / "one" / recport::syncstate::FileName), stamp);
}


// Of two edits the server's card wins and the record as it was here goes to the conflicts
// file, which an import takes back; an edit beats a deletion on either side.
TEST_F(RecportSyncTest, ConflictsKeepTheServersCardAndSetTheLocalVersionAside) {
  WriteRecords("one", {Record("Ann", "Adams", "555-0101"), Record("Carl", "Clark", "555-0303"),
                       Record("Eve", "Evans", "555-0505")});
  ASSERT_EQ(Sync("one", {"--url", BookUrl()}), 0) << err;
  // Ann edited on both sides; Carl deleted here and edited there; Eve edited here and
  // deleted there.
  const std::string ann = CardWith("Adams"), carl = CardWith("Clark"), eve = CardWith("Evans");
  std::map<std::string, std::string> cards = Cards();
  const auto edit = [&](const std::string& href, const std::string& note) {
    std::string card = cards[href];
    card.insert(card.find("END:VCARD"), "NOTE:" + note + "\r\n");
    ASSERT_EQ(server->Send("PUT", href, card, {"Content-Type: text/vcard"}).status, 201);
  };
  edit(ann, "server side");
  edit(carl, "still here");
  ASSERT_EQ(server->Send("DELETE", eve).status, 200);
  WriteRecords("one", {Record("Ann", "Adams", "555-0101", "local side"), Record("Eve", "Evans", "555-0505", "moved")});

  const std::map<std::string, std::string> cardsBefore = Cards();
  ASSERT_EQ(Sync("one", {"--dry-run"}), 0) << err;
  EXPECT_EQ(Cards(), cardsBefore) << "a dry run writes nothing to the server";
  EXPECT_NE(out.find("conflict, the server's card kept: Ann Adams"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(directory / "one" / "CONFLICT.VCF"));
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_NE(out.find("1 conflict: the server's card was kept"), std::string::npos) << out;
  EXPECT_EQ(Lines("one"), (std::vector<std::string>{"Ann Adams|555-0101||server side", "Carl Clark|555-0303||still here",
                                                     "Eve Evans|555-0505||moved"}));
  EXPECT_EQ(Cards().size(), 3u);
  EXPECT_NE(CardWith("NOTE:moved"), "");
  EXPECT_NE(FileIn("one", "CONFLICT.VCF").find("NOTE:local side"), std::string::npos);

  ASSERT_EQ(Recport({"import", "--vcard", "--keep-doubles", "--dir", (directory / "one").string(),
                     (directory / "one" / "CONFLICT.VCF").string()}),
            0)
      << err;
  EXPECT_EQ(Lines("one").size(), 4u);
}

// A card changed by another client between the sync's listing and its write is fetched
// and merged again (412); so is one deleted here that changed meanwhile.
TEST_F(RecportSyncTest, ACardChangedDuringTheSyncIsMergedAgain) {
  WriteRecords("one", {Record("Ann", "Adams", "555-0101"), Record("Carl", "Clark", "555-0303")});
  ASSERT_EQ(Sync("one", {"--url", BookUrl()}), 0) << err;
  const std::string ann = CardWith("Adams"), carl = CardWith("Clark");
  WriteRecords("one", {Record("Ann", "Adams", "555-0101", "local side")});
  std::map<std::string, std::string> cards = Cards();
  // The report, the fetch of Ann's card, then the write: just before it, both change.
  httpwatch::BeforeRequest(3, [&] {
    for (const std::string& href : {ann, carl}) {
      std::string card = cards[href];
      card.insert(card.find("END:VCARD"), "NOTE:meanwhile\r\n");
      server->Send("PUT", href, card, {"Content-Type: text/vcard"});
    }
  });
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(Lines("one"), (std::vector<std::string>{"Ann Adams|555-0101||meanwhile", "Carl Clark|555-0303||meanwhile"}));
  EXPECT_NE(FileIn("one", "CONFLICT.VCF").find("NOTE:local side"), std::string::npos);
  EXPECT_EQ(Cards().size(), 2u);
}

// A sync stopped at any request (a dropped connection, or a kill outright) or any file
// operation (a full or failing disk) leaves the phone book whole, and the next sync
// finishes the work: every change on both sides carried once, nothing doubled, nothing
// lost.
void RecportSyncTest::StopAtEachStepThenFinish(Stop stop) {
  const std::vector<std::string> expected = {"Ann Adams|555-0101||edited here", "Bob Brown|+1 555 0199|Salem|met at the fair",
                                             "Carl Clark|555-0303||from the phone", "Gus Grant|555-0707||"};
  int through = 0;
  for (int n = 1; n < 200 && through < 3; ++n) {
    const char* kind = stop == Stop::AtRequest ? "request-" : stop == Stop::KilledAtRequest ? "killed-" : "file-";
    const std::string book = kind + std::to_string(n);
    SCOPED_TRACE(book);
    PrepareChangesOnBothSides(book);
    const std::string bookBefore = FileIn(book, phonefile::DataFileName);
    if (stop == Stop::KilledAtRequest) {
      through = KilledBeforeRequest(n, book) ? 0 : through + 1;
    } else {
      if (stop == Stop::AtRequest) {
        httpwatch::BeforeRequest(n, [] { throw recport::http::Failure("the connection failed: dropped"); });
      } else {
        filefaults::FailOperation(n);
      }
      const int stopped = Sync(book);
      filefaults::FailOperation(0);
      httpwatch::BeforeRequest(0, nullptr);
      through = stopped == 0 ? through + 1 : 0;
    }
    const std::string data = FileIn(book, phonefile::DataFileName);
    EXPECT_TRUE(data == bookBefore || Lines(book) == expected) << "the book is whole after the stop";
    ASSERT_EQ(Sync(book), 0) << err;
    EXPECT_EQ(Lines(book), expected);
    EXPECT_EQ(CardLines(), expected);
    const std::string state = FileIn(book, recport::syncstate::FileName);
    ASSERT_EQ(Sync(book), 0) << err;
    EXPECT_EQ(FileIn(book, recport::syncstate::FileName), state) << "a third sync finds nothing new";
  }
  EXPECT_EQ(through, 3);
}

TEST_F(RecportSyncTest, ASyncStoppedAtAnyRequestIsFinishedByTheNext) { StopAtEachStepThenFinish(Stop::AtRequest); }
TEST_F(RecportSyncTest, ASyncKilledBeforeAnyRequestIsFinishedByTheNext) { StopAtEachStepThenFinish(Stop::KilledAtRequest); }
TEST_F(RecportSyncTest, ASyncStoppedAtAnyFileOperationIsFinishedByTheNext) {
  StopAtEachStepThenFinish(Stop::AtFileOperation);
}

// What a user meets when the sync cannot be made: each is one line, and nothing changes.
TEST_F(RecportSyncTest, FaultsAreNamedInOneLineAndChangeNothing) {
  WriteRecords("one", {Record("Ann", "Adams", "555-0101")});
  const std::string bookBefore = FileIn("one", phonefile::DataFileName);
  struct Case {
    std::string what;
    std::function<void()> arrange;
    std::vector<std::string> arguments;
    int code;
    std::string message;
  };
  const std::string otherBook = "/" + std::string(PrivateRadicale::User) + "/second/";
  const std::vector<Case> cases = {
      {"wrong password", [&] { support::WriteNetrc(netrc, "wrong"); }, {"--url", BookUrl()}, 1, "refused the login"},
      {"netrc others may read", [&] { std::filesystem::permissions(netrc, std::filesystem::perms::group_read, std::filesystem::perm_options::add); },
       {"--url", BookUrl()}, 1, "may be read by other users"},
      {"no netrc", [&] { std::filesystem::remove(netrc); }, {"--url", BookUrl()}, 1, "cannot read the login file"},
      {"server down", [] {}, {"--url", "http://127.0.0.1:1/"}, 1, "cannot reach the server 127.0.0.1"},
      {"no address book", [] {}, {"--url", server->Origin() + "/ann/nothing-here/"}, 1, "is no address book"},
      {"http to another machine", [] {}, {"--url", "http://example.com/dav/"}, 2, "only for this machine"},
      {"login in the URL", [] {}, {"--url", "https://ann:pw@example.com/"}, 2, "put it in the netrc file"},
      {"no URL yet", [] {}, {}, 2, "no address book is set up here"},
      {"several address books", [&] { server->MakeAddressBook(otherBook, "Second"); }, {"--url", server->Origin() + "/"}, 1,
       "there are several address books; name one with --url: \"Second\""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    support::WriteNetrc(netrc);
    each.arrange();
    EXPECT_EQ(Sync("one", each.arguments), each.code);
    EXPECT_NE(err.find(each.message), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(FileIn("one", phonefile::DataFileName), bookBefore);
    EXPECT_FALSE(std::filesystem::exists(directory / "one" / recport::syncstate::FileName));
  }
  server->Send("DELETE", otherBook);

  // While another program changes the phone book, the sync leaves it alone.
  {
    const recport::book::InDirectory in(directory / "one");
    booklock::BookLock other;
    ASSERT_TRUE(other.TryLock());
    EXPECT_EQ(Sync("one", {"--url", BookUrl()}), 1);
    EXPECT_NE(err.find("another program has the phone book"), std::string::npos) << err;
    EXPECT_TRUE(Cards().empty()) << "nothing went up either";
  }

  // Once set up, the phone book keeps its address book.
  support::WriteNetrc(netrc);
  ASSERT_EQ(Sync("one", {"--url", BookUrl()}), 0) << err;
  EXPECT_EQ(Sync("one", {"--url", server->Origin() + "/ann/elsewhere/"}), 1);
  EXPECT_NE(err.find("this phone book syncs with " + BookUrl()), std::string::npos) << err;
  EXPECT_EQ(Sync("one", {"--url", BookUrl()}), 0) << err;
}

// https with a certificate no authority of the system signed: refused, then trusted once
// the file of its authority is named; the setting is remembered.
TEST_F(RecportSyncTest, ASelfSignedCertificateIsTrustedOnlyWhenItsAuthorityIsNamed) {
  PrivateRadicale::Tls tls;
  ASSERT_TRUE(support::MakeSelfSignedCertificate(directory, tls));
  PrivateRadicale secure(directory / "secure", &tls);
  ASSERT_TRUE(secure.Running());
  ASSERT_TRUE(secure.MakeAddressBook("/ann/book/", "Book"));
  WriteRecords("one", {Record("Ann", "Adams", "555-0101")});
  const std::string url = secure.Origin() + "/ann/book/";

  EXPECT_EQ(Sync("one", {"--url", url}), 1);
  EXPECT_NE(err.find("the certificate of localhost is not trusted"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(directory / "one" / recport::syncstate::FileName));

  ASSERT_EQ(Sync("one", {"--url", url, "--ca-file", tls.certificate.string()}), 0) << err;
  EXPECT_NE(out.find("on the server 1 new"), std::string::npos) << out;
  ASSERT_EQ(Sync("one"), 0) << err;
}

// curl reports the URL it reached with the login from netrc in it; the URL a sync keeps
// (found through a redirect, as .well-known/carddav answers) never holds it.
TEST_F(RecportSyncTest, TheLoginIsInNoUrlReachedThroughARedirect) {
  recport::http::Client client(netrc, "");
  const recport::http::Response response =
      client.Send({"PROPFIND", server->Origin() + "/.well-known/carddav", {"Depth: 0"}, "", true});
  EXPECT_EQ(response.status, 207);
  EXPECT_EQ(response.url, server->Origin() + "/");
}

// A server without sync reports: the sync falls back on the address book's ctag and the
// cards' ETags, and asks once when the ctag has not changed. (radicale answers everything
// but the sync report, which this server refuses.)
TEST_F(RecportSyncTest, WithoutSyncReportsTheCtagAndTheEtagsServe) {
  int refused = 0;
  httpwatch::AnswerInstead([&](const recport::http::Request& request) {
    if (request.body.find("sync-collection") != std::string::npos) {
      ++refused;
      return recport::http::Response{403, request.url, "", "<d:error xmlns:d=\"DAV:\"><d:supported-report/></d:error>"};
    }
    const PrivateRadicale::Answer answer =
        server->Send(request.method, request.url.substr(server->Origin().size()), request.body, request.headers);
    return recport::http::Response{answer.status, request.url, answer.etag, answer.body};
  });
  WriteRecords("one", {Record("Ann", "Adams", "555-0101"), Record("Carl", "Clark", "555-0303")});
  ASSERT_EQ(Sync("one", {"--url", BookUrl()}), 0) << err;
  ASSERT_EQ(server->Send("PUT", bookPath + "other-client-1.vcf", OtherClientsCard, {"Content-Type: text/vcard"}).status, 201);
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(Lines("one").size(), 3u);
  EXPECT_EQ(Cards().size(), 3u);
  EXPECT_EQ(refused, 1) << "asked once, then known to keep no tokens";

  const std::string before = FileIn("one", phonefile::DataFileName) + FileIn("one", recport::syncstate::FileName);
  const int sent = httpwatch::RequestsSent();
  ASSERT_EQ(Sync("one"), 0) << err;
  EXPECT_EQ(httpwatch::RequestsSent() - sent, 1) << "the ctag alone";
  EXPECT_EQ(FileIn("one", phonefile::DataFileName) + FileIn("one", recport::syncstate::FileName), before);
}

}  // namespace
