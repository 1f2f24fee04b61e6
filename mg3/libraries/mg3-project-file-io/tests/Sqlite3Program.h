#pragma once

#include <cstdio>
#include <string>

//! Runs the sqlite3 program on a file, the way a user checking the file would, and returns its
//! output without the last line feed. The SQL goes through standard input, never a shell word.
inline std::string Sqlite3(const std::string& path, const std::string& sql)
{
    const std::string sqlFile = path + ".sql-input";
    if (FILE* f = std::fopen(sqlFile.c_str(), "w")) {
        std::fputs(sql.c_str(), f);
        std::fclose(f);
    }
    std::string quoted = "'";
    for (char c : path)
        quoted += c == '\'' ? std::string { "'\\''" } : std::string(1, c);
    quoted += "'";
    const std::string command
        = "sqlite3 -batch " + quoted + " < " + quoted.substr(0, quoted.size() - 1) + ".sql-input' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    std::remove(sqlFile.c_str());
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}
