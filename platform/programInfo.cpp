#include "programInfo.h"

#include <cstdio>

namespace vexa::platform {

const char *packageVersion()
{
    return VEXA_PACKAGE_VERSION;
}

std::string versionLine(std::string_view program)
{
    return std::string(program) + ' ' + packageVersion();
}

bool answerInfoOption(int argc, char **argv, std::string_view program, const std::function<std::string()> &help)
{
    if (argc < 2 || argv[1] == nullptr)
        return false;
    const std::string_view argument = argv[1];
    std::string text;
    if (argument == "-h" || argument == "--help")
        text = help();
    else if (argument == "--version")
        text = versionLine(program) + '\n';
    else
        return false;
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace vexa::platform
