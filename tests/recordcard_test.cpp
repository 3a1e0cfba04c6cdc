// The record card.
#include "common/recordcard.h"

#include "tests/support/screentest.h"

namespace {

using support::Attr;
using support::Char;
using support::RowText;

class RecordCardTest : public support::ScreenTest {
 protected:
  // The shared record buffer that ShowRecordCard reads. Each test resets it with {} first, so
  // fields left by an earlier test do not show.
  phonefile::PhoneRecord& Buffer() { return phonefile::RecordBuffer(); }
};

TEST_F(RecordCardTest, LabelsAndValuesInTheirColours) {
  Buffer() = {};
  Buffer().FirstName.Assign("John");
  Buffer().LastName.Assign("Smith");
  Buffer().Street.Assign("12 Main St");
  Buffer().City.Assign("Springfield");
  Buffer().State.Assign("NY");
  Buffer().ZipCode.Assign("12345");
  Buffer().Telephone.Assign("(555) 123-4567");
  Buffer().Extension.Assign("42");
  Buffer().Company.Assign("Acme & Co");
  // 78 characters fill row 15 from column 2 to 79, the full width inside the frame.
  Buffer().Memo1.Assign(std::string(78, 'm'));
  Buffer().Memo2.Assign("second");
  // The first argument is the record number shown in the caption and the second the top row; with
  // these values the card spans rows 3 to 18.
  recordcard::ShowRecordCard(7, 3, 1, 2, 15, 0);

  EXPECT_EQ(RowText(3, 1, 2), "\xDA\xC4");
  EXPECT_EQ(RowText(18, 79, 80), "\xC4\xD9");  // rows 3 to 18
  EXPECT_EQ(Attr(1, 3), 0x2F);
  EXPECT_EQ(RowText(4, 60, 72), "Record [ 7 ] ");
  EXPECT_EQ(Attr(60, 4), 0x20);
  EXPECT_EQ(Attr(67, 4), 0x70);
  EXPECT_EQ(RowText(5, 3, 16), "Name .........");
  EXPECT_EQ(RowText(5, 18, 28), "John Smith ");
  EXPECT_EQ(Attr(18, 5), 0x2F);
  EXPECT_EQ(RowText(7, 18, 27), "12 Main St");
  EXPECT_EQ(RowText(9, 18, 29), "Springfield ");
  EXPECT_EQ(RowText(9, 43, 54), " State   NY ");
  EXPECT_EQ(RowText(9, 57, 74), "  Zip Code  12345 ");
  EXPECT_EQ(RowText(11, 3, 32), "Telephone .... (555) 123-4567 ");
  EXPECT_EQ(RowText(11, 43, 54), " EXT.    42 ");
  EXPECT_EQ(RowText(13, 3, 26), "Company ...... Acme & Co");
  EXPECT_EQ(RowText(15, 2, 79), std::string(78, 'm'));
  EXPECT_EQ(RowText(16, 2, 7), "second");
  EXPECT_EQ(Attr(43, 9), 0x20);
  EXPECT_EQ(Attr(52, 9), 0x2F);
}

TEST_F(RecordCardTest, EmptyFirstNameLeavesItsPlaceBlank) {
  Buffer() = {};
  Buffer().LastName.Assign("Smith");
  recordcard::ShowRecordCard(1, 5, 0, 1, 15, 12);
  // With the first name empty, the name line holds a blank before the last name, so " Smith"
  // starts at column 18.
  EXPECT_EQ(RowText(7, 18, 23), " Smith");
  EXPECT_EQ(Char(1, 5), ' ');  // frame style 0
  EXPECT_EQ(Attr(1, 20), 0x1F);  // rows 5 to 20
  // Row 21 keeps attribute 0x07, so nothing is drawn below the card's last row, 20.
  EXPECT_EQ(Attr(1, 21), 0x07);
  EXPECT_EQ(Attr(3, 7), 0x1C);
}

TEST_F(RecordCardTest, LongNumberOverwritesTheCaption) {
  Buffer() = {};
  // A four-digit number widens the caption to 15 characters, columns 60 to 74, where "Record [ 7 ]
  // " took 13.
  recordcard::ShowRecordCard(1234, 3, 1, 3, 15, 4);
  EXPECT_EQ(RowText(4, 60, 74), "Record [ 1234 ]");
}

TEST_F(RecordCardTest, ControlBytesFromADamagedRecordStayCells) {
  Buffer() = {};
  // These bytes are written into cells as they are: row 7 shows all five, and the display rings no
  // bell.
  Buffer().Street.Assign("a\r\nb\a");
  recordcard::ShowRecordCard(1, 3, 1, 3, 15, 4);
  EXPECT_EQ(RowText(7, 18, 22), "a\r\nb\a");
  EXPECT_EQ(display->Bells(), 0);
}

}  // namespace
