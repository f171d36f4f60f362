// The command line: what the program is asked to do, read from its arguments before the
// terminal or any card file is touched.
#pragma once

#include <string>
#include <string_view>

// An argument as it can be quoted in a message: control characters would act on the
// terminal, so they show as "?".
std::string PrintableArgument(std::string_view argument);
