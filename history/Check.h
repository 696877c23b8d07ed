// The other way round: from the 学歴 rows a person states to the inputs
// (浪人, 留年, 休学, courses, path, special cases) whose history reproduces
// them, or the rows no inputs reach. Every explanation is a request whose
// history the engine made and every stated row was found in.
#pragma once

#include "StatedRows.h"
#include "HistoryRequest.h"

#include <utility>
#include <vector>

enum {
    // Rows beyond this many are not checked; a résumé has a few dozen.
    CHECK_MAX_ROWS = 64,
    // The shapes of history tried per person (final level and outcome, path,
    // courses, autumn and half-year terms), each made once by the engine.
    CHECK_MAX_SHAPES = 24,
    // Requests made by the engine to confirm the counts derived for the best
    // shapes, and the equally simple alternatives.
    CHECK_MAX_CONFIRMATIONS = 12,
    // So one person never costs more than this many engine calls.
    CHECK_MAX_ENGINE_CALLS = CHECK_MAX_SHAPES + CHECK_MAX_CONFIRMATIONS
};

struct CheckExplanation
{
    HistoryRequest request;
    CString strText; // 大学浪人1年、大学留年1年（または休学12か月）
    int nCost = 0;   // months away from the plain path
};

// A row no explanation reaches: what the nearest one gives there.
struct CheckMismatch
{
    size_t nRow = 0;
    bool bOnPath = false; // the nearest history has a line of the row's kind
    int nYear = 0;
    int nMonth = 0; // 0: the line names no month
    // The row lies further after the stated entry into its school than any
    // course lasts: only a 留年 or 休学 there explains it.
    bool bTimeInSchool = false;
};

// A leaving and the next entry with time between them.
struct CheckGap
{
    size_t nLeaving = 0;
    size_t nEntry = 0;
    int nMonths = 0; // whole years when the leaving names no month
};

enum {
    CHECK_FITS,
    CHECK_DOES_NOT_FIT,
    CHECK_NO_ROWS,   // nothing to check
    CHECK_TOO_MANY_ROWS
};

struct CheckResult
{
    int nVerdict = CHECK_NO_ROWS;
    // The simplest first, then the equally simple ones; when the rows do not
    // fit, the nearest.
    std::vector<CheckExplanation> explanations;
    std::vector<CheckMismatch> mismatches;
    std::vector<size_t> duplicates; // rows that repeat an earlier row
    std::vector<CheckGap> gaps;
    int nEngineCalls = 0;
};

// Checks the rows against the birth date of the request (its nEra and
// nBirth* fields; the rest is not read). The model is reused as the engine's
// room. Returns the verdict.
int CheckStatedRows(const HistoryRequest& birth, const std::vector<StatedRow>& rows, CHistoryData& history,
                    CheckResult& result);

// "2006年3月 大学卒業: 計算では2005年3月（1年の差）", and why where only a
// 留年 or 休学 explains the row: "（1年の差、留年・休学の記載がなければ説明できません）"
CString MismatchLine(const std::vector<StatedRow>& rows, const CheckMismatch& mismatch);
// "2002年3月 大学卒業 から 2003年4月 大学院修士入学 まで 1年"
CString GapLine(const std::vector<StatedRow>& rows, const CheckGap& gap);

// The rows no explanation reaches, the gaps and the rows repeated, a line
// each, for the front ends' lists.
struct CheckLines
{
    std::vector<CString> mismatches;
    std::vector<CString> gaps;
    std::vector<CString> duplicates;
};
CheckLines CheckResultLines(const std::vector<StatedRow>& rows, const CheckResult& result);

// Why the rows got no explanation at all: "照合する行がありません" …; empty
// when they got one.
CString CheckRefusal(const CheckResult& result);

// The verdict, explanations, rows that do not fit, gaps and duplicates as
// lines of text, each ending in strNewline.
void AppendCheckText(const std::vector<StatedRow>& rows, const CheckResult& result, LPCSTR pszNewline,
                     std::string& strOut);

// The explanation as the request's keys, the names of a sheet's columns
// (final, outcome, retake "大学=1;修士=1", option "label;label" …), the
// plain choices left out.
std::vector<std::pair<CString, CString>> ExplanationKeys(const HistoryRequest& request);

// kesvar-cli's options that give an explanation back: --final 大学 --retake 大学=1 …
CString ExplanationOptions(const HistoryRequest& request);

// The verdict's word: 一致 or 不一致.
LPCSTR CheckVerdictWord(int nVerdict);
