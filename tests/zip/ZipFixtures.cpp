#include "ZipFixtures.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace zipfixtures {

void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const Entry& entry : entries) {
        ASSERT_EQ(Morvale::WriteZipEntry(zip, entry.name, entry.data, entry.password, entry.options), ZIP_OK)
            << entry.name;
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::string InTest(const std::string& name) { return mrvtest::TestFolder().ToUtf8() + "/" + name; }

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

int Shell(const std::string& command, const std::string& stdoutFile, const std::string& stderrFile) {
    std::string full = command;
    full += " >" + (stdoutFile.empty() ? std::string("/dev/null") : Quote(stdoutFile));
    full += " 2>" + (stderrFile.empty() ? std::string("/dev/null") : Quote(stderrFile));
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path) { return mrvtest::ReadFile(GPathName::FromUtf8(path)); }

void Write(const std::string& path, const std::string& bytes) {
    mrvtest::WriteFile(GPathName::FromUtf8(path), bytes);
}

}  // namespace zipfixtures
