/*
 * Reads SQLite primary result codes in two ways for the library's store. One reading says whether
 * a failure is the machine's rather than the file's. The other gives a translated sentence that
 * tells the user why SQLite refused.
 */
#include "library/sqlitecodes.h"

#include <QObject>

namespace formulox::library::sqlite {

bool leavesTheFileAlone(int code) {
    // Compares only against primary codes, so an extended code such as 261 matches nothing until
    // primaryCode reduces it to 5.
    for (const int machine :
         {kBusy, kLocked, kNoMemory, kReadOnly, kInterrupted, kIoError, kProtocol}) {
        if (code == machine)
            return true;
    }
    return false;
}

QString failureWords(int code) {
    switch (code) {
    case kBusy:
    case kLocked:
        return QObject::tr("another program is using the library");
    case kNoMemory:
        return QObject::tr("there was not enough memory");
    case kReadOnly:
        return QObject::tr("the file is read-only");
    case kInterrupted:
        return QObject::tr("it was interrupted");
    case kIoError:
        return QObject::tr("the disk could not be read or written");
    case kCorrupt:
    case kNotADatabase:
        return QObject::tr("the file is damaged");
    case kFull:
        return QObject::tr("the disk is full");
    case kCannotOpen:
        return QObject::tr("the file could not be opened");
    case kProtocol:
        return QObject::tr("the file could not be locked");
    default:
        // Every other code, including an extended one that was not reduced, is shown to the user
        // by its number.
        return QObject::tr("the database refused it (error %1)").arg(code);
    }
}

} // namespace formulox::library::sqlite
