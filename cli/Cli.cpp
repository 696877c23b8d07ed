/*
 * Runs the command line: arguments become settings, and the settings pick one action among help, a
 * value list, a check of stated rows, one person's history or a whole sheet. RunCli hands the
 * arguments to a CCli, whose Run parses all of them before it acts on any. Options describing a
 * person are gathered as text and turned into a request later, by BuildRequest; the others go
 * straight into CliSettings. Results go to an output target and messages to the error stream
 * through Say, while each action's return value becomes the exit status. For a sheet, CCli also
 * listens for the column layout, which it reports using the request saved beforehand.
 */
#include "Cli.h"

#include "CliCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Lines end in a bare '\n' because WriteText replaces each one with the console's own line end.
// Options are recognised through kOptions and IsRequestOption, not through this text, so a new
// option has to be added in both places.
const char kHelp[] =
    "使い方: kesvar-cli [オプション]            一人分の学歴を計算する\n"
    "        kesvar-cli --csv FILE [オプション] シートの全員分を計算する\n"
    "\n"
    "一人分の入力 (結果欄と同じ文字列を出力します):\n"
    "  --birth 日付           生年月日 (必須): 1980-01-01, 1980/1/1, 1980.1.1, 1980年1月1日,\n"
    "                         昭和55年1月1日, 平成元年5月1日, 昭55.1.1, S55.1.1, H1/5/1,\n"
    "                         R1.5.1, 大正15年12月24日, T15.12.24, M45.7.29, 19800101,\n"
    "                         表計算ソフトのシリアル値 (29221)。全角も使えます\n"
    "  --final 学歴           最終学歴: 小学校 中学校 高校/高専 短大 専門学校 大学\n"
    "                         大学院修士 大学院博士、または 小学 中学 高校 高専 短大\n"
    "                         専門 大学 修士 博士 (既定: 大学)。高専は課程の指定が\n"
    "                         なければ 5年制(高専) です\n"
    "  --outcome 状態         入学 卒業 1年目に中退 … 8年目に中退 1年目に除籍 …\n"
    "                         8年目に除籍 (既定: 卒業)\n"
    "  --retake 学歴=年数     浪人の年数 0〜99 (繰り返し指定できます): --retake 大学=1\n"
    "  --repeat 学歴=年数     留年の年数 0〜99 (繰り返し指定できます): --repeat 高校=1\n"
    "  --leave 学歴=月数      休学の月数 0〜120、高校から博士まで (繰り返し指定できます):\n"
    "                         --leave 大学=6。休学は大学・修士・博士では6か月単位、\n"
    "                         高校・高専・短大・専門学校では12か月単位に切り上げて\n"
    "                         在学期間に加わります\n"
    "  --high-school 課程     3年制 4年制(夜間、通信) 5年制(高専) 7年制(高専+専攻科)\n"
    "  --vocational 課程      1年制 2年制 3年制 4年制\n"
    "  --university 課程      4年制 5年制(夜間) 6年制(医学部) 6ヶ月制(放送) 1年制(放送)\n"
    "  --path 進学・編入      一覧の文字列、または番号 0〜7:\n"
    "                         0 高校/高専から普通に大学へ進学  1 高専から大学2年次へ編入\n"
    "                         2 高専から大学3年次へ編入  3 編入せず短大から大学へ進学\n"
    "                         4 短大から大学2年次へ編入  5 短大から大学3年次へ編入\n"
    "                         6 専門学校から大学へ進学  7 高専専攻科から大学院へ進学\n"
    "  --option ラベル        チェックボックス (繰り返し指定できます):\n"
    "                         小学校で上級学年に編入した  中学校で上級学年に編入した\n"
    "                         高校最終学年を飛び越えて大学へ  大学は秋季入学\n"
    "                         大学は半年留年した  大学最終学年を飛び越えて大学院へ\n"
    "                         大学院は秋季入学  大学院がいきなり博士課程で4年制\n"
    "                         修士課程1年短縮  博士課程1年短縮\n"
    "  --ages                 年齢を表示する\n"
    "  --today YYYY-MM-DD     現在の年齢を計算する日 (既定: 今日)。履歴書の形では\n"
    "                         この日より後の卒業・修了を「見込み」にします\n"
    "\n"
    "履歴書の形 (--format resume または resume-csv):\n"
    "  --calendar 西暦|和暦   年の書き方: 2002 または 平成14、令和元 (既定: 西暦)\n"
    "  --from 開始            書き始め: 中学校卒業から (既定) 高校入学から 高校卒業から\n"
    "                         最終学歴の一つ前から 最終学歴から 小学校から。\n"
    "                         小学校から以外では小学校・中学校は卒業の行だけです\n"
    "  --school 段階=学校名   学校名 (繰り返し指定できます): 段階は 小学校 中学校 高校\n"
    "                         高専 短大 専門学校 大学 修士課程 博士課程。学校名のない\n"
    "                         学校は「高等学校」のように種類を書きます\n"
    "                         例: --school \"高校=東京都立○○高等学校\"\n"
    "  --outcome 単位取得満期退学  大学院博士を標準の年限で単位を取得して退学した\n"
    "  --left 年-月           中退・除籍の年月: 2017-9、または月だけ 9 (その年目の\n"
    "                         中の年を選びます)\n"
    "  --reason 理由          中退・除籍の理由:「一身上の都合により中途退学」\n"
    "  --leave 学歴=月数@年-月  休学を始めた年月: 休学と復学の行を書きます\n"
    "                         例: --leave 大学=12@2021-4\n"
    "                         または --leave-start 大学=2021-4\n"
    "  --leave-reason 学歴=理由  休学の理由:「語学留学のため休学」\n"
    "  --row 年-月=内容       行を加える (繰り返し指定できます): --row \"2019-9=米国\n"
    "                         ○○大学に語学留学\"。同じ月の行の後に入ります\n"
    "  --in-school            卒業見込みの代わりに「在学中」と書く\n"
    "  --heading              1行目に見出し「学歴」を入れる\n"
    "\n"
    "照合 (書かれた学歴の行から、それを説明する浪人・留年・休学などを求める):\n"
    "  --check                --birth の人の学歴の行を照合する。一致すれば 0、\n"
    "                         一致しなければ 1 で終わります\n"
    "  --stated \"年-月 学歴\"  学歴の行 (繰り返し指定できます): \"2006-3 大学卒業\",\n"
    "                         \"平成18年3月 ○○大学 経済学部 卒業\", \"2001 大学中退\"\n"
    "  --stated-file FILE     学歴の行のファイル (- は標準入力): 1行に1つ、または\n"
    "                         履歴書の形 (年、月、学歴をタブ区切り)。UTF-8、\n"
    "                         Shift-JIS、または Unicode テキスト (UTF-16)\n"
    "  --format jsonl で説明を入力の列 (final outcome retake …) として書きます\n"
    "  --csv FILE と一緒に: シートの全員を照合し、一人1行 (写した列, 判定, 説明,\n"
    "                         不一致の行) を書きます。縦長の形は 1行に学歴1つ\n"
    "                         (列 ID または 氏名, 生年月日, 年, 月, 学歴)、横長の形は\n"
    "                         1行に1人 (生年月日, 高校卒業, 大学入学, 大学卒業 … に年月)\n"
    "\n"
    "出力:\n"
    "  --format 形式          text csv jsonl resume (年、月、学歴をタブ区切り)\n"
    "                         resume-csv。既定は一人分なら text、--csv なら csv\n"
    "  -o FILE                出力ファイル (既定: 標準出力)\n"
    "  --encoding utf-8|cp932 出力の文字コード (既定: utf-8。csv は BOM 付き)\n"
    "\n"
    "シート (--csv FILE、- は標準入力):\n"
    "  CSV (UTF-8 か Shift-JIS)、または Excel の Unicode テキスト (UTF-16、タブ区切り)。\n"
    "  見出しは先頭30行のうち生年月日の列がある最初の行。列は見出しの名前で決まります\n"
    "  (全角・空白・セル内の改行・括弧と (年) (回) (か月) などの単位は問いません):\n"
    "    生年月日 (必須), 最終学歴 または 学歴, 状態 または 卒業区分 修了区分,\n"
    "    小学浪人 小学留年 中学浪人 … 博士浪人 博士留年,\n"
    "    高校休学 短大休学 専門休学 大学休学 修士休学 博士休学 (月数),\n"
    "    高校・高専は, 専門学校は, 大学は, 進学・編入, チェックボックスのラベルと\n"
    "    年齢を表示する (1/0、○/空欄 または TRUE/FALSE)。英語名 birth final outcome\n"
    "    high-school vocational university path ages、retake と repeat\n"
    "    (学歴=年数 を ; 区切り)、leave (学歴=月数 を ; 区切り)、\n"
    "    option (ラベルを ; 区切り) も使えます。\n"
    "  空欄や無い列はコマンドラインの値か、画面の既定値になります。\n"
    "  同じ入力を決める列が二つあるとき、入力らしいのにどれでもない見出しがあるときはエラーです。\n"
    "  計算の前に、どの列をどの入力に使うかを標準エラーに表示します。\n"
    "  最終学歴は 大卒 高卒 中卒 短大卒 専門卒 高専卒 修士修了 博士(工学) なども、\n"
    "  状態は 卒 修了 卒業見込み 在学中 2年中退 なども使えます (--list で一覧)。\n"
    "  生年月日も入力の値もない行 (合計、注記) は人でない行として読み飛ばします。\n"
    "  エラーの行は要約のあとに標準エラーにも表示します (最初の20件)。\n"
    "  入力のすべての列 (氏名、社員番号 …) が各出力行にそのまま写されます。\n"
    "  --input-encoding utf-8|cp932  入力の文字コード (既定: 自動判定)\n"
    "  --jobs N               並列に計算するスレッド数 (既定: CPU の数)\n"
    "  --list 名前            一覧の値を表示する: 最終学歴 状態 高校・高専は 専門学校は\n"
    "                         大学は 進学・編入 option\n"
    "  履歴書の形で使う列: 小学校名 中学校名 高校名 高専名 短大名 専門学校名 大学名\n"
    "    修士課程名 博士課程名、退学年月 退学理由、高校休学開始 … 博士休学開始 (年-月)、\n"
    "    高校休学理由 … 博士休学理由、追加行 (年-月=内容 を ; 区切り)。\n"
    "    状態は 単位取得満期退学 も使えます\n"
    "  出力の列: 写した列, 履歴, 西暦年, 和暦, 月, 学歴, 年齢, エラー\n"
    "    resume-csv では 写した列, 年, 月, 学歴, エラー\n"
    "  (結果の列と同じ名前の列は 年齢(入力)、二つ目の同じ名前は 備考(2) のようになります)\n"
    "  各人の最後の行の履歴は現在の年齢です。--format text では各人の先頭に\n"
    "  行番号と最初の列を書きます。\n"
    "\n"
    "終了コード: 0 全員計算できた  1 計算できない組み合わせや読めない行があった\n"
    "            2 オプション、値、ファイルの誤り\n"
    "\n"
    "例:\n"
    "  kesvar-cli --birth 1980-01-01 --final 大学 --outcome 卒業 --ages --today 2026-12-15\n"
    "  kesvar-cli --birth S55.4.2 --final 修士 --retake 大学=1 --option 大学院は秋季入学\n"
    "  kesvar-cli --csv 応募者.csv -o 履歴.csv --ages\n"
    "  kesvar-cli --birth 1980-01-01 --check --stated \"1999-4 大学入学\" --stated \"2004-3 大学卒業\"\n"
    "  kesvar-cli --birth 2004-06-01 --format resume --calendar 和暦 --from 高校入学から\n"
    "             --school \"大学=○○大学　経済学部\" --heading\n";

