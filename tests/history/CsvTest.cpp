// The CSV reader and writer.
#include "Batch.h"
#include "Csv.h"
#include "TrickleSource.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::vector<std::string>>;

// Collects records until ReadRecord returns false. The vector handed to the reader is reused, so
// push_back stores a copy of each record before the next call refills it.
Records ReadAll(CByteSource& source, bool* pBom = nullptr)
{
    CCsvReader reader(source);
    Records records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields))
        records.push_back(fields);
    // The mark sits at the start of the data, so the flag is asked for after the loop has read it.
    // Callers that pass no pointer skip this.
    if (pBom)
        *pBom = reader.HadBom();
    return records;
}

// Reads whole and byte by byte; both must agree.
Records Read(const std::string& strData, bool* pBom = nullptr)
{
    // The length is passed as well as the pointer, so the data does not depend on a terminating
    // NUL.
    CMemorySource memory(strData.data(), strData.size());
    const Records records = ReadAll(memory, pBom);
    CTrickleSource trickle(strData);
    // The second pass feeds the same bytes in small pieces, so a CR LF, a doubled quote or a
    // multi-byte character can fall between two reads. Only the first pass reports the byte order
    // mark.
    EXPECT_EQ(ReadAll(trickle), records) << strData;
    return records;
}

// CR, LF and CR LF each end one record, and a last line needs none of them. Thus "a,b\r\r\n\n"
// gives three records: the first CR ends "a,b", the CR LF ends an empty line and the LF another.
// An empty line is a record with one empty field, while empty data has no records.
TEST(CsvReaderTest, QuotingAndLineEnds)
{
    const struct
    {
        std::string strData;
        Records records;
    } cases[] = {
        { "a,b\r\nc,d\r\n", { { "a", "b" }, { "c", "d" } } },
        { "a,b\nc,d\n", { { "a", "b" }, { "c", "d" } } },
        { "a,b\rc,d", { { "a", "b" }, { "c", "d" } } },
        { "a,b\r\nc,d", { { "a", "b" }, { "c", "d" } } },
        { "\"b,c\",\"d\"\"e\",\"\"\n", { { "b,c", "d\"e", "" } } },
        { "\"x\r\ny\",z\r\n\"p\nq\"\r\n", { { "x\r\ny", "z" }, { "p\nq" } } },
        { ",,\n", { { "", "", "" } } },
        { "a\n\nb\n", { { "a" }, { "" }, { "b" } } },
        { "a,b,c\nd\ne,f,g,h\n", { { "a", "b", "c" }, { "d" }, { "e", "f", "g", "h" } } },
        { "\"ab\"cd,e\n", { { "abcd", "e" } } },  // text after the closing quote is kept
        { "a\"b,c\n", { { "a\"b", "c" } } },       // a quote inside a plain field is a character
        { "", {} },
        { "\r\n", { { "" } } },
        { "a,b\r", { { "a", "b" } } },
        { "a,b\r\r\n\n", { { "a", "b" }, { "" }, { "" } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.strData), c.records) << c.strData;
}

TEST(CsvReaderTest, LinesAcrossTheEndOfTheReadersBuffer)
{
    // The reader takes 64 KiB at a time: a line that ends at that boundary,
    // with its CR LF split there, and a line that runs over it.
    const std::string strFirst(65533, 'a');
    // This field alone is longer than one 64 KiB buffer of 65536 bytes, so it has to be put
    // together from more than one fill.
    const std::string strLong(70000, 'c');
    // 65533 letters, the comma and the b make 65535 bytes. The CR is then byte 65536, the last of
    // the buffer, and its LF is the first byte of the next one. Taking that LF for a line end of
    // its own would add an empty record.
    EXPECT_EQ(Read(strFirst + ",b\r\nc,d\r\n"), (Records{ { strFirst, "b" }, { "c", "d" } }));
    // Here the first record takes 65534 bytes, and the comma and b fill the buffer exactly, so the
    // CR LF starts the next fill.
    EXPECT_EQ(Read(strFirst + "\n,b\r\n" + strLong + ",d\n"), (Records{ { strFirst }, { "", "b" }, { strLong, "d" } }));
}

TEST(CsvReaderTest, ByteOrderMarkIsNotPartOfTheFirstField)
{
    // One flag serves both reads: the first must set it and the second must clear it again, since
    // data without a mark has to report false.
    bool bBom = false;
    EXPECT_EQ(Read("\xEF\xBB\xBF生年月日,氏名\r\n", &bBom), (Records{ { "生年月日", "氏名" } }));
    EXPECT_TRUE(bBom);
    EXPECT_EQ(Read("生年月日\r\n", &bBom), (Records{ { "生年月日" } }));
    EXPECT_FALSE(bBom);
}

// Records with the problem of each, read whole and byte by byte.
struct ReadRecord
{
    std::vector<std::string> fields;
    // The defaults describe a sound record, so table rows give a kind and a field number only
    // where a problem is expected.
    int nProblem = CSV_FINE;
    // Counts from 0: in "a,\"b" the unclosed quote is in field 1.
    size_t nField = 0;

    // The defaulted comparison takes in the fields, the kind and the field number, so a right text
    // with a wrong problem still fails.
    bool operator==(const ReadRecord&) const = default;
};

// The separator is set before the first record is read. Problem() speaks of the record just read,
// so it is copied inside the loop, before the next ReadRecord replaces it.
std::vector<ReadRecord> ReadWithProblems(CByteSource& source, char chSeparator = ',')
{
    CCsvReader reader(source);
    reader.SetSeparator(chSeparator);
    std::vector<ReadRecord> records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields))
        records.push_back({ fields, reader.Problem().nKind, reader.Problem().nField });
    return records;
}

