// Any bytes converted between UTF-8 and Shift-JIS, either way: the output is
// always well-formed in its encoding and never longer than the input's bytes
// can make, and only well-formed UTF-8 converts exactly.
#include "TextCodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzedDataProvider data(pData, nSize);
    const bool bFromUtf8 = data.ConsumeBool();
    const std::string bytes = data.ConsumeRemainingBytesAsString();
    const TextEncoding from = bFromUtf8 ? TextEncoding::Utf8 : TextEncoding::Cp932;
    const TextEncoding to = bFromUtf8 ? TextEncoding::Cp932 : TextEncoding::Utf8;
    std::string strOut = "<";
    const bool bExact = TextCodec::Append(from, to, bytes.data(), bytes.size(), strOut);
    const char* pOut = strOut.data() + 1;
    const size_t nOut = strOut.size() - 1;
    if (strOut[0] != '<' || nOut > bytes.size() * 3)
        std::abort();
    if (bFromUtf8 ? !TextCodec::IsCp932(pOut, nOut) || nOut > bytes.size() : !TextCodec::IsUtf8(pOut, nOut))
        std::abort();
    if (bFromUtf8 && bExact && !TextCodec::IsUtf8(bytes.data(), bytes.size()))
        std::abort();
    return 0;
}
