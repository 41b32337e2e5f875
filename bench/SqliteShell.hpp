#pragma once

// The floor the keyword table's read is measured against: the sqlite3 shell, with its default
// settings, running the table's own statement on the same file.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "models/AppID.hpp"

namespace kestravo::bench {

// Binds the row statement's arguments in the shell and sends its rows to /dev/null.
inline std::string shellPreamble(AppID app, const std::string& country) {
    return ".parameter set ?1 " + std::to_string(app.rawValue) + "\n.parameter set ?2 '" + country +
           "'\n.output /dev/null\n";
}

// A sqlite3 shell that runs statements on the file and reports its own time for each.
class Shell {
public:
    Shell(const std::filesystem::path& file, AppID app, const std::string& country) {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            for (const int fd : {input[0], input[1], output[0], output[1]}) close(fd);
            // Line-buffered, so each timer line comes out as the statement ends.
            execlp("stdbuf", "stdbuf", "-oL", "sqlite3", "-batch", file.c_str(), nullptr);
            _exit(127);
        }
        close(input[0]);
        close(output[1]);
        input_ = fdopen(input[1], "w");
        output_ = fdopen(output[0], "r");
        send(shellPreamble(app, country) + ".timer on\n");
    }
    ~Shell() {
        std::fclose(input_);
        std::fclose(output_);
        waitpid(pid_, nullptr, 0);
    }
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The shell's wall-clock seconds for the statement.
    double run(std::string_view statement) {
        send(std::string(statement) + ";\n");
        char line[512];
        while (std::fgets(line, sizeof line, output_)) {
            double seconds = 0;
            if (std::sscanf(line, "Run Time: real %lf", &seconds) == 1) return seconds;
        }
        throw std::runtime_error("the sqlite3 shell ended");
    }

private:
    void send(const std::string& text) {
        std::fputs(text.c_str(), input_);
        std::fflush(input_);
    }

    pid_t pid_ = -1;
    std::FILE* input_ = nullptr;
    std::FILE* output_ = nullptr;
};

}