std::vector<ReadRecord> ReadWithProblems(const std::string& strData, char chSeparator = ',')
{
    CMemorySource memory(strData.data(), strData.size());
    const std::vector<ReadRecord> records = ReadWithProblems(memory, chSeparator);
    CTrickleSource trickle(strData);
    EXPECT_TRUE(ReadWithProblems(trickle, chSeparator) == records) << strData;
    return records;
}

// A quote counts as closed only where a field ends. In "a,\"b\nc,\"d\"\"e\",f" the next quote
// stands before d, so the first one stays in the text as a character, the record ends at its own
// LF, and the line with c is read afresh with its quotes working. Doubled quotes in such a broken
// field stay doubled, as the row with "\"a\"\"b" shows.
TEST(CsvReaderTest, AnUnclosedQuoteTakesOnlyTheRestOfItsLine)
{
    const struct
    {
        std::string strData;
        std::vector<ReadRecord> records;
    } cases[] = {
        // Never closed: the quote is text, the record ends with its line.
        { "D001,a\nD002,\"b c,1980/1/1\nD003,d\nD004,e\n",
          { { { "D001", "a" } },
            { { "D002", "\"b c", "1980/1/1" }, CSV_UNCLOSED_QUOTE, 1 },
            { { "D003", "d" } },
            { { "D004", "e" } } } },
        // Closed by a later field's opening quote: that quote is followed by text.
        { "a,\"b\nc,\"d\"\"e\",f\ng,h\n",
          { { { "a", "\"b" }, CSV_UNCLOSED_QUOTE, 1 }, { { "c", "d\"e", "f" } }, { { "g", "h" } } } },
        { "a,\"b\nc", { { { "a", "\"b" }, CSV_UNCLOSED_QUOTE, 1 }, { { "c" } } } },
        { "a,\"b", { { { "a", "\"b" }, CSV_UNCLOSED_QUOTE, 1 } } },
        { "\"a\"\"b\r\nc\r\n", { { { "\"a\"\"b" }, CSV_UNCLOSED_QUOTE, 0 }, { { "c" } } } },
        // Line breaks inside a quoted field that closes where a field ends stay.
        { "\"x\ny\",z\n\"p\nq\"\n", { { { "x\ny", "z" } }, { { "p\nq" } } } },
        { "\"ab\"cd,e\n", { { { "abcd", "e" } } } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ReadWithProblems(c.strData) == c.records) << c.strData;
}

TEST(CsvReaderTest, ABrokenRecordDoesNotTakeTheMemoryAndSaysWhere)
{
    // A field of 2 MiB keeps its first MiB; 5000 fields end in 4096.
    const std::string strLong = "a,\"" + std::string(2 << 20, 'x') + "\",b\n";
    std::string strWide;
    // 5000 fields of "a" and the closing "z" make 5001, more than MAX_FIELDS.
    for (int i = 0; i < 5000; ++i)
        strWide += "a,";
    strWide += "z\n";
    const std::string strData = strLong + strWide + "c\n";
    CMemorySource source(strData.data(), strData.size());
    // One reader takes all three lines, so the test also shows that a cut record leaves the next
    // one and its problem state unharmed.
    CCsvReader reader(source);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1].size(), CCsvReader::MAX_FIELD_BYTES);
    // Only the long field is cut. Its remaining bytes are skipped up to the closing quote, and the
    // field after it is still read.
    EXPECT_EQ(fields[2], "b");
    EXPECT_EQ(reader.Problem().nKind, CSV_FIELD_TOO_LONG);
    EXPECT_EQ(reader.Problem().nField, 1u);
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields.size(), CCsvReader::MAX_FIELDS);
    EXPECT_EQ(reader.Problem().nKind, CSV_TOO_MANY_FIELDS);
    ASSERT_TRUE(reader.ReadRecord(fields));
    // The fields over the limit were dropped with their line. Had they been left unread, this
    // record would start with them instead of "c".
    EXPECT_EQ(fields, std::vector<std::string>{ "c" });
    EXPECT_EQ(reader.Problem().nKind, CSV_FINE);
    EXPECT_FALSE(reader.ReadRecord(fields));
}

