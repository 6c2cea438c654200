/*
 * Returns the source folder and program path the build supplies as macros.
 */
#include "support/BuildPaths.h"

namespace testenv {

std::string SourceFolder() { return PARVANE_SOURCE_DIR; }

std::string ParvaneExecutable() { return PARVANE_EXECUTABLE; }

}  // namespace testenv
