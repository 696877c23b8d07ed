// What the two settings files share.
#pragma once

// Both files carry this under the version key; any other value means the
// file is not read at all.
const int INI_FILE_VERSION = 100;
const char INI_VERSION_KEY[] = "INIファイルバージョン";
