// The CSV reader and writer.
#include "Csv.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::vector<std::string>>;

// Hands out its bytes one at a time, so every buffer boundary is crossed.
class CTrickleSource : public CByteSource
{
public:
    explicit CTrickleSource(const std::string& strData) : m_strData(strData) {}
    long long Read(char* pBuffer, size_t nMax) override
    {
        if (m_nPos == m_strData.size() || nMax == 0)
            return 0;
        *pBuffer = m_strData[m_nPos++];
        return 1;
    }

private:
    std::string m_strData;
    size_t m_nPos = 0;
};

Records ReadAll(CByteSource& source, bool* pBom = nullptr)
{
    CCsvReader reader(source);
    Records records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields))
        records.push_back(fields);
    if (pBom)
        *pBom = reader.HadBom();
    return records;
}

// Reads whole and byte by byte; both must agree.
Records Read(const std::string& strData, bool* pBom = nullptr)
{
    CMemorySource memory(strData.data(), strData.size());
    const Records records = ReadAll(memory, pBom);
    CTrickleSource trickle(strData);
    EXPECT_EQ(ReadAll(trickle), records) << strData;
    return records;
}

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.strData), c.records) << c.strData;
}

TEST(CsvReaderTest, ByteOrderMarkIsNotPartOfTheFirstField)
{
    bool bBom = false;
    EXPECT_EQ(Read("\xEF\xBB\xBF生年月日,氏名\r\n", &bBom), (Records{ { "生年月日", "氏名" } }));
    EXPECT_TRUE(bBom);
    EXPECT_EQ(Read("生年月日\r\n", &bBom), (Records{ { "生年月日" } }));
    EXPECT_FALSE(bBom);
}

TEST(CsvReaderTest, QuoteLeftOpenEndsWithTheInput)
{
    const std::string strData = "a,\"b\nc";
    CMemorySource source(strData.data(), strData.size());
    CCsvReader reader(source);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields, (std::vector<std::string>{ "a", "b\nc" }));
    EXPECT_TRUE(reader.Unterminated());
    EXPECT_FALSE(reader.ReadRecord(fields));
}

TEST(CsvReaderTest, ABrokenRecordDoesNotTakeTheMemory)
{
    // A field of 2 MiB keeps its first MiB; 5000 fields end in 4096.
    const std::string strLong = "\"" + std::string(2 << 20, 'x') + "\",b\n";
    std::string strWide;
    for (int i = 0; i < 5000; ++i)
        strWide += "a,";
    strWide += "z\n";
    const std::string strData = strLong + strWide;
    CMemorySource source(strData.data(), strData.size());
    CCsvReader reader(source);
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].size(), 1u << 20);
    EXPECT_EQ(fields[1], "b");
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(fields.size(), 4096u);
    EXPECT_FALSE(reader.ReadRecord(fields));
}

TEST(CsvWriterTest, QuotesOnlyWhatNeedsItAndReadsBack)
{
    const std::vector<std::string> fields = { "plain", "a,b", "say \"hi\"", "two\r\nlines", "", "表示" };
    std::string strLine;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            strLine += ',';
        AppendCsvField(strLine, fields[i]);
    }
    EXPECT_EQ(strLine, "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",,表示");
    EXPECT_EQ(Read(strLine + "\r\n"), (Records{ fields }));
}

} // namespace
