// Any bytes as a CSV file for kesvar-cli: read to the end in records, never
// more records than lines could hold, and the records written out again read
// back as the same records.
#include "Csv.h"
#include "TextCodec.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<std::string>> ReadAll(const std::string& bytes)
{
    CMemorySource source(bytes.data(), bytes.size());
    CCsvReader reader(source);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    while (reader.ReadRecord(fields)) {
        records.push_back(fields);
        // Each record takes at least one byte, a stuck reader shows here.
        if (records.size() > bytes.size() + 1)
            std::abort();
    }
    if (reader.Failed() || reader.BytesRead() != static_cast<long long>(bytes.size()))
        std::abort();
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    const std::vector<std::vector<std::string>> records = ReadAll(bytes);

    // Written out behind a byte-order mark, which the reader takes off
    // again, so a first field that starts with one stays as it is.
    std::string strWritten(UTF8_BOM);
    for (const std::vector<std::string>& fields : records) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                strWritten += ',';
            AppendCsvField(strWritten, fields[i]);
        }
        strWritten += "\r\n";
    }
    if (ReadAll(strWritten) != records)
        std::abort();
    return 0;
}
