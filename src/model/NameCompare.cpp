#include "model/NameCompare.h"

#include <cwchar>
#include <cwctype>

namespace {

// Decodes UTF-8 by hand so that folding does not depend on LC_CTYPE naming a
// UTF-8 code set. A byte that starts no valid sequence (overlong, surrogate, beyond
// U+10FFFF, cut short) stands for itself: it maps to U+DC80..U+DCFF, which no valid
// text decodes to and case folding leaves alone, so such names compare by their bytes.
std::wstring FoldedWide(const std::string& text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = lead;
        char32_t smallest = 0;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        }
        bool valid = lead < 0x80 || (lead >= 0xC0 && lead < 0xF8 && i + length <= text.size());
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (valid && length > 1)
            valid = code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid) {
            out.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(code))));
            i += length;
        } else {
            out.push_back(static_cast<wchar_t>(0xDC00 + lead));
            ++i;
        }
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
