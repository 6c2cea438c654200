#pragma once

#include <optional>
#include <string>
#include <vector>

// The lines a chunk of log text adds to the server log pane: one per line feed,
// trailing blanks and control characters removed; a chunk without a line feed is one line.
std::vector<std::string> SplitLogLines(const std::string& text);

// A sent command with its secret argument hidden (user name, password, account,
// password change), for the pane and the debug log alike.
std::string FilterSecrets(const std::string& command);

// The disk-quota text a server reply announces for the status bar; none leaves it as it is.
std::optional<std::string> QuotaAnnouncement(const std::string& reply);
