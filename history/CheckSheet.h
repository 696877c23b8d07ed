// The check for a sheet of persons: a long form (one stated row a line, the
// persons told apart by an ID column) or a wide form (a person a line, a
// column for each stated row: 高校卒業, 大学入学, 大学卒業 …, its cell the
// year and month). One CSV row a person: the copied columns, then 判定, 説明
// and 不一致の行.
#pragma once

#include "Batch.h"
#include "Csv.h"
#include "TextCodec.h"

#include <string>

struct CheckSheetCounts
{
    long long nPersons = 0;
    long long nFits = 0;
    long long nMisfits = 0; // 不一致, and persons that could not be checked
};

enum {
    CHECK_SHEET_DONE,
    CHECK_SHEET_NO_HEADER,
    CHECK_SHEET_NO_BIRTH_COLUMN,
    CHECK_SHEET_NO_ROWS_COLUMN, // neither 学歴 and 年 nor a column of a stated row
    CHECK_SHEET_READ_FAILED,
    CHECK_SHEET_WRITE_FAILED,
    CHECK_SHEET_WORKBOOK // strWorkbook names its kind
};

// Reads the sheet (UTF-8 or Shift-JIS, detected) and writes the results in
// the output encoding, UTF-8 with a byte-order mark. Returns CHECK_SHEET_*.
int RunCheckSheet(CByteSource& source, TextEncoding output, COutputSink& sink, CheckSheetCounts& counts,
                  CString& strWorkbook);