// What a run without arguments says.
const char kUsage[] = "使い方: kesvar-cli --birth 日付 [オプション] または kesvar-cli --csv FILE [オプション]\r\n"
                      "オプションの一覧は kesvar-cli --help で表示されます";

// Plain ASCII, so that Say can put it before a message in either encoding.
const char kPrefix[] = "kesvar-cli: ";

// A workbook's kind by its file name's extension; null for other names.
LPCSTR WorkbookByName(const std::string& strPath)
{
    static const LPCSTR kKinds[][2] = { { ".xlsx", "Excel のブック(.xlsx)" },
                                        { ".xls", "Excel 97-2003 のブック(.xls)" },
                                        { ".ods", "OpenDocument のスプレッドシート(.ods)" } };
    // Compares the end of the path without regard to case, so "A.XLSX" matches. ".xls" doesn't
    // match "a.xlsx", whose last four characters are "xlsx". A path that is nothing but the
    // extension isn't matched either, since it must be longer than that.
    for (const auto& kind : kKinds) {
        const size_t nLength = std::strlen(kind[0]);
        if (strPath.size() > nLength && CString(strPath.c_str() + strPath.size() - nLength).CompareNoCase(kind[0]) == 0)
            return kind[1];
    }
    return nullptr;
}

// The options beside those of the request.
enum {
    OPT_FORMAT,
    OPT_OUTPUT,
    OPT_ENCODING,
    OPT_CSV,
    OPT_INPUT_ENCODING,
    OPT_JOBS,
    OPT_HELP,
    OPT_LIST,
    OPT_CHECK,
    OPT_STATED,
    OPT_STATED_FILE
};

