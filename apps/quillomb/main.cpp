// quillomb: the game's executable. Commands: play (the default), save dump|write.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Quillomb::App::RunCommandLine(args, std::cin, std::cout, std::cerr);
}
