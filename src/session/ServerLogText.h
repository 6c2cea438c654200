#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The lines a chunk of log text adds to the server log pane: one per line feed,
// trailing blanks and control characters removed; a chunk without a line feed is one line.
std::vector<std::string> SplitLogLines(const std::string& text);

// Received data comes in chunks cut anywhere, so the text after a chunk's last line
// feed is held until the rest of its line arrives. A chunk that starts a line gets the tag.
class ReceivedLogText {
public:
    explicit ReceivedLogText(std::string tag) : tag_(std::move(tag)) {}
    // The lines this chunk completes.
    std::vector<std::string> Add(const std::string& data);
    // The unfinished line, when anything else is about to be logged; empty when there is none.
    std::vector<std::string> Flush();
    void Clear() { pending_.clear(); }

private:
    std::string tag_;
    std::string pending_;
};

// A sent command with its secret argument hidden (user name, password, account,
// password change), for the pane and the debug log alike.
std::string FilterSecrets(const std::string& command);

// The disk-quota text a server reply announces for the status bar; none leaves it as it is.
std::optional<std::string> QuotaAnnouncement(const std::string& reply);