// One spelling of an option. Two spellings may share an id, as -o and --output do. With bValue
// set, the value follows after '=' or as the next argument; without it, an inline value is
// refused.
struct OptionSpec
{
    const char* pszName;
    int nId;
    bool bValue;
};

const OptionSpec kOptions[] = {
    { "--format", OPT_FORMAT, true },       { "-o", OPT_OUTPUT, true },
    { "--output", OPT_OUTPUT, true },       { "--encoding", OPT_ENCODING, true },
    { "--csv", OPT_CSV, true },             { "--input-encoding", OPT_INPUT_ENCODING, true },
    { "--jobs", OPT_JOBS, true },           { "--help", OPT_HELP, false },
    { "-h", OPT_HELP, false },              { "--list", OPT_LIST, true },
    { "--check", OPT_CHECK, false },        { "--stated", OPT_STATED, true },
    { "--stated-file", OPT_STATED_FILE, true },
};

struct CliSettings
{
    // The person's options as typed, not yet checked. For a sheet they serve as defaults for its
    // rows.
    RequestTexts texts;
    bool bHelp = false;
    CString strList; // the list --list shows
    bool bBatch = false;
    std::string strInputPath;
    // Empty stands for standard output; TakeOption turns "-" into that.
    std::string strOutputPath;
    // Tells an explicit --format text from the initial value, because a sheet without --format
    // gets csv instead.
    bool bFormatGiven = false;
    OutputFormat format = OutputFormat::Text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool bInputEncodingForced = false;
    TextEncoding inputEncoding = TextEncoding::Utf8;
    int nJobs = 0; // 0: one per processor
    bool bCheck = false;
    CheckRun check;
};

