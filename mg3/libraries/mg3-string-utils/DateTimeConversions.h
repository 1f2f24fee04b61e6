#pragma once

#include <chrono>
#include <string>

using SystemTime = std::chrono::system_clock::time_point;

//! Local clock time with its offset, as in "Tue, 02 Jan 2024 10:00:00 +0100"; empty for the
//! time the date type cannot hold.
std::string WriteRfc822Time(SystemTime time);

//! Text after the date is not an error. `time` may be null; it is written only on success.
bool ReadRfc822Time(const std::string& text, SystemTime* time);
//! "20240131T235959Z", a UTC time as the trailing "Z" says.
bool ReadIso8601Time(const std::string& text, SystemTime* time);
