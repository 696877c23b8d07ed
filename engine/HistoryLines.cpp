/*
 * Assigns years to Japanese eras and writes history lines, era years and the present age as text.
 * EraOf supplies the era name and year a line is stored with, ToReiwa may relabel them, and the
 * Append functions write them later. Those taking a LineWords do the work in that set's encoding;
 * the shorter forms call them with ENGINE_WORDS.
 */
#include "HistoryLines.h"

#include "Saturate.h"

#include <cstring>

namespace {

// The eras' names in the engine's text; a line's era is one of them.
constexpr LPCSTR kEras[HistoryLines::ERA_WORD_COUNT] = { "明治", "大正", "昭和", "平成", "令和" };
// Indexes into kEras. Each word set lists its eras in the same order, because EraWord carries an
// index from one to the other.
enum { MEIJI, TAISHO, SHOWA, HEISEI, REIWA };

// printf's "%*d年", where a year 1 is written 元年 in the room of its last
// two characters.
void AppendYear(CTextPieces& text, int nYear, int nWidth, const HistoryLines::LineWords& words)
{
    if (nYear != 1) {
        text.Number(nYear, nWidth) << words.year;
        return;
    }
    // A width of 4 gives two spaces and then 元年; a width of 2 gives no space.
    for (int i = 2; i < nWidth; ++i)
        text << ' ';
    text << words.firstYear;
}

// The era of a line in the words' encoding; a text that is none of the
// engine's eras stays as it is.
std::string_view EraWord(LPCSTR pszEra, const HistoryLines::LineWords& words)
{
    // Names from EraOf point into kEras, so comparing addresses usually settles it; the second
    // loop finds equal text stored elsewhere.
    for (int i = 0; i < HistoryLines::ERA_WORD_COUNT; ++i)
        if (pszEra == kEras[i])
            return words.eras[i];
    for (int i = 0; i < HistoryLines::ERA_WORD_COUNT; ++i)
        if (std::strcmp(pszEra, kEras[i]) == 0)
            return words.eras[i];
    return pszEra;
}

// EraOf starts Reiwa in 2020 with year 2, so a Reiwa year 1 marks a line that ToReiwa changed.
bool IsRelabelledReiwa(const HistoryLine& line)
{
    return line.nEraYear == 1 && (line.pszEra == kEras[REIWA] || std::strcmp(line.pszEra, kEras[REIWA]) == 0);
}

} // namespace

// The same words as UTF-8 literals, whatever the build's narrow encoding.
#define KESVAR_UTF8(text) std::string_view(reinterpret_cast<LPCSTR>(u8##text), sizeof(u8##text) - 1)

// The values are matched to the fields by position, so both tables must keep the field order of
// LineWords.
const HistoryLines::LineWords HistoryLines::ENGINE_WORDS = {
    "西暦 ", "年", "元年", "元", "月　", "  　　", "歳)", "現在の年齢は", "歳と", "日です。",
    { kEras[MEIJI], kEras[TAISHO], kEras[SHOWA], kEras[HEISEI], kEras[REIWA] },
};
const HistoryLines::LineWords HistoryLines::UTF8_WORDS = {
    KESVAR_UTF8("西暦 "), KESVAR_UTF8("年"),     KESVAR_UTF8("元年"), KESVAR_UTF8("元"),
    KESVAR_UTF8("月　"),  KESVAR_UTF8("  　　"), KESVAR_UTF8("歳)"),
    KESVAR_UTF8("現在の年齢は"), KESVAR_UTF8("歳と"), KESVAR_UTF8("日です。"),
    { KESVAR_UTF8("明治"), KESVAR_UTF8("大正"), KESVAR_UTF8("昭和"), KESVAR_UTF8("平成"), KESVAR_UTF8("令和") },
};
#undef KESVAR_UTF8

// In 1912 and 1926 an era began within the year, so the month decides there:
// a month counts to the era in force at its end (Taishō from 30 July 1912,
// Shōwa from 25 December 1926). Elsewhere the year alone decides.
HistoryLines::EraYear HistoryLines::EraOf(int nYear, int nMonth)
{
    // The year 2019 is still 平成 31 here, whatever the month; ToReiwa changes it afterwards where
    // wanted.
    if (nYear >= 2020)
        return { kEras[REIWA], SaturateInt(nYear - 2018LL) };
    if (nYear >= 1989)
        return { kEras[HEISEI], nYear - 1988 };
    if (nYear > 1926 || (nYear == 1926 && nMonth >= 12))
        return { kEras[SHOWA], nYear - 1925 };
    // June 1912 is thus 明治 45 and July 1912 大正 1.
    if (nYear > 1912 || (nYear == 1912 && nMonth >= 7))
        return { kEras[TAISHO], nYear - 1911 };
    // Years before 1868 come out as Meiji 0 or less. The subtraction is done in long long, as a
    // year near INT_MIN would overflow an int.
    return { kEras[MEIJI], SaturateInt(nYear - 1867LL) };
}