// Letter case is ignored here, unlike in ReadFormat. An unknown name returns false and leaves the
// encoding as it was.
bool ReadEncoding(const CString& strValue, TextEncoding& encoding)
{
    if (strValue.CompareNoCase("utf-8") == 0 || strValue.CompareNoCase("utf8") == 0)
        encoding = TextEncoding::Utf8;
    else if (strValue.CompareNoCase("cp932") == 0 || strValue.CompareNoCase("shift_jis") == 0
             || strValue.CompareNoCase("sjis") == 0)
        encoding = TextEncoding::Cp932;
    else
        return false;
    return true;
}

bool ReadFormat(const CString& strValue, OutputFormat& format)
{
    if (strValue == "text")
        format = OutputFormat::Text;
    else if (strValue == "csv")
        format = OutputFormat::Csv;
    else if (strValue == "jsonl")
        format = OutputFormat::Jsonl;
    else if (strValue == "resume")
        format = OutputFormat::Resume;
    else if (strValue == "resume-csv")
        format = OutputFormat::ResumeCsv;
    else
        return false;
    return true;
}

// Accepts 1 to 1024 in plain digits, with no sign, blank or trailing text. nJobs is set only on
// success.
bool ReadJobs(const CString& strValue, int& nJobs)
{
    const char* p = strValue.GetString();
    int nValue = 0;
    // The bound on nValue stops the loop before an int can overflow. "1025" is read whole and
    // refused by its size; "99999" stops at 9999 with a digit left over and is refused for that.
    while (*p >= '0' && *p <= '9' && nValue <= 1024)
        nValue = nValue * 10 + (*p++ - '0');
    if (*p != '\0' || p == strValue.GetString() || nValue < 1 || nValue > 1024)
        return false;
    nJobs = nValue;
    return true;
}

// Takes one option and its value into the settings.
bool TakeOption(int nId, const CString& strName, const std::string& strRaw, CliSettings& settings,
                CString& strError)
{
    // Option words are compared as engine text, but paths and stated rows are stored from strRaw,
    // so that their bytes stay as they were given.
    const CString strValue = ArgumentText(strRaw);
    bool bOk = true;
    switch (nId) {
    case OPT_OUTPUT: settings.strOutputPath = strRaw == "-" ? std::string() : strRaw; break;
    case OPT_CSV:
        settings.bBatch = true;
        settings.strInputPath = strRaw;
        break;
    case OPT_HELP: settings.bHelp = true; break;
    case OPT_LIST:
        settings.strList = strValue;
        bOk = !strValue.IsEmpty();
        break;
    case OPT_FORMAT:
        bOk = ReadFormat(strValue, settings.format);
        settings.bFormatGiven = true;
        break;
    case OPT_ENCODING: bOk = ReadEncoding(strValue, settings.encoding); break;
    case OPT_INPUT_ENCODING:
        bOk = ReadEncoding(strValue, settings.inputEncoding);
        settings.bInputEncodingForced = true;
        break;
    case OPT_JOBS: bOk = ReadJobs(strValue, settings.nJobs); break;
    case OPT_CHECK: settings.bCheck = true; break;
    case OPT_STATED: settings.check.stated.push_back(strRaw); break;
    case OPT_STATED_FILE: settings.check.strStatedFile = strRaw; break;
    }
    // The one place where a refused value gets its message, so a case only has to clear bOk.
    if (!bOk)
        strError.Format("%s「%s」: 使えない値です", strName.GetString(), strValue.GetString());
    return bOk;
}

