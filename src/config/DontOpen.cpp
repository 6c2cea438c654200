/*
 * Decides from the store's "DontOpen" run of extensions whether a file may be opened directly.
 */
#include "config/DontOpen.h"

#include "app/ConfigStore.h"
#include "app/TextTrim.h"

bool MayOpenDirectly(const ConfigStore& store, const std::string& fileName) {
    const std::string dontOpen = store.ReadString("General", "DontOpen", kDontOpenDefault);
    // A "." is appended to both sides, so a match must end on an extension boundary and ".EX" does
    // not match inside ".EXE".
    return (AsciiUpper(dontOpen) + ".").find(AsciiUpper(ExtensionOf(fileName)) + ".") == std::string::npos;
}
