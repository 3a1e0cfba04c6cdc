// The standard boxes: the yes/no confirmation box, the critical-error box in its three
// forms and its in-use form, and the no-data box. The error and no-data boxes wait for one
// key and end the program with exit code 0.
#pragma once

#include <string_view>

namespace dialogs {

// Draws the box with its top frame line on row r and the question on row r + 2; reads no key.
void ConfirmBox(int r, std::string_view question);

enum class Answer { Yes, No, None };
// Enter, K, k, Y, y answer yes; Esc, N, n answer no; any other code answers nothing.
Answer AnswerOf(int code);
// Reads keys with the folded read until one answers.
bool AskFolded();
// Reads keys with the plain read (an extended key arrives as 0 and its scan code, each
// tested as a key of its own) until one answers.
bool AskPlain();

// The window long work shows over a backdrop of full blocks: a double frame on bg with
// the text blinking in yellow.
void ShowBusyWindow(int bg, std::string_view text);

// "Critical Error: File is missing".
[[noreturn]] void CriticalErrorBox();
// recsort's colour-file form: "Critical Error: File NOT found", then the cursor shape back.
[[noreturn]] void ColourFileMissingBox();
// recsort's data-file form: "Critical Error: File is missing or NOT Created yet".
[[noreturn]] void DataFileMissingBox();
// "The phone book is in use by another program", in the wide form of the box.
[[noreturn]] void PhoneBookInUseBox();
// "File has No data yet." with its top row at y1 (10 in recedit and recview, 16 in recsort).
[[noreturn]] void NoDataBox(int y1);

}  // namespace dialogs
