#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

//! Set in the environment of a test binary started by RunChildTest
inline constexpr const char* ChildMarker = "MG3_FILES_CHILD_TEST";

//! True inside a child started by RunChildTest
bool InChildProcess();

struct ChildOptions
{
    //! Variables to set; an empty value unsets the variable
    std::vector<std::pair<std::string, std::string>> environment;
    std::string workingDirectory;
    //! Run this executable instead of the test binary itself (a copy or a link of it)
    std::string executable;
    //! argv[0] as the child sees it
    std::string argv0;
};

//! Runs one test of this binary in a fresh process and answers its exit status (0: passed)
int RunChildTest(const std::string& testName, const ChildOptions& options = {});

} // namespace testsupport
