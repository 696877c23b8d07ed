// Wording of the résumé lines: Western year with its era label, formatted
// from the records.
#pragma once

#include "HistoryRecord.h"
#include "TextPieces.h"

#include <string>
#include <string_view>
#include <vector>

namespace HistoryLines {

enum { ERA_WORD_COUNT = 5 };

// The fixed words of the lines in one encoding, so that a writer of another
// encoding than the engine's converts nothing but the events.
struct LineWords
{
    std::string_view western;   // "西暦 "
    std::string_view year;      // "年"
    std::string_view firstYear; // "元年"
    std::string_view first;     // "元" of 平成元年 in the era column
    std::string_view month;     // "月　"
    std::string_view noMonth;   // "  　　", the room of a month
    std::string_view age;       // "歳)"
    std::string_view presentAge; // "現在の年齢は"
    std::string_view yearsAnd;  // "歳と"
    std::string_view days;      // "日です。"
    std::string_view eras[ERA_WORD_COUNT]; // 明治 … 令和
};
// In the engine's text, and in UTF-8.
extern const LineWords ENGINE_WORDS;
extern const LineWords UTF8_WORDS;

// An era and a year of it.
struct EraYear
{
    LPCSTR pszName;
    int nYear;
};

// The era of a month; the first year of Reiwa is relabelled by the caller.
EraYear EraOf(int nYear, int nMonth);
// Relabels 平成 31 as 令和 1 (元年).
void ToReiwa(HistoryLine& line);

// "西暦 %4d年(<era> %2d年)%2d月　<event>(<age>歳)", the month left blank on a
// line without one; an era year 1 is written 元年.
void AppendLine(const HistoryLine& line, std::string& strOut);
// "和暦" of a line: 平成4年, 令和元年.
void AppendEraYear(const HistoryLine& line, std::string& strOut);
// "現在の年齢は%d歳と%d日です。"
void AppendPresentAge(const PresentAge& age, std::string& strOut);

// The same in the words' encoding, a line's event given in it.
void AppendLine(const HistoryLine& line, std::string_view event, const LineWords& words, CTextPieces& text);
// The two halves of a line: its date, "西暦 %4d年(<era> %2d年)%2d月　", and
// the event with the age.
void AppendDate(const HistoryLine& line, const LineWords& words, CTextPieces& text);
void AppendFromEvent(const HistoryLine& line, std::string_view event, const LineWords& words, CTextPieces& text);
void AppendEraYear(const HistoryLine& line, const LineWords& words, CTextPieces& text);
void AppendPresentAge(const PresentAge& age, const LineWords& words, CTextPieces& text);

// The eras in force on some day of a Western year, the earlier first, each
// with its number for that year: none before 1868, two in a year an era
// began after 1 January. Returns how many it put into eras.
int ErasOfYear(int nYear, EraYear (&eras)[2]);

} // namespace HistoryLines

// The result box's text: every line with CR LF, then the present age.
CString HistoryText(const std::vector<HistoryLine>& lines, const PresentAge& age);