// Stops at the first bad argument with strError set; settings may then be partly filled. When an
// option that holds a single value is repeated, the later one replaces the earlier, while --stated
// adds to its list.
bool ReadArguments(const std::vector<std::string>& args, CliSettings& settings, CString& strError)
{
    settings.texts.birth.strName = "--birth"; // named even when missing
    for (size_t i = 0; i < args.size(); ++i) {
        std::string strArg = args[i];
        std::string strValue;
        bool bInline = false;
        // Only the first '=' splits, so "--retake=大学=1" gives the name "--retake" and the value
        // "大学=1". Short options aren't split: "-o=x" stays one word and doesn't match "-o".
        const size_t nEquals = strArg.find('=');
        if (strArg.compare(0, 2, "--") == 0 && nEquals != std::string::npos) {
            strValue = strArg.substr(nEquals + 1);
            strArg.resize(nEquals);
            bInline = true;
        }
        const CString strName = strArg.c_str();
        bool bTakesValue = false;
        const bool bRequest = IsRequestOption(strName, bTakesValue);
        const OptionSpec* pSpec = nullptr;
        for (const OptionSpec& spec : kOptions)
            if (strArg == spec.pszName)
                pSpec = &spec;
        // For an option in kOptions the table decides whether a value follows.
        if (pSpec)
            bTakesValue = pSpec->bValue;
        // Refuses unknown words, and also switches given a value, such as "--help=1". The message
        // shows the whole argument, not just the part before '='.
        if ((!bRequest && !pSpec) || (bInline && !bTakesValue)) {
            strError.Format("使えない引数です: %s", ArgumentText(args[i]).GetString());
            return false;
        }
        if (bTakesValue && !bInline) {
            if (i + 1 == args.size()) {
                strError.Format("%s の値がありません", strName.GetString());
                return false;
            }
            // The next argument is taken whatever it looks like, so "--csv --ages" names a file
            // called "--ages". Advancing i keeps it from being read as an option too.
            strValue = args[++i];
        }
        // Request options are only collected here; BuildRequest and BuildResumeSettings can still
        // refuse their values later. pSpec is non-null in the other branch, because the test above
        // let through only words that one of the two lookups knew.
        if (bRequest)
            TakeRequestOption(strName, ArgumentText(strValue), settings.texts);
        else if (!TakeOption(pSpec->nId, strName, strValue, settings, strError))
            return false;
    }
    return true;
}

// "\r[#####.....]  45%  12,345人/秒  残り 0:12" on a terminal.
class CTerminalProgress : public CProgress
{
public:
    // m_dLast begins at the start time, so a run shorter than 0.2 seconds never shows a line.
    CTerminalProgress(CConsole& console, long long nTotalBytes)
        : m_console(console), m_nTotalBytes(nTotalBytes), m_dStart(console.Seconds()), m_dLast(m_dStart)
    {
    }
    // Blanks out the line and returns to its start, so that the next message doesn't land on its
    // remains. The object therefore has to be destroyed before anything else is written to the
    // terminal.
    ~CTerminalProgress() override
    {
        if (m_bShown)
            m_console.WriteError("\r" + std::string(60, ' ') + "\r");
    }

    void Update(long long nPersons, long long nBytesRead) override
    {
        const double dNow = m_console.Seconds();
        // Called after every group, but redraws at most five times a second.
        if (dNow - m_dLast < 0.2)
            return;
        m_dLast = dNow;
        m_bShown = true;
        const double dSeconds = dNow - m_dStart;
        const long long nRate = dSeconds > 0 ? static_cast<long long>(nPersons / dSeconds) : 0;
        char szLine[160];
        if (m_nTotalBytes > 0) {
            // UTF-16 is read as UTF-8, which may take more bytes.
            const double dDone =
                std::min(1.0, static_cast<double>(nBytesRead) / static_cast<double>(m_nTotalBytes));
            // For example, a quarter done after 10 seconds gives 5 marks and 15 dots, and 10 *
            // 0.75 / 0.25 = 30 seconds left, shown as 0:30. With nothing read yet the time left is
            // shown as 0:00, which avoids a division by zero.
            const int nBar = static_cast<int>(dDone * 20);
            const long long nLeft = dDone > 0 ? static_cast<long long>(dSeconds * (1 - dDone) / dDone) : 0;
            std::snprintf(szLine, sizeof szLine, "\r[%.*s%.*s] %3d%%  %lld人/秒  残り %lld:%02lld ", nBar,
                          "####################", 20 - nBar, "....................",
                          static_cast<int>(dDone * 100), nRate, nLeft / 60, nLeft % 60);
        } else {
            // Without a known input size there is no share to show, only the count and the rate.
            std::snprintf(szLine, sizeof szLine, "\r%lld人  %lld人/秒 ", nPersons, nRate);
        }
        m_console.WriteError(szLine);
    }

private:
    CConsole& m_console;
    long long m_nTotalBytes;
    double m_dStart;
    double m_dLast;
    bool m_bShown = false;
};

