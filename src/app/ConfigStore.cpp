/*
 * Keeps settings in an INI file that is read fresh on every call and rewritten whole on every
 * change. Each operation parses the file into an IniDocument: the preamble lines, then the
 * sections, each line keeping its raw text. Sections and keys are looked up by ASCII
 * case-insensitive name, and the first match wins. Changes edit the parsed lines, serialize them
 * and pass the text to Replace. Replace writes a temporary file beside the target, renames it over
 * the target, and records any failure in lastError_. Comments and other unparsed lines survive a
 * rewrite because lines are written back from their raw text.
 */
#include "app/ConfigStore.h"

#include "app/TextTrim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Only A–Z are folded, so names that differ in case only outside ASCII stay distinct.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// One physical line. raw is what gets written back; key and value mean something only when isKey
// is set.
struct Line {
    bool isKey = false;
    std::string key;
    std::string value;
    std::string raw;
};

// name is the trimmed header text used for lookups; header is the original line, kept for writing
// back.
struct Section {
    std::string name;
    std::string header;
    std::vector<Line> lines;
};

// The file as lines: what precedes the first section, then the sections in file order.
struct IniDocument {
    std::vector<Line> preamble;
    std::vector<Section> sections;

    static IniDocument Parse(const std::string& content);
    std::string Serialize() const;

    const Section* Find(const std::string& name) const;
    Section* Find(const std::string& name);
};

// Blank lines, comments and lines without "=" keep isKey false and survive only as raw text. The
// split is at the first "=", so "a=b=c" has key "a" and value "b=c", while " = x" has an empty key
// and is not a key line.
Line ParseLine(const std::string& raw) {
    Line line;
    line.raw = raw;
    const std::string trimmed = Trim(raw);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#')
        return line;
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return line;
    line.key = Trim(trimmed.substr(0, equals));
    if (line.key.empty())
        return line;
    line.value = Trim(trimmed.substr(equals + 1));
    line.isKey = true;
    return line;
}

// A header that ends the line with "]" names everything between its brackets, so names may hold
// "]" ("Home [NAS]"); one followed by other text ends at its first "]".
bool ParseSectionHeader(const std::string& raw, std::string& name) {
    const std::string trimmed = Trim(raw);
    if (trimmed.empty() || trimmed[0] != '[')
        return false;
    // "[Home [NAS]]" ends in "]", so the name is "Home [NAS]". "[a] ; note" ends at its first "]"
    // and gives "a". "[" alone finds no "]" and is not a header, while "[]" gives an empty name.
    const size_t close = trimmed.size() > 1 && trimmed.back() == ']' ? trimmed.size() - 1 : trimmed.find(']');
    if (close == std::string::npos)
        return false;
    name = Trim(trimmed.substr(1, close - 1));
    return true;
}

IniDocument IniDocument::Parse(const std::string& content) {
    IniDocument document;
    // Lines before any header go to the preamble. After each header, target is pointed at the new
    // section's lines; this happens right after push_back because a growing sections vector may
    // move the earlier sections.
    std::vector<Line>* target = &document.preamble;
    size_t start = 0;
    while (start < content.size()) {
        // CR, LF and CRLF all end a line: a lone CR left inside a value would be written back as a blank.
        size_t end = content.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = content.size();
        const std::string raw = content.substr(start, end - start);
        // A CRLF pair is consumed as one break, so "a\r\nb" gives "a" and "b". A final newline
        // adds no empty line. At the end of the content the compare fails, and start goes past the
        // size, which ends the loop.
        start = end + (content.compare(end, 2, "\r\n") == 0 ? 2 : 1);

        std::string sectionName;
        if (ParseSectionHeader(raw, sectionName)) {
            document.sections.push_back(Section{sectionName, raw, {}});
            target = &document.sections.back().lines;
        } else {
            target->push_back(ParseLine(raw));
        }
    }
    return document;
}

// Every line is written with "\n", so a CRLF file comes back with LF endings and a file without a
// final newline gains one.
std::string IniDocument::Serialize() const {
    std::string out;
    for (const Line& line : preamble)
        out += line.raw + "\n";
    for (const Section& section : sections) {
        out += section.header + "\n";
        for (const Line& line : section.lines)
            out += line.raw + "\n";
    }
    return out;
}