// Heisei 31 is what EraOf gives for 2019, so lines of other years stay as they are and a second
// call does nothing. The Western year is kept.
void HistoryLines::ToReiwa(HistoryLine& line)
{
    if (line.nEraYear == 31 && std::strcmp(line.pszEra, kEras[HEISEI]) == 0) {
        line.pszEra = kEras[REIWA];
        line.nEraYear = 1;
    }
}

void HistoryLines::AppendLine(const HistoryLine& line, std::string& strOut)
{
    CTextPieces text(strOut);
    AppendLine(line, std::string_view(line.strEvent.GetString(), static_cast<size_t>(line.strEvent.GetLength())),
               ENGINE_WORDS, text);
}

void HistoryLines::AppendEraYear(const HistoryLine& line, std::string& strOut)
{
    CTextPieces text(strOut);
    AppendEraYear(line, ENGINE_WORDS, text);
}

void HistoryLines::AppendPresentAge(const PresentAge& age, std::string& strOut)
{
    CTextPieces text(strOut);
    AppendPresentAge(age, ENGINE_WORDS, text);
}

void HistoryLines::AppendLine(const HistoryLine& line, std::string_view event, const LineWords& words,
                              CTextPieces& text)
{
    AppendDate(line, words, text);
    AppendFromEvent(line, event, words, text);
}

void HistoryLines::AppendDate(const HistoryLine& line, const LineWords& words, CTextPieces& text)
{
    text << words.western;
    AppendYear(text, line.nYear, 4, words);
    text << '(' << EraWord(line.pszEra, words);
    // A relabelled line has no space before the year: (令和元年), but (平成 元年) for 1989.
    if (IsRelabelledReiwa(line)) {
        text << words.firstYear;
    } else {
        text << ' ';
        AppendYear(text, line.nEraYear, 2, words);
    }
    text << ')';
    // Month 0 marks a line dated by year only; the filler takes the month's place so that the
    // events still line up.
    if (line.nMonth != 0)
        text.Number(line.nMonth, 2) << words.month;
    else
        text << words.noMonth;
}

void HistoryLines::AppendFromEvent(const HistoryLine& line, std::string_view event, const LineWords& words,
                                   CTextPieces& text)
{
    text << event;
    // The closing bracket is part of words.age.
    if (line.bAge) {
        text << '(';
        text.Number(line.nAge) << words.age;
    }
}

void HistoryLines::AppendEraYear(const HistoryLine& line, const LineWords& words, CTextPieces& text)
{
    text << EraWord(line.pszEra, words);
    if (line.nEraYear == 1)
        text << words.first;
    else
        text.Number(line.nEraYear);
    text << words.year;
}

void HistoryLines::AppendPresentAge(const PresentAge& age, const LineWords& words, CTextPieces& text)
{
    text << words.presentAge;
    text.Number(age.nYears) << words.yearsAnd;
    text.Number(age.nDays) << words.days;
}

CString HistoryText(const std::vector<HistoryLine>& lines, const PresentAge& age)
{
    std::string strText;
    // Only an estimate to spare reallocations; longer text still fits, as the string grows.
    strText.reserve(lines.size() * 64 + 40);
    for (const HistoryLine& line : lines) {
        HistoryLines::AppendLine(line, strText);
        strText += "\r\n";
    }
    HistoryLines::AppendPresentAge(age, strText);
    return CString(strText.data(), static_cast<int>(strText.size()));
}

// Works by year alone, so a year in which the era changed yields both, older first: 2019 gives 平成
// 31 and 令和 1. Returns how many entries were filled, 0 before 1868; the rest of eras is left
// untouched.
int HistoryLines::ErasOfYear(int nYear, EraYear (&eras)[2])
{
    // Each era with the Western year of its first day.
    static const EraYear kEraStarts[] = { { "明治", 1868 }, { "大正", 1912 }, { "昭和", 1926 },
                                          { "平成", 1989 }, { "令和", 2019 } };
    const int nEras = static_cast<int>(sizeof(kEraStarts) / sizeof(kEraStarts[0]));
    int nFound = 0;
    for (int i = 0; i < nEras && nFound < 2; ++i) {
        const bool bBegun = kEraStarts[i].nYear <= nYear;
        // An era still counts in the year its successor begins, hence >= and not >; the last era
        // has no end.
        const bool bEndsLater = i + 1 == nEras || kEraStarts[i + 1].nYear >= nYear;
        if (bBegun && bEndsLater)
            eras[nFound++] = { kEraStarts[i].pszName, nYear - kEraStarts[i].nYear + 1 };
    }
    return nFound;
}
