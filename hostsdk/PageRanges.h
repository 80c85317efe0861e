#pragma once

// The two page range grammars, side by side. The export dialog takes a narrower grammar than
// the host on purpose: what the user confirms there is a whole list of pages, never a range
// still being typed. Every text the dialog takes whole names the same pages for the host.
//
// Dialog: page numbers and first-last ranges separated by commas, ASCII digits and nothing
//   else ("1-5,8,11-13", "5-3"; no blanks, no open ranges). A text that could still become
//   one ("3-", "1,") is unfinished.
// Host (IPageList::ParsePageRange): the dialog's grammar plus open ranges ("20-" runs to the
//   last page, "-3" from the first); blanks and tabs anywhere are ignored. Numbers count from
//   1; "5-3" counts down; repeats are kept. A page 0, a page past the end, a number above
//   kLargestPageNumber, or text that names no page fails.
namespace PageRanges {

// The dialog's grammar, as a regular expression over the whole text (QRegExp syntax).
// [0-9] rather than \d: \d also matches the digits of other scripts, which the host does not read.
constexpr const char* kDialogPattern = "^([0-9]+(-[0-9]+)?)(,[0-9]+(-[0-9]+)?)*$";

// The host's grammar, as its parser reads it.
constexpr char kListSeparator = ',';
constexpr char kRangeMark = '-';
constexpr const char* kIgnoredBlanks = " \t";
constexpr long long kLargestPageNumber = 1000000000;

}  // namespace PageRanges