// With duplicate sections the first wins; later sections of the same name are only carried along
// as text.
const Section* IniDocument::Find(const std::string& name) const {
    for (const Section& section : sections) {
        if (SameName(section.name, name))
            return &section;
    }
    return nullptr;
}

Section* IniDocument::Find(const std::string& name) {
    // The non-const overload forwards to the const one so both share one search.
    return const_cast<Section*>(static_cast<const IniDocument*>(this)->Find(name));
}

// Finds the first matching key in this section only; keys in later sections of the same name are
// never seen.
const Line* FindKey(const Section& section, const std::string& key) {
    for (const Line& line : section.lines) {
        if (line.isKey && SameName(line.key, key))
            return &line;
    }
    return nullptr;
}

// An unreadable file (missing, a folder, no permission) reads as empty.
std::string ReadFile(const std::string& path) {
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[16384];
    // A read interrupted by a signal is retried. Any other error, or end of file, stops the loop,
    // and the content read so far is kept.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A name that would change the file's structure (a line break, an "=" splitting the key) is
// refused rather than written.
bool IsValidSectionName(const std::string& name) { return !name.empty() && !HasLineBreak(name); }

// A leading "[", ";" or "#" is refused too, since such a line would read back as a header or a
// comment.
bool IsValidKeyName(const std::string& key) {
    return !key.empty() && !HasLineBreak(key) && key.find('=') == std::string::npos && key[0] != '[' &&
           key[0] != ';' && key[0] != '#';
}

// Line breaks become blanks so that a value or a quoted name stays on one line.
std::string OneLine(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return value;
}

}  // namespace

// Accepts only base-10 text that fills the whole trimmed string and fits an int: " 42 " gives 42,
// while "42x" and "3000000000" fail. On failure value is left untouched.
bool ParseInteger(const std::string& text, int& value) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(trimmed.c_str(), &end, 10);
    if (errno != 0 || end != trimmed.c_str() + trimmed.size() || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    // The first character must be a sign or a digit, so any leading character that strtoll would
    // itself skip is refused.
    if (!(trimmed[0] == '-' || trimmed[0] == '+' || (trimmed[0] >= '0' && trimmed[0] <= '9')))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

ConfigStore::ConfigStore(std::string path) : path_(std::move(path)) {}

std::string ConfigStore::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
    // There is no caching: every lookup reads and parses the whole file, so changes made by other
    // writers are seen.
    const IniDocument document = IniDocument::Parse(ReadFile(path_));
    const Section* found = document.Find(Trim(section));
    if (found == nullptr)
        return defaultValue;
    const Line* line = FindKey(*found, Trim(key));
    return line != nullptr ? line->value : defaultValue;
}

int ConfigStore::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
    int value = defaultValue;
    // A missing key gives "", which fails to parse, so the default is returned; "abc" falls back
    // the same way.
    return ParseInteger(ReadString(section, key, ""), value) ? value : defaultValue;
}

bool ConfigStore::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
    // Any nonzero integer is true: "2" reads as true, and "yes" falls back to the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> ConfigStore::ReadSections() const {
    const IniDocument document = IniDocument::Parse(ReadFile(path_));
    std::vector<std::string> names;
    for (const Section& section : document.sections) {
        // Names equal apart from ASCII case are listed once, under their first spelling; sections
        // named "[]" are skipped.
        bool seen = false;
        for (const std::string& name : names)
            seen = seen || SameName(name, section.name);
        if (!seen && !section.name.empty())
            names.push_back(section.name);
    }
    return names;
}

ConfigStore::KeyValues ConfigStore::ReadSectionValues(const std::string& section) const {
    const IniDocument document = IniDocument::Parse(ReadFile(path_));
    KeyValues values;
    const Section* found = document.Find(Trim(section));
    if (found == nullptr)
        return values;
    // Lists only the key lines of the first matching section. Duplicate keys are all returned, in
    // file order, even though ReadString returns only the first.
    for (const Line& line : found->lines) {
        if (line.isKey)
            values.emplace_back(line.key, line.value);
    }
    return values;
}