// Lives for one run. The settings are members because OnLayout and FailOutput need them, or values
// made from them, outside the method that began the work. The console is only referenced and must
// outlive the object.
class CCli : public CLayoutListener
{
public:
    explicit CCli(CConsole& console) : m_console(console) {}
    int Run(const std::vector<std::string>& args);
    void OnLayout(const CSheetLayout& layout) override;

private:
    int RunPerson();
    int RunSheet();
    int RunList();
    int WriteText(const std::string& strText);
    void Say(const CString& strMessage, TextEncoding encoding = ENGINE_ENCODING);
    int Fail(int nStatus, const CString& strMessage);
    int FailOutput(FileProblem problem) { return Fail(CLI_USAGE, OutputFailure(m_settings.strOutputPath, problem)); }
    bool WriteAll(COutputTarget& target, const std::string& strOut);

    CConsole& m_console;
    CliSettings m_settings;
    HistoryRequest m_base; // the command line's values, for the sheet's defaults
};

// Adds the program's prefix and the line end, so messages come without either. The encoding
// describes the message's own bytes: engine text by default, UTF-8 for lines that quote the sheet.
void CCli::Say(const CString& strMessage, TextEncoding encoding)
{
    m_console.WriteErrorText(std::string(kPrefix) + strMessage.GetString() + "\r\n", encoding);
}

// Before any row: which column feeds which input, and what stands in for
// a missing final level, so that a sheet is never read wrong in silence.
void CCli::OnLayout(const CSheetLayout& layout)
{
    Say(layout.ColumnLine());
    const CString strMadeUp = layout.MadeUpNote();
    if (!strMadeUp.IsEmpty())
        Say(strMadeUp);
    // Reads m_base, which RunSheet must have filled before the batch starts.
    const CString strNote = layout.DefaultNote(m_base);
    if (!strNote.IsEmpty())
        Say(strNote);
}

// Hands the status back so that a caller can report and leave in one return statement.
int CCli::Fail(int nStatus, const CString& strMessage)
{
    Say(strMessage);
    return nStatus;
}

int CCli::Run(const std::vector<std::string>& args)
{
    CString strError;
    if (args.empty())
        return Fail(CLI_USAGE, kUsage);
    // All arguments are read before any action, so a bad one is reported even beside --help.
    if (!ReadArguments(args, m_settings, strError))
        return Fail(CLI_USAGE, strError + "\r\n使い方は kesvar-cli --help で表示されます");
    // Set ahead of the actions below, so their messages follow --encoding; the argument errors
    // above are written before this point.
    m_console.SetEncoding(m_settings.encoding);
    if (m_settings.bHelp)
        return WriteText(kHelp);
    if (!m_settings.strList.IsEmpty())
        return RunList();
    // CSV text under a workbook's name would not open as one.
    if (const LPCSTR pszWorkbook = WorkbookByName(m_settings.strOutputPath))
        return Fail(CLI_USAGE, CString("出力先が") + pszWorkbook
                                   + "です。kesvar-cli は CSV を書くので、.csv の名前にしてください");
    // Tested before the default format is chosen, because a check has its own choice: jsonl is
    // passed on, and every other format, given or not, becomes text.
    if (m_settings.bCheck) {
        CheckRun& check = m_settings.check;
        // Empty when no --csv was given, so the check is told of a sheet only when there is one.
        check.strSheetPath = m_settings.bBatch ? m_settings.strInputPath : std::string();
        check.format = m_settings.format == OutputFormat::Jsonl ? OutputFormat::Jsonl : OutputFormat::Text;
        check.encoding = m_settings.encoding;
        check.strOutputPath = m_settings.strOutputPath;
        return RunCheck(m_settings.texts, check, m_console, kPrefix);
    }
    // csv for a sheet and text for one person, unless --format named something.
    if (!m_settings.bFormatGiven)
        m_settings.format = m_settings.bBatch ? OutputFormat::Csv : OutputFormat::Text;
    return m_settings.bBatch ? RunSheet() : RunPerson();
}

