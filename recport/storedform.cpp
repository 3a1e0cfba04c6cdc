/*
 * Rewrites imported values to fit their fields. TidyName drops leading and trailing blanks and
 * collapses runs between words. StateCode tidies and upper-cases a state name and looks it up in
 * the fixed StateNames table. FittedTelephone strips more and more punctuation from a number too
 * wide for its field, reusing TidyName for the blanks.
 */
#include "recport/storedform.h"

#include <algorithm>
#include <utility>

#include "recport/textlines.h"

namespace recport {
namespace {

// US states, the District of Columbia and the territories, and Canada's provinces and
// territories, in capitals as UpperAscii gives them; in code page 437 (\x82 and \x90 are é, É).
constexpr std::pair<std::string_view, std::string_view> StateNames[] = {
    {"ALABAMA", "AL"}, {"ALASKA", "AK"}, {"ARIZONA", "AZ"}, {"ARKANSAS", "AR"}, {"CALIFORNIA", "CA"},
    {"COLORADO", "CO"}, {"CONNECTICUT", "CT"}, {"DELAWARE", "DE"}, {"FLORIDA", "FL"}, {"GEORGIA", "GA"},
    {"HAWAII", "HI"}, {"IDAHO", "ID"}, {"ILLINOIS", "IL"}, {"INDIANA", "IN"}, {"IOWA", "IA"}, {"KANSAS", "KS"},
    {"KENTUCKY", "KY"}, {"LOUISIANA", "LA"}, {"MAINE", "ME"}, {"MARYLAND", "MD"}, {"MASSACHUSETTS", "MA"},
    {"MICHIGAN", "MI"}, {"MINNESOTA", "MN"}, {"MISSISSIPPI", "MS"}, {"MISSOURI", "MO"}, {"MONTANA", "MT"},
    {"NEBRASKA", "NE"}, {"NEVADA", "NV"}, {"NEW HAMPSHIRE", "NH"}, {"NEW JERSEY", "NJ"}, {"NEW MEXICO", "NM"},
    {"NEW YORK", "NY"}, {"NORTH CAROLINA", "NC"}, {"NORTH DAKOTA", "ND"}, {"OHIO", "OH"}, {"OKLAHOMA", "OK"},
    {"OREGON", "OR"}, {"PENNSYLVANIA", "PA"}, {"RHODE ISLAND", "RI"}, {"SOUTH CAROLINA", "SC"},
    {"SOUTH DAKOTA", "SD"}, {"TENNESSEE", "TN"}, {"TEXAS", "TX"}, {"UTAH", "UT"}, {"VERMONT", "VT"},
    {"VIRGINIA", "VA"}, {"WASHINGTON", "WA"}, {"WEST VIRGINIA", "WV"}, {"WISCONSIN", "WI"}, {"WYOMING", "WY"},
    {"DISTRICT OF COLUMBIA", "DC"}, {"PUERTO RICO", "PR"}, {"GUAM", "GU"}, {"AMERICAN SAMOA", "AS"},
    {"U.S. VIRGIN ISLANDS", "VI"}, {"NORTHERN MARIANA ISLANDS", "MP"},
    {"ALBERTA", "AB"}, {"BRITISH COLUMBIA", "BC"}, {"MANITOBA", "MB"}, {"NEW BRUNSWICK", "NB"},
    {"NEWFOUNDLAND AND LABRADOR", "NL"}, {"NEWFOUNDLAND", "NL"}, {"NOVA SCOTIA", "NS"}, {"ONTARIO", "ON"},
    {"PRINCE EDWARD ISLAND", "PE"}, {"QUEBEC", "QC"}, {"QU\x90" "BEC", "QC"}, {"QU\x82" "BEC", "QC"},
    {"SASKATCHEWAN", "SK"}, {"NORTHWEST TERRITORIES", "NT"}, {"NUNAVUT", "NU"}, {"YUKON", "YT"},
};

// The characters that remain keep their order; an empty dropped list copies everything.
std::string WithoutCharacters(std::string_view text, std::string_view dropped) {
  std::string kept;
  for (char ch : text) {
    if (dropped.find(ch) == std::string_view::npos) kept += ch;
  }
  return kept;
}

}  // namespace

std::string TidyName(std::string_view name) {
  std::string tidy;
  for (char ch : name) {
    // A blank is skipped when nothing is kept yet or the last kept character is a blank: "  Ann
    // Lee " becomes "Ann Lee " before the final blank is popped. Only the space character counts;
    // tabs stay.
    if (ch == ' ' && (tidy.empty() || tidy.back() == ' ')) continue;
    tidy += ch;
  }
  if (!tidy.empty() && tidy.back() == ' ') tidy.pop_back();
  return tidy;
}

std::string StateCode(std::string_view state) {
  if (state.size() <= 2) return std::string(state);  // a code already, or nothing
  // The lookup is done on the tidied, upper-cased text, so " new  york " matches "NEW YORK"; a
  // miss returns the original text, not the tidied one.
  const std::string key = UpperAscii(TidyName(state));
  const auto found = std::find_if(std::begin(StateNames), std::end(StateNames),
                                  [&](const auto& entry) { return entry.first == key; });
  return found == std::end(StateNames) ? std::string(state) : std::string(found->second);
}

// "+1 (212) 204-34456" fits 16 characters as "+1 212 204-34456".
std::string FittedTelephone(std::string_view telephone, std::size_t width) {
  std::string fitted(telephone);
  if (fitted.size() <= width) return fitted;
  // Tracing the example above: the brackets turn into blanks, "+1  212  204-34456", and TidyName
  // folds that to the 16 characters "+1 212 204-34456", so neither later step runs.
  std::replace_if(fitted.begin(), fitted.end(), [](char ch) { return ch == '(' || ch == ')'; }, ' ');
  fitted = TidyName(fitted);
  if (fitted.size() > width) fitted = WithoutCharacters(fitted, " ");
  // Each step runs only while the text is still too long, and no digit or plus sign is ever
  // removed, so the result may still exceed width.
  if (fitted.size() > width) fitted = WithoutCharacters(fitted, "-./");  // a digit lost would be worse
  return fitted;
}

}  // namespace recport