bool ConfigStore::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string sectionName = Trim(section);
    const std::string keyName = Trim(key);
    // Names are checked after trimming, but the message quotes the name as given, with its line
    // breaks flattened.
    if (!IsValidSectionName(sectionName))
        return Fail("Invalid section name '" + OneLine(section) + "'");
    if (!IsValidKeyName(keyName))
        return Fail("Invalid key name '" + OneLine(key) + "'");

    IniDocument document = IniDocument::Parse(ReadFile(path_));
    Section* target = document.Find(sectionName);
    if (target == nullptr) {
        // A new section goes at the end of the file. A blank separator line is added first when
        // the last line before it is not blank.
        std::vector<Line>& before = document.sections.empty() ? document.preamble : document.sections.back().lines;
        if (!before.empty() && !Trim(before.back().raw).empty())
            before.push_back(Line{});
        document.sections.push_back(Section{sectionName, "[" + sectionName + "]", {}});
        target = &document.sections.back();
    }

    Line line;
    line.isKey = true;
    // The value is flattened and trimmed the way a read returns it, so the written value reads
    // back unchanged: "  a\nb " is stored and read as "a b".
    line.value = Trim(OneLine(value));
    size_t insertAt = 0;
    bool replaced = false;
    for (size_t i = 0; i < target->lines.size(); ++i) {
        Line& existing = target->lines[i];
        // The first matching key is updated in place. It keeps its original spelling, but its raw
        // line is rebuilt as key=value, which drops the original spacing; later duplicates are
        // left alone.
        if (existing.isKey && SameName(existing.key, keyName)) {
            existing.value = line.value;
            existing.raw = existing.key + "=" + line.value;
            replaced = true;
            break;
        }
        // insertAt follows the last key line, so a new key goes after the existing keys but before
        // trailing comments or blanks; in a section with no keys it goes first.
        if (existing.isKey)
            insertAt = i + 1;
    }
    if (!replaced) {
        line.key = keyName;
        line.raw = keyName + "=" + line.value;
        target->lines.insert(target->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
    }
    return Replace(document.Serialize());
}

bool ConfigStore::WriteInteger(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool ConfigStore::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool ConfigStore::EraseSection(const std::string& section) {
    IniDocument document = IniDocument::Parse(ReadFile(path_));
    const std::string name = Trim(section);
    const size_t before = document.sections.size();
    // Every section of that name is removed, including duplicates and all their lines.
    std::erase_if(document.sections, [&](const Section& s) { return SameName(s.name, name); });
    // When there is nothing to remove the file is not rewritten, and the call still succeeds;
    // DeleteKey does the same.
    if (document.sections.size() == before)
        return true;
    return Replace(document.Serialize());
}

bool ConfigStore::DeleteKey(const std::string& section, const std::string& key) {
    IniDocument document = IniDocument::Parse(ReadFile(path_));
    Section* target = document.Find(Trim(section));
    if (target == nullptr)
        return true;
    const std::string keyName = Trim(key);
    const size_t before = target->lines.size();
    // Removes every matching key line, but only in the first section of that name.
    std::erase_if(target->lines, [&](const Line& line) { return line.isKey && SameName(line.key, keyName); });
    if (target->lines.size() == before)
        return true;
    return Replace(document.Serialize());
}

bool ConfigStore::Fail(const std::string& message) {
    lastError_ = message;
    return false;
}

bool ConfigStore::Replace(const std::string& content) {
    if (path_.empty())
        return Fail("No file name");
    // The temporary file is created in the same folder, so the rename replaces the target in one
    // step. Because mkstemp creates it with mode 0600, the replaced file ends up with that mode.
    std::string temporary = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0)
        return Fail("Cannot write " + path_ + ": " + std::strerror(errno));

    size_t written = 0;
    int error = 0;
    // Partial writes are continued from where they stopped; a write that returns 0 is treated as
    // EIO.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // Syncing before the rename means the renamed file already holds the data. Only the first
    // error is kept.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path_.c_str()) != 0)
        error = errno;
    // On any failure the temporary file is removed and the original file stays as it was.
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Fail("Cannot write " + path_ + ": " + std::strerror(error));
    }
    lastError_.clear();
    return true;
}
