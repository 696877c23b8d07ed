// Starting Dorvanta from the folder of the running program; the shell call is
// recorded, so nothing is started.
#include "KesvarDlgFixture.h"

#include <filesystem>

namespace {

// The folder of this test program, with its trailing backslash.
std::wstring ProgramFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\') + 1);
}

// Something named Dorvanta.exe beside the program for the scope's lifetime.
class ConverterBesideTheProgram
{
public:
    explicit ConverterBesideTheProgram(bool bFolder) : m_path(ProgramFolder() + L"Dorvanta.exe")
    {
        // Only the existence of the name matters, so the file stays empty and its handle is closed
        // at once. A failure is not reported here; the test checks the name itself.
        if (bFolder)
            CreateDirectoryW(m_path.c_str(), nullptr);
        else
            CloseHandle(CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    }
    ~ConverterBesideTheProgram()
    {
        // The overload with an error code does not throw, which a destructor must not do. It
        // removes a file as well as an empty folder.
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(m_path), error);
    }
    // A copy would remove the entry on its own destruction, while the original still needs it.
    ConverterBesideTheProgram(const ConverterBesideTheProgram&) = delete;
    ConverterBesideTheProgram& operator=(const ConverterBesideTheProgram&) = delete;

    const std::wstring m_path;
};

class ConverterLaunchTest : public KesvarDlgTest
{
protected:
    void ClickConverter()
    {
        // SendMessageW returns only after the click is handled; Pump then deals with what was
        // posted meanwhile.
        SendMessageW(Item(IDC_CONVERTER), BM_CLICK, 0, 0);
        Pump();
    }
};

} // namespace

TEST_F(ConverterLaunchTest, AMissingConverterIsReportedWithItsFullPath)
{
    const std::wstring expected = ProgramFolder() + L"Dorvanta.exe";
    // The test depends on the name being free: with an entry there, the missing case would not be
    // tested.
    ASSERT_EQ(GetFileAttributesW(expected.c_str()), INVALID_FILE_ATTRIBUTES) << "left over from an earlier run?";
    Calculate();
    const std::vector<std::string> before = Snapshot();

    ClickConverter();

    // Stops the test here on a wrong count, as the next line reads element 0.
    ASSERT_EQ(m_boxes.m_calls.size(), 1u);
    const MessageBoxCall& box = m_boxes.m_calls[0];
    EXPECT_EQ(box.strText, AfxFromWide(expected.c_str()) + "\r\nが見つかりませんでした");
    EXPECT_EQ(box.strCaption, "kesvar_commands_tests");
    EXPECT_EQ(box.nType, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(box.hOwner, Dlg());
    EXPECT_TRUE(m_shell.m_calls.empty());
    EXPECT_EQ(Snapshot(), before);
}

// Each press starts one more converter; the calculator does not change.
TEST_F(ConverterLaunchTest, AConverterBesideTheProgramIsOpenedOncePerPress)
{
    for (bool bFolder : { false, true }) {
        SCOPED_TRACE(bFolder ? "a folder named Dorvanta.exe" : "a file");
        Start();
        // Makes the count of 3 below belong to this pass alone.
        m_shell.m_calls.clear();
        // Destroyed at the end of each pass, so the file is gone before the second pass creates a
        // folder of the same name.
        ConverterBesideTheProgram converter(bFolder);
        ASSERT_NE(GetFileAttributesW(converter.m_path.c_str()), INVALID_FILE_ATTRIBUTES);
        Calculate();
        const std::vector<std::string> before = Snapshot();

        for (int nPress = 0; nPress < 3; ++nPress)
            ClickConverter();

        EXPECT_TRUE(m_boxes.m_calls.empty());
        ASSERT_EQ(m_shell.m_calls.size(), 3u);
        for (const ShellExecuteCall& call : m_shell.m_calls) {
            EXPECT_EQ(call.strOperation, L"open");
            EXPECT_EQ(call.strFile, converter.m_path);
            EXPECT_EQ(call.strParameters, L"");
            EXPECT_EQ(call.strDirectory, L"");
            EXPECT_EQ(call.nShowCmd, SW_SHOWNORMAL);
        }
        EXPECT_EQ(Snapshot(), before);
    }
}
