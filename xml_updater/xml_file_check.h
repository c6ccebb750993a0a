#pragma once

#include <string>

#include "common/prompter.h"

namespace rx5::xmlupdate {

// True when the file's first line that is not blank begins with exactly "<?xml" once its
// leading white space is removed. A file that cannot be opened shows "File Open Failure." and
// fails; an empty file, or one of white space only, fails without a message.
bool CheckXmlFile(const std::string& path, Prompter& prompter);

}  // namespace rx5::xmlupdate