TEST(CsvReaderTest, TabSeparatedAndTheSeparatorOfASheet)
{
    // With a tab as separator the comma is plain text, and a tab inside quotes belongs to the
    // field.
    EXPECT_TRUE(ReadWithProblems("a\tb,c\t\"d\te\"\n", '\t')
                == (std::vector<ReadRecord>{ { { "a", "b,c", "d\te" } } }));
    // Only the first line decides: the tab in "ab\n\t" comes too late. Where the first line holds
    // a comma and then a tab, the comma is chosen, and it is also the answer when neither is
    // found.
    const struct
    {
        const char* pszSample;
        char chSeparator;
    } cases[] = {
        { "a\tb\r\nc,d", '\t' }, { "a,b\tc\r\n", ',' }, { "a,b", ',' }, { "ab\n\t", ',' }, { "", ',' },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetSeparator(c.pszSample), c.chSeparator) << c.pszSample;
}

TEST(TextSourceTest, Utf16BecomesUtf8AndAWorkbookIsKnown)
{
    const std::u16string strText = u"氏名\t生年月日\r\n\U0001F600 ﾆｼ\r\n";
    std::string strLittle = "\xFF\xFE", strBig = "\xFE\xFF";
    // Works on UTF-16 units, not characters. U+1F600 is the pair D83D DE00 and so gives four
    // bytes, low byte first in strLittle and high byte first in strBig.
    for (char16_t c : strText) {
        strLittle += { static_cast<char>(c & 0xFF), static_cast<char>(c >> 8) };
        strBig += { static_cast<char>(c >> 8), static_cast<char>(c & 0xFF) };
    }
    // Both byte orders must come out as the same UTF-8 text, led by the UTF-8 mark. The cast is
    // needed because u8 literals have the type char8_t since C++20.
    const std::string strUtf8 = "\xEF\xBB\xBF" + std::string(reinterpret_cast<const char*>(
                                                     u8"氏名\t生年月日\r\n\U0001F600 ﾆｼ\r\n"));
    // An odd last byte and half a surrogate pair each become U+FFFD, and the "A" after the half
    // pair survives. That row gives its length of 6 because the bytes contain NULs. Workbooks and
    // plain bytes pass through unchanged.
    const struct
    {
        std::string strBytes;
        int nKind;
        std::string strRead;
    } cases[] = {
        { strLittle, INPUT_UTF16_LE, strUtf8 },
        { strBig, INPUT_UTF16_BE, strUtf8 },
        { strLittle + "A", INPUT_UTF16_LE, strUtf8 + "\xEF\xBF\xBD" },     // an odd byte at the end
        { std::string("\xFF\xFE\x00\xD8" "A\x00", 6), INPUT_UTF16_LE, "\xEF\xBB\xBF\xEF\xBF\xBD" "A" }, // half a pair
        { "PK\x03\x04rest", INPUT_XLSX, "PK\x03\x04rest" },
        { "PK\x03\x04xxxxxxmimetypeapplication/vnd.oasis.opendocument.spreadsheet", INPUT_ODS,
          "PK\x03\x04xxxxxxmimetypeapplication/vnd.oasis.opendocument.spreadsheet" },
        { "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", INPUT_XLS, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" },
        { "a,b\n", INPUT_BYTES, "a,b\n" },
        { "a", INPUT_BYTES, "a" },
    };
    for (const auto& c : cases) {
        CTrickleSource trickle(c.strBytes);
        CTextSource text(trickle);
        // Kind() is asked before the first Read, so the bytes it looked at must still be delivered
        // by the loop below.
        EXPECT_EQ(text.Kind(), c.nKind) << c.strBytes;
        std::string strRead;
        // Three bytes are fewer than the four that U+1F600 needs in UTF-8, so the source has to
        // carry the rest of a character over to the next call.
        char szChunk[3];
        // Read returns the number of bytes stored. Zero ends the loop, and so would a negative
        // result.
        for (long long nRead; (nRead = text.Read(szChunk, sizeof szChunk)) > 0;)
            strRead.append(szChunk, static_cast<size_t>(nRead));
        EXPECT_EQ(strRead, c.strRead) << c.strBytes;
    }
}

// A comma, a quote or a line break makes a field quoted, and quotes inside are doubled. Empty and
// Japanese fields stay bare.
TEST(CsvWriterTest, QuotesOnlyWhatNeedsItAndReadsBack)
{
    const std::vector<std::string> fields = { "plain", "a,b", "say \"hi\"", "two\r\nlines", "", "表示" };
    std::string strLine;
    for (size_t i = 0; i < fields.size(); ++i) {
        // AppendCsvField writes only the field, so the caller puts the separators between fields
        // and the line end after them.
        if (i > 0)
            strLine += ',';
        AppendCsvField(strLine, fields[i]);
    }
    EXPECT_EQ(strLine, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",,表示");
    EXPECT_EQ(Read(strLine + "\r\n"), (Records{ fields }));
}

} // namespace
