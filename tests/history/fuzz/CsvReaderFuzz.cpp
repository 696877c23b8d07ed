// Any bytes as a CSV file for kesvar-cli: read to the end in records, never
// more records than lines could hold, the same records and problems whether
// the bytes come whole or one at a time (whole lines are read a faster way),
// and the records written out again read back as the same records.
#include "Csv.h"
#include "TextCodec.h"
#include "../TrickleSource.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Records
{
    std::vector<std::vector<std::string>> fields;
    std::vector<std::pair<int, size_t>> problems;
};

Records ReadAll(CByteSource& source, size_t nSize)
{
    CCsvReader reader(source);
    Records records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields)) {
        records.fields.push_back(fields);
        records.problems.emplace_back(reader.Problem().nKind, reader.Problem().nField);
        // Each record takes at least one byte, a stuck reader shows here.
        if (records.fields.size() > nSize + 1)
            std::abort();
    }
    if (reader.Failed() || reader.BytesRead() != static_cast<long long>(nSize))
        std::abort();
    return records;
}

Records ReadAll(const std::string& bytes)
{
    CMemorySource source(bytes.data(), bytes.size());
    return ReadAll(source, bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    const Records records = ReadAll(bytes);
    CTrickleSource trickle(bytes);
    const Records trickled = ReadAll(trickle, bytes.size());
    if (trickled.fields != records.fields || trickled.problems != records.problems)
        std::abort();

    // Written out behind a byte-order mark, which the reader takes off
    // again, so a first field that starts with one stays as it is.
    std::string strWritten(UTF8_BOM);
    for (const std::vector<std::string>& fields : records.fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                strWritten += ',';
            AppendCsvField(strWritten, fields[i]);
        }
        strWritten += "\r\n";
    }
    if (ReadAll(strWritten).fields != records.fields)
        std::abort();
    return 0;
}
