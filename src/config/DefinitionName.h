#pragma once

#include <string>

// Why the connection store cannot keep this name as the name of a definition of its own, or empty
// when it can. The store trims section names and keeps each on one line, so a name with surrounding
// blanks or control characters would come back as another name. An empty name is not judged here.
std::string DefinitionNameFault(const std::string& name);
