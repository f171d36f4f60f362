// Arguments and names from the command line as they can be shown in a message.
#pragma once

#include <string>
#include <string_view>

// An argument as it can be quoted in a message: control characters would act on the
// terminal, so they show as "?".
std::string PrintableArgument(std::string_view argument);

// PrintableArgument in single quotes, as messages quote what the user wrote: 'cards'.
std::string QuotedArgument(std::string_view argument);
