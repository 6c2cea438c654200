#pragma once

#include <string>

inline constexpr const char* kVersionCheckFailedCaption = "Version check failed";

// For a reply that does not start with "OK": the service's own words, trimmed.
std::string RefusedReplyMessage(const std::string& reply);

// For a request that failed with errorText: probes the Internet (repainting windows meanwhile) and
// says whether the service or the connection is missing.
std::string RequestFailureMessage(const std::string& errorText);