// Engine text to standard output, its lines ended as the console ends them.
int CCli::WriteText(const std::string& strText)
{
    FileProblem problem;
    std::unique_ptr<COutputTarget> target = m_console.OpenOutput(std::string(), problem);
    std::string strOut;
    // Going byte by byte can't cut a character in two, since the value of '\n' never occurs inside
    // a multibyte character in Shift-JIS or UTF-8. The line ends are put in before the conversion
    // to the output encoding.
    for (char c : strText)
        if (c == '\n')
            strOut += m_console.Newline();
        else
            strOut += c;
    // A target that can't be opened and a write that fails both give CLI_USAGE, without a message.
    return target && WriteAll(*target, TextCodec::Convert(ENGINE_ENCODING, m_settings.encoding, strOut)) ? CLI_DONE
                                                                                                        : CLI_USAGE;
}

// The values a list takes, one a line.
int CCli::RunList()
{
    std::vector<CString> values;
    if (!ListValues(m_settings.strList, values))
        return Fail(CLI_USAGE, "--list「" + m_settings.strList
                                   + "」: その一覧はありません。使える名前: 最終学歴、状態、高校・高専は、専門学校は、"
                                     "大学は、進学・編入、option");
    std::string strText;
    for (const CString& strValue : values)
        strText += std::string(strValue.GetString()) + "\n";
    return WriteText(strText);
}

// Finish is called only after a complete write, and both must succeed for the output to count as
// written.
bool CCli::WriteAll(COutputTarget& target, const std::string& strOut)
{
    return target.Write(strOut.data(), strOut.size()) && target.Finish();
}

int CCli::RunPerson()
{
    HistoryRequest request;
    CalendarDay today;
    CString strError;
    ResumeSettings resume;
    // The request comes first; if it is refused, the resume settings aren't read and strError
    // keeps the request's message.
    if (!BuildRequest(m_settings.texts, request, today, strError)
        || !BuildResumeSettings(m_settings.texts, resume, strError))
        return Fail(CLI_USAGE, strError);
    // The day is set before the calculation, so that it is in place when ages and expected
    // graduations are worked out.
    UseToday(today);
    CHistoryData history;
    CalculationResult result;
    if (!Calculate(request, history, result)) {
        // A refused combination prints the calculation's own message, without the program's
        // prefix, and ends with CLI_REFUSED rather than the status for wrong options.
        m_console.WriteError(result.strMessage + "\r\n");
        return CLI_REFUSED;
    }
    if (IsResumeFormat(m_settings.format)) {
        // These dates can be judged only against a calculated history, hence after Calculate. A
        // contradiction ends the run, while an unused school name below is only a warning.
        if (!CheckResumeDates(result, resume, strError))
            return Fail(CLI_USAGE, strError);
        std::vector<CString> warnings;
        UnusedSchoolNames(result, resume, warnings);
        for (const CString& strWarning : warnings)
            Say(strWarning);
    }
    const OutputStyle style = { m_settings.format, m_settings.encoding, m_console.Newline() };
    CResultWriter writer(style);
    writer.SetResume(resume);
    // One person goes through the same writer as a sheet's rows, with no copied columns, row
    // number 0 and no error text.
    const CopiedColumns none;
    std::string strOut;
    writer.AppendStart(none, strOut);
    writer.AppendPerson(0, none, {}, &result, std::string(), strOut);
    FileProblem problem;
    // Opened only once the whole text is ready, so a refused input or a wrong date returns before
    // an output file is touched.
    std::unique_ptr<COutputTarget> target = m_console.OpenOutput(m_settings.strOutputPath, problem);
    if (!target)
        return FailOutput(problem);
    if (!WriteAll(*target, strOut))
        return FailOutput(target->Problem());
    return CLI_DONE;
}

