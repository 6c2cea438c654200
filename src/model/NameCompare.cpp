#include "model/NameCompare.h"

#include <cwchar>
#include <cwctype>

namespace {

// Decodes UTF-8 by hand so that folding does not depend on LC_CTYPE naming a
// UTF-8 code set; a stray byte stands for itself.
std::wstring FoldedWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        }
        bool valid = length == 1 || i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            code = lead;
            length = 1;
        }
        out.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(code))));
        i += length;
    }
    return out;
}

}  // namespace

std::wstring NameSortKey(const std::string& utf8Name) {
    const std::wstring folded = FoldedWide(utf8Name);
    const std::size_t needed = std::wcsxfrm(nullptr, folded.c_str(), 0);
    std::wstring key(needed, L'\0');
    std::wcsxfrm(key.data(), folded.c_str(), needed + 1);
    return key;
}

int CompareNamesNoCase(const std::string& a, const std::string& b) {
    return std::wcscoll(FoldedWide(a).c_str(), FoldedWide(b).c_str());
}

bool StartsWithNoCase(const std::string& name, const std::string& prefix) {
    const std::wstring foldedName = FoldedWide(name);
    const std::wstring foldedPrefix = FoldedWide(prefix);
    return foldedName.compare(0, foldedPrefix.size(), foldedPrefix) == 0;
}

bool EqualNamesNoCase(const std::string& a, const std::string& b) { return FoldedWide(a) == FoldedWide(b); }
