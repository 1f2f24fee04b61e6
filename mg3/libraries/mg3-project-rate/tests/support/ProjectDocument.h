#pragma once

#include <string>
#include <vector>

class MarigoldProject;

namespace testsupport {

//! Writes a "project" element to a real file as the project file does: the registered attribute
//! writers on the root, then the registered child writers.
void SaveProjectDocument(const MarigoldProject& project, const std::string& path);

//! Reads it back: root attributes and child elements go to the registered readers. Answers
//! whether the document parsed; attributes nobody took and children skipped are listed in `unhandled`.
bool LoadProjectDocument(MarigoldProject& project, const std::string& path, std::vector<std::string>* unhandled = nullptr);

} // namespace testsupport