int CCli::RunSheet()
{
    BatchSettings batch;
    batch.base = m_settings.texts;
    batch.style = { m_settings.format, m_settings.encoding, m_console.Newline() };
    // Without --jobs nJobs is still 0, and the processor count takes its place.
    batch.nJobs = m_settings.nJobs > 0 ? m_settings.nJobs : m_console.ProcessorCount();
    batch.bInputEncodingForced = m_settings.bInputEncodingForced;
    batch.inputEncoding = m_settings.inputEncoding;
    batch.pListener = this;

    // The command line's values are checked once, before any row.
    RequestTexts check = batch.base;
    // A sheet brings its own birth dates, so --birth may be missing; this date only lets the other
    // values through the check. It goes into the copy, not into batch.base, so no row can pick it
    // up as a default.
    if (check.birth.strValue.IsEmpty())
        check.birth.strValue = "2000-01-01";
    HistoryRequest request;
    CalendarDay today;
    CString strError;
    ResumeSettings resume;
    if (!BuildRequest(check, request, today, strError) || !BuildResumeSettings(check, resume, strError))
        return Fail(CLI_USAGE, strError);
    // The day is set once for the whole run, before any worker thread starts, and its text is then
    // dropped from the rows' defaults.
    UseToday(today);
    batch.base.today = NamedText();
    // Has to be in place before RunBatch, since OnLayout uses it for the note on defaults.
    m_base = request;

    SheetFiles files;
    if (!OpenSheetFiles(m_console, m_settings.strInputPath, m_settings.strOutputPath, files, strError))
        return Fail(CLI_USAGE, strError);
    const std::unique_ptr<COutputTarget>& target = files.target;

    BatchCounts counts;
    CString strProblem;
    int nBatch;
    {
        // The block ends the progress line before any message below is written. Off a terminal the
        // pointer stays null, and the batch then reports no progress.
        std::unique_ptr<CTerminalProgress> progress;
        if (m_console.IsTerminal())
            progress = std::make_unique<CTerminalProgress>(m_console, files.nSize);
        nBatch = RunBatch(*files.source, batch, *target, progress.get(), counts, strProblem);
    }
    // Every status that ends the run early is answered here with CLI_USAGE; only a finished batch
    // goes on to Finish. A new failure status needs a case of its own, or it would pass as
    // success.
    switch (nBatch) {
    case BATCH_NO_HEADER:
    case BATCH_NO_BIRTH_COLUMN:
    case BATCH_INPUT_TWICE:
    case BATCH_LOOKS_LIKE_INPUT:
    case BATCH_WORKBOOK:
        return Fail(CLI_USAGE, SheetProblemText(nBatch, strProblem));
    case BATCH_READ_FAILED:
        return Fail(CLI_USAGE, CString("入力ファイルを読めません: ") + ArgumentText(m_settings.strInputPath));
    case BATCH_WRITE_FAILED:
        return FailOutput(target->Problem());
    }
    // Data accepted by Write may still fail at this last step, so the summary waits for it.
    if (!target->Finish())
        return FailOutput(target->Problem());
    Say(SheetSummary(counts));
    if (counts.nTitleRows > 0)
        Say(SheetTitleRows(counts), TextEncoding::Utf8);
    for (const std::string& strLine : SheetReport(counts))
        m_console.WriteErrorText(strLine + "\r\n", TextEncoding::Utf8);
    // Rows with errors don't hold back the others: the output is complete by now, and the status
    // only tells that some rows were refused.
    return counts.nErrors > 0 ? CLI_REFUSED : CLI_DONE;
}

} // namespace

// Turns an argument into cp932 text. Bytes that aren't valid UTF-8 are kept as they are, and plain
// ASCII comes out unchanged.
CString ArgumentText(const std::string& strArg)
{
    if (!TextCodec::IsUtf8(strArg.data(), strArg.size()))
        return strArg.c_str();
    return TextCodec::Convert(TextEncoding::Utf8, TextEncoding::Cp932, strArg).c_str();
}

// An output failure names its target and why.
CString OutputFailure(const std::string& strPath, FileProblem problem)
{
    // A problem that is neither a missing folder nor a full disk gets the general wording.
    const char* pszReason = problem == FileProblem::NoFolder ? "フォルダーがありません"
        : problem == FileProblem::DiskFull                  ? "ディスクがいっぱいです"
                                                            : "書き込めません";
    return CString("ファイル出力に失敗しました: ") + (strPath.empty() ? CString("標準出力") : ArgumentText(strPath))
        + " (" + pszReason + ")";
}

// Opens both ends of a sheet run, or returns false with strError set. The order matters: the
// comparison comes before either file is opened, and the input before the output, so a missing
// input leaves an existing output file alone.
bool OpenSheetFiles(CConsole& console, const std::string& strInput, const std::string& strOutput, SheetFiles& files,
                    CString& strError)
{
    // The sheet is never replaced by its own results.
    if (!strOutput.empty() && console.IsSameFile(strInput, strOutput)) {
        strError = CString("出力先が入力と同じファイルです: ") + ArgumentText(strOutput);
        return false;
    }
    files.source = console.OpenInput(strInput, files.nSize);
    if (!files.source) {
        strError = CString("入力ファイルを開けません: ") + ArgumentText(strInput);
        return false;
    }
    FileProblem problem;
    files.target = console.OpenOutput(strOutput, problem);
    if (!files.target) {
        strError = OutputFailure(strOutput, problem);
        return false;
    }
    return true;
}

// A fresh CCli for each call, so no settings carry over from one run to the next.
int RunCli(const std::vector<std::string>& args, CConsole& console)
{
    return CCli(console).Run(args);
}
