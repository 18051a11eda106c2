#pragma once

// The program started with options: "--check", "--save", "--help", "--version",
// answered at the console it was started from and ended with an exit status. It
// opens no window and needs no display; an option it does not know ends it with
// status 64 and the usage lines.
class CommandLine {
public:
    static int run(int argc, char* argv[]);

    static constexpr int usoIncorreto = 64;
};
