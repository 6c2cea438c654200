#pragma once

#include <string>

class ConfigStore;

// "DontOpen": the extensions that are never opened directly, a run of
// extensions each written with its leading "." and no separator.
inline constexpr const char* kDontOpenDefault = ".EXE.BAT.COM.SCR.JAR.BAS";

// Whether a file of this name may be opened directly. The key is read from
// the store each time, so an edit of the file counts at once. A name without
// extension is never opened: the run plus "." always holds a bare ".".
bool MayOpenDirectly(const ConfigStore& store, const std::string& fileName);
