// SQLite's result codes as the library's store reads them, and what they mean for the user.
#pragma once

#include <QString>

namespace formulox::library::sqlite {

// SQLite's primary result codes that matter here.
inline constexpr int kBusy = 5;
inline constexpr int kLocked = 6;
inline constexpr int kNoMemory = 7;
inline constexpr int kReadOnly = 8;
inline constexpr int kInterrupted = 9;
inline constexpr int kIoError = 10;
inline constexpr int kCorrupt = 11;
inline constexpr int kFull = 13;
inline constexpr int kCannotOpen = 14;
inline constexpr int kProtocol = 15;
inline constexpr int kNotADatabase = 26;

// The primary code of an extended one (which holds it in its low byte).
inline constexpr int primaryCode(int code) {
    return code & 0xff;
}

// Whether a failure is the machine's, not the file's: the file is left where it is.
bool leavesTheFileAlone(int code);

// Why SQLite refused, in the user's words.
QString failureWords(int code);

} // namespace formulox::library::sqlite
