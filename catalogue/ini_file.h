#pragma once

#include <cstdint>

#include "platform/files/file_io.h"

namespace tovrin::ini {

// The catalogue is read whole, with the identity of the very file read: the
// store keeps what it parsed while that identity stays the same.
using platform::fileio::FileContents;
using platform::fileio::FileIdentity;
using platform::fileio::identityOf;
using platform::fileio::ReadStatus;
using platform::fileio::readWholeFile;

std::int64_t realTimeNs();

// The clock the store compares modification times with: realTimeNs, unless a
// test set one of its own to stand at a chosen tick. nullptr puts it back.
using Clock = std::int64_t (*)();
void setClock(Clock clock);
std::int64_t clockNs();

}  // namespace tovrin::ini
